#pragma once
// A reward bundle: a few goods of the catalogue, each with an amount, plus an
// optional text that stands for the whole bundle. The goods widgets lay a
// pack out into a layout template; whoever grants the pack owns it. The goods
// belong to the CommodityManager.

#include <cstdint>
#include <string>
#include <vector>

class Commodity;

class BonusPack {
public:
    // An amount of -1 stands for an amount that is not told in advance.
    struct Item {
        Commodity* commodity = nullptr;
        int32_t amount = 0;
        bool showAmount = true;
    };

    // In file order.
    std::vector<Item> items;
    // Shown in place of the items when not empty.
    std::string text;
    // The name statistics record the grant under; callers may set it.
    std::string stat;

    // The amount of the first item whose good has that name; 0 when none has.
    int32_t amountOf(const std::string& name) const;
};
