#pragma once
// The goods widgets. "CommodityWidget" shows one good, its icon in "img" and
// an amount in "amount"; code binds it. "BonusPackWidget" marks the subtree a
// bonus pack is laid out into. The set-up operations fill any layout
// template by child names: the "small" variant (a "mana" amount or one
// "bonus" good), the "big" one ("mana" or "bonus1", and "bonus2"), and the
// "x2box" of doubled offers with its "x2mana" label.

#include <cstdint>
#include <string>

#include "ui/Widget.h"

class BonusPack;
class Commodity;

class CommodityWidget : public Widget {
public:
    CommodityWidget() = default;
    ~CommodityWidget() override;

    // Shows the bound good: its icon (one cache reference, however often it
    // is refreshed) and the amount.
    void refresh();
    // Gives the icon back, forgets the good, then leaves as every widget does.
    void leave() override;

    void bind(Commodity* commodity, int32_t amount);
    Commodity* getCommodity() const { return m_commodity; }
    int32_t getAmount() const { return m_amount; }

    // "mana": a CommodityWidget bound to the good "mana", or a label "+amount".
    static void setupMana(Widget* container, int32_t amount);
    static void setupX2(Widget* container, bool visible, int32_t amount);
    // Lays the pack (null allowed) out into the template; an empty pack hides
    // the container with hideWhenEmpty, else shows the bare "small" variant.
    static void setupBonusPack(Widget* container, const BonusPack* pack, bool hideWhenEmpty);

private:
    void releaseIcon();

    Commodity* m_commodity = nullptr;
    int32_t m_amount = 0;
    // The icon path the widget holds a reference on; empty for none.
    std::string m_heldIcon;
};

// A plain container: only its factory key tells layouts where a pack goes.
class BonusPackWidget : public Widget {};
