#pragma once
// A named reward bundle: goods with amounts and the texts of the reward box.
// Packs are shared: the goods manager keeps them by name, and whoever still
// holds one (an open reward box, a purchase handler) keeps it alive after the
// manager replaces or removes it. An item points at a good of that same
// manager and never owns it.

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
    // One JSON object: "name", "stat", "header", "text" (texts), "day",
    // "chance" (integers; a number with a fraction is cut toward 0),
    // "consumable", "needApply" (true when missing, else only for the JSON
    // value true) and "items" (objects of "name", "amount" and
    // "showAmount"). The pack starts from its defaults; a member of another
    // kind keeps its default, and a text that is no JSON object leaves the
    // whole pack so. Always true.
    bool fromJson(const std::string& json, const CommodityManager& goods);
    // "name", "stat", "header", "day", "chance", "needApply", "text" and
    // "items", in that order; "consumable" is not written.
    std::string toJson() const;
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
