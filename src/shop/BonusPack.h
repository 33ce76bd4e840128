#pragma once
// A named reward bundle: goods with amounts and the texts of the reward box.
// The goods manager owns the packs of its catalogue; an item points at a good
// of that same manager and never owns it.

#include <cstdint>
#include <string>
#include <vector>

class Commodity;
class CommodityManager;
class TiXmlElement;

struct BonusPackItem {
    Commodity* good = nullptr;
    int32_t amount = 0;
    // Whether the reward box shows the amount.
    bool showAmount = true;
};

class BonusPack {
public:
    // The attributes "name", "stat", "header", "text", "day", "chance",
    // "consumable" and "needApply", and one item per "Commodity" child whose
    // good the manager knows and whose "amount" is not 0.
    void fromXml(const TiXmlElement* element, const CommodityManager& goods);
    // Adds every item's amount to its good, in item order; toBought selects
    // the bought part of the quantities, else the free part.
    void give(bool toBought) const;
    // The amount of the first item of that good; 0 when the pack has none.
    int32_t amountOf(const std::string& goodName) const;

    int32_t day = 0;
    int32_t chance = 0;
    std::string name;
    // The statistics name reported when the pack is granted; callers may set
    // it before granting.
    std::string stat;
    std::string header;
    std::vector<BonusPackItem> items;
    bool consumable = true;
    // Whether showing the reward also grants the goods.
    bool needApply = true;
    std::string text;
};
