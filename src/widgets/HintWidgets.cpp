/*
 * Provides shared helpers for hint items: lookups of goods and typed children, null-tolerant
 * visibility changes, delegate wiring, the recharge time and bar display, and switching between
 * the ad panel and the use buttons. Each lookup returns null for a null root or a missing name or
 * type, and the setters ignore null widgets. This lets callers chain them without checks.
 */
#include "widgets/HintWidgets.h"

#include <algorithm>

#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/HintRecharge.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/ProgressBarWidget.h"
#include "ui/YButton.h"
#include "core/DurationText.h"

namespace hintwidgets {

Commodity* findGood(const std::string& name) {
    CommodityManager* goods = shopGoods();
    return goods ? goods->findCommodity(name) : nullptr;
}

YButton* findButton(Widget* root, const std::string& name) {
    return root ? dynamic_cast<YButton*>(root->findChild(name, true)) : nullptr;
}

Label* findLabel(Widget* root, const std::string& name) {
    return root ? dynamic_cast<Label*>(root->findChild(name, true)) : nullptr;
}

ProgressBarWidget* findBar(Widget* root, const std::string& name) {
    return root ? dynamic_cast<ProgressBarWidget*>(root->findChild(name, true)) : nullptr;
}

void show(Widget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

void delegateButtons(Widget* root, YButtonDelegate* delegate, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (YButton* button = findButton(root, name)) button->setDelegate(delegate);
}

bool showRecharge(Commodity* good, Label* time, ProgressBarWidget* bar, bool clamp) {
    // Only goods that are HintRecharge instances have a recharge to show. For others, false is
    // returned and nothing is changed.
    auto* recharge = dynamic_cast<HintRecharge*>(good);
    if (!recharge) return false;
    const int64_t now = shopNow();
    // remaining is negative once the recharge time has passed.
    const int64_t remaining = recharge->rechargeTime() - now;
    const int64_t interval = recharge->rechargeInterval();
    if (time) {
        static const StringQuad keys("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES",
                                     "FORMAT_TIME_MINUTES_SECONDS", "FORMAT_TIME_SECONDS");
        // The time shown never goes below zero.
        const uint64_t shown = remaining > 0 ? static_cast<uint64_t>(remaining) : 0;
        time->setText(false, formatDuration(keys, shown, time->getTextColor()));
        time->setVisible(true);
    }
    if (bar) {
        double part = static_cast<double>(remaining);
        // With clamping, the bar stays within 0 to 1. For example, with an interval of 600, a
        // remaining value of 150 gives 0.75, and a remaining value of -50 is clamped to 0, giving
        // 1.0.
        if (clamp) part = std::min(std::max(part, 0.0), static_cast<double>(interval));
        // An interval of zero shows a full bar instead of dividing by zero.
        bar->setValue(interval == 0 ? 1.0 : 1.0 - part / static_cast<double>(interval));
    }
    return true;
}

void showAdPanel(Widget* item, YButtonDelegate* delegate, bool ad, const char* useName, const char* noHintName) {
    // The panel is named after the item. For example, item "2" looks for "hint_for_ad_2". Without
    // such a panel, the buttons are left untouched.
    Widget* panel = item->findChild("hint_for_ad_" + item->getName(), true);
    if (!panel) return;
    if (YButton* adButton = findButton(panel, "ad_button")) adButton->setDelegate(delegate);
    for (const char* name : {useName, noHintName})
        if (Widget* button = item->findChild(name, true)) {
            button->setVisible(!ad);
            // Both the plain visibility and the conditional visibility are set, so the two stay in
            // agreement.
            button->setVisibleByCondition(!ad);
        }
    panel->setVisible(ad);
    panel->setVisibleByCondition(ad);
}

}  // namespace hintwidgets
