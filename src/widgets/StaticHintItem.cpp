/*
 * Runs one hint-level item of the hint dialog. enter makes the item the delegate of its buttons
 * and picks the advertisement panel. refresh runs on entry and every frame and redraws the
 * buttons, count and recharge state from the good "hint" + name. buttonClicked turns a press into
 * a delegate call, a jump to the shop or an advertisement event, using the level read from the
 * name of the button's parent or grandparent.
 */
#include "widgets/StaticHintItem.h"

#include <cstdlib>

#include "core/AppServices.h"
#include "core/SimpleMessageQueue.h"
#include "core/EventManager.h"
#include "game/AdHintListener.h"
#include "game/HintDialogDelegate.h"
#include "widgets/HintWidgets.h"
#include "shop/Commodity.h"
#include "ui/Label.h"
#include "ui/ProgressBarWidget.h"
#include "ui/UiServices.h"

using namespace hintwidgets;

namespace {

// The level a widget's name gives, 0 when it is not a positive number.
int levelOf(const Widget* widget) {
    if (!widget) return 0;
    // std::atoi gives 0 for text that does not start with a number, so "2" gives 2, while "x" and
    // "-1" both end up as 0.
    const int level = std::atoi(widget->getName().c_str());
    return level > 0 ? level : 0;
}

}  // namespace

bool StaticHintItem::isAdHintAvailable() { return AdHintListener::instance()->isAdHintOffered(getName(), adPresent); }

void StaticHintItem::enter() {
    Widget::enter();
    delegateButtons(this, this, {"use_enable", "use_disable", "buy"});
    const bool ad = isAdHintAvailable();
    showAdPanel(this, this, ad, "use_enable", "use_disable");
    refresh();
}

void StaticHintItem::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    refresh();
}

void StaticHintItem::refresh() {
    Commodity* good = findGood("hint" + getName());
    // A missing good counts as zero, so the item then shows "use_disable" and leaves the recharge
    // branch aside.
    const uint32_t count = good ? good->count() : 0;
    show(findChild("use_enable", true), count > 0);
    Widget* noHint = findChild("use_disable", true);
    show(noHint, count == 0);
    if (Label* remain = findLabel(this, "remain")) remain->setText(false, std::to_string(count));

    Widget* text = noHint ? noHint->findChild("text", false) : nullptr;
    Label* time = findLabel(this, "time");
    ProgressBarWidget* bar = findBar(this, "bar");
    // The recharge view is used only when showRecharge reports it drew something; otherwise the
    // plain view below is shown, even for a good that needs recharge.
    if (count == 0 && good && good->needsRecharge() && showRecharge(good, time, bar, false)) {
        show(text, false);
        // While recharging, both icons show and the "text" child under "use_disable" is hidden.
        show(findChild("icon_on", true), true);
        show(findChild("icon_off", true), true);
        return;
    }
    show(text, true);
    show(findChild("icon_on", true), count > 0);
    show(findChild("icon_off", true), count == 0);
    // Without a recharge drawn, the bar gets its stored geometry back and the time label is
    // hidden.
    if (bar) bar->restoreGeometry();
    show(time, false);
}

void StaticHintItem::buttonClicked(YButton* button) {
    if (!delegate || !button) return;
    Widget* parent = button->getParent();
    int level = levelOf(parent);
    // A button inside a panel inside the item named "2" has a non-numeric parent, so the
    // grandparent supplies the level; a press with neither is ignored.
    if (level == 0) level = levelOf(parent ? parent->getParent() : nullptr);
    if (level == 0) return;
    const std::string& name = button->getName();
    if (name == "use_enable") {
        delegate->hintDialogClosed(level);
    } else if (name == "buy" || name == "use_disable") {
        AppServices* services = appServices();
        UiServices* screens = uiServices();
        if (services && screens) {
            // For level 2 the request is {"scrollID":"scroll_field","itemID":"hint2"}, posted to
            // the queue before the layout switches to "Shop".
            const std::string request =
                "{\"scrollID\":\"scroll_field\",\"itemID\":\"hint" + std::to_string(level) + "\"}";
            services->getMessageQueue().addMessage("q_scroll_to_element", request);
            screens->changeLayout("Shop");
        }
    } else if (name.find("ad_button") != std::string::npos) {
        // The advertisement event names the good after the item's own name, not after the level
        // found from the button's parents.
        const std::string good = "hint" + getName();
        sendEventByName(event_ad_hint_clicked, nullptr, EventParameter::fromText(good));
    }
}
