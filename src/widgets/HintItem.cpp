/*
 * Runs one hint offer in the landscape hints pane. loadFromXml reads the good, price, amount and
 * texts. enter resolves the good, wires the buttons, chooses between the ad panel and the use
 * buttons, refreshes, and registers for good-change and purchase-setting events. refresh sets
 * every child's visibility from the count held, the store setting and the recharge state. Actions
 * leave as events; message-box answers come back through dialogDidClose.
 */
#include "widgets/HintItem.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "game/AdHintListener.h"
#include "widgets/HintWidgets.h"
#include "shop/Commodity.h"
#include "core/Command.h"
#include "ui/Label.h"
#include "ui/ProgressBarWidget.h"
#include "ui/YMessageBox.h"
#include "utils/XmlHelpers.h"

using namespace hintwidgets;

namespace {

Config* config() { return appConfig(); }

bool storePurchasesOn() {
    Config* settings = config();
    return settings && settings->getBool(ConfigKey::steam_inapp_enable);
}

}  // namespace

HintItem::HintItem() {
    // Clearing the listener's delegate is a side effect of constructing the item, before any
    // layout is read.
    if (AdHintListener* listener = AdHintListener::existing()) listener->delegate = nullptr;
}

HintItem::~HintItem() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void HintItem::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    commodityName = xmlGetString(element, "commodity", std::string());
    const std::string priceKey = xmlGetString(element, "price", std::string());
    Config* settings = config();
    // Without a "price" key the price is 50. When the key is present but no config exists, the
    // price is 0.
    price = priceKey.empty() ? kDefaultPrice : (settings ? settings->getUInt(priceKey) : 0u);
    qty = xmlGetInt(element, "qty", kDefaultQty);
    msgBuy = xmlGetString(element, "msg_buy", std::string());
    msgNoMana = xmlGetString(element, "msg_no_mana", std::string());
    desc = xmlGetString(element, "desc", std::string());
}

bool HintItem::isAdHintAvailable() { return AdHintListener::instance()->isAdHintOffered(getName(), adPresent); }

void HintItem::enter() {
    Widget::enter();
    // Presence answers are listened for before isAdHintAvailable asks, so an answer sent during
    // enter can reach adPresent.
    EventManager::instance()->addListener(EVENT_AD_PRESENCE_RESPONSE, this);
    commodity = findGood(commodityName);
    delegateButtons(this, this, {"use", "use_d", "buy"});
    if (Label* description = findLabel(this, "desc")) description->setText(true, desc);
    const bool ad = isAdHintAvailable();
    showAdPanel(this, this, ad, "use", "use_d");
    refresh();
    EventManager::instance()->addListener(Commodity::kChangedEvent, this);
    EventManager::instance()->addListener(event_inapp_config_change, this);
}

void HintItem::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

void HintItem::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // A recharging good refreshes on every update, so the timer and bar keep moving.
    if (commodity && commodity->needsRecharge()) refresh();
}

void HintItem::refresh() {
    if (!commodity) return;
    const uint32_t count = commodity->count();
    const bool has = count > 0;
    if (Label* remain = findLabel(this, "remain")) remain->setText(false, std::to_string(count));
    Widget* use = findChild("use", true);
    show(use, has);
    show(findChild("use_d", true), !has);
    show(findChild("use_disable", true), !has);
    const bool shop = storePurchasesOn();
    show(findChild("buy", true), shop);
    // Without a "buy" button, "use" is centred in its frame. For example, a frame 200 wide and a
    // button 80 wide give x = 60.
    if (has && !shop && use)
        if (Widget* frame = findChild("use_cont", true))
            use->setPosition((frame->getFrame().width - use->getFrame().width) * 0.5f, use->getFrame().y);

    Label* timer = findLabel(this, "timer");
    ProgressBarWidget* bar = findBar(this, "bar");
    // The recharge view is taken only when nothing is held and showRecharge succeeds. In that case
    // both borders show and the normal text is hidden.
    if (!has && commodity->needsRecharge() && showRecharge(commodity, timer, bar, true)) {
        show(findChild("text", true), false);
        show(findChild("border_enable", true), true);
        show(findChild("border_disable", true), true);
        return;
    }
    // Otherwise, the timer is hidden and the bar's geometry is restored, undoing a previous
    // recharge view.
    show(timer, false);
    show(findChild("text", true), true);
    if (bar) bar->restoreGeometry();
    show(findChild("border_enable", true), has);
    show(findChild("border_disable", true), !has);
}

void HintItem::buttonClicked(YButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == "use") {
        sendEventByName(event_artifact_use_hint, this, EventParameter::fromText(commodityName));
    } else if (name == "buy" || name == "use_d") {
        sendEventByName(event_artifact_need_buy_hint, this, EventParameter::fromObject(this));
    } else if (name.find("ad_button") != std::string::npos) {
        const std::string good = "hint" + getName();
        sendEventByName(event_ad_hint_clicked, nullptr, EventParameter::fromText(good));
    }
}

void HintItem::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box) return;
    // Tag 3 is handled whatever the answer. It then falls through to the result check, but neither
    // tag 1 nor tag 2 matches it.
    if (tag == 3) {
        if (storePurchasesOn()) sendEventByName(event_artifact_need_buy_hint, this, EventParameter::fromObject(this));
        refresh();
        sendEventByName(event_inapp_config_change, this);
    }
    if (box->result != YMessageBox::kLeft) return;
    if (tag == 1) buyWithMana();
    if (tag == 2) showBank();
}

void HintItem::buyWithMana() {
    Commodity* mana = findGood("mana");
    // Spending stops at 0, so without this check a short purse would still
    // buy the whole amount.
    if (!mana || !commodity || mana->count() < price) return;
    mana->spend(price);
    // The good's count rises by qty, with 10 as the default. The false flag is passed to add.
    commodity->add(static_cast<uint32_t>(qty), false);
    refresh();
}

void HintItem::showBank() {
    // The mana shop opens through the command handlers with a "crossfade" argument.
    dispatchCommand(getCommandHandlers(), Command("show_bank", {"crossfade"}, std::string()));
}

bool HintItem::onEvent(Event* event) {
    if (!event) return false;
    // Either a good change or a store-setting change redraws the item, because both affect which
    // buttons show.
    if (event->name == Commodity::kChangedEvent || event->name == event_inapp_config_change) {
        refresh();
    } else if (event->name == EVENT_AD_PRESENCE_RESPONSE) {
        if (const AdPresence* presence = event->parameter.asObject<AdPresence>())
            if (presence->name == getName()) adPresent = presence->present;
    }
    return false;
}
