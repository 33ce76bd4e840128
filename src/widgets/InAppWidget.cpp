/*
 * Builds the money shop's product rows and two related controls from config settings, store prices
 * and bonus packs. InAppWidget::refresh reads the row's product setting (a JSON object stored
 * under the row's name) and the store's product list, then fills price, old price, sale badge,
 * amounts, stock, buttons and timers; it runs on enter and again on each row event. A buy command
 * keeps its JSON parameters in m_pendingCommand and shows a box, and the stored command is
 * dispatched only when that box closes with its left button. SaleInAppWidget follows the cheapest
 * offer that has a timed bonus and buys it after a middle-button confirmation; NoAdsInappControl
 * shows or hides itself from shouldOfferNoAds.
 */
#include "widgets/InAppWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "animation/AnimationController.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "media/Localization.h"
#include "shop/AutoOffers.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"
#include "shop/InappTimer.h"
#include "shop/PriceFormat.h"
#include "shop/PriceTable.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/UiServices.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"
#include "ui/YMessageBoxManager.h"
#include "utils/Placeholders.h"
#include "utils/StringTriple.h"
#include "utils/json/JsonDocument.h"
#include "widgets/CommodityWidget.h"
#include "widgets/MessageBoxAvoidInapps.h"

namespace {

// The events after which a row redraws; onEvent checks against this list, and enter subscribes to
// the same three names.
constexpr const char* kInAppRowEvents[] = {e_update_inapp_widget, event_inapp_bought, event_inapp_config_change};

Config* inAppConfig() { return appConfig(); }

CommodityManager* inAppGoods() { return shopGoods(); }

InAppManager* inAppPurchases() { return shopPurchases(); }

// Gives empty text both when there is no config and for an empty key, so callers need not check
// for either case.
std::string productSetting(const std::string& key) {
    Config* config = inAppConfig();
    return config && !key.empty() ? config->getString(key) : std::string();
}

bool settingIsTrue(const char* key) {
    Config* config = inAppConfig();
    return config && config->getBool(key);
}

// A text of the string table, or the key itself without one.
std::string localisedOrKey(const std::string& key) {
    Localization* texts = Localization::instance();
    const std::string text = texts ? texts->getText(key, true) : std::string();
    return text.empty() ? key : text;
}

// A missing or non-string member reads as empty text, which packNamed and findProduct callers
// treat as no pack or no product.
std::string member(JsonDocument& document, const char* name) {
    JsonValue value = document.child(name);
    return value.type() == JSON_STRING ? value.asString() : std::string();
}

std::shared_ptr<BonusPack> packNamed(const std::string& name) {
    CommodityManager* goods = inAppGoods();
    return goods && !name.empty() ? goods->findBonusPack(name) : nullptr;
}

// Negative amounts in a pack count as zero, so adding a bonus pack's amount never lowers a total.
int64_t amountIn(const std::shared_ptr<BonusPack>& pack, const std::string& good) {
    return pack ? std::max(pack->amountOf(good), 0) : 0;
}

// Only the pack's first item counts; an unknown or empty pack gives 0, which scaledProductPrice
// reads as nothing to compare.
int64_t firstItemAmount(const std::string& packName) {
    std::shared_ptr<BonusPack> pack = packNamed(packName);
    return pack && !pack->items.empty() ? std::max(pack->items.front().amount, 0) : 0;
}

Label* labelIn(Widget* root, const char* name) { return dynamic_cast<Label*>(root->findChild(name, true)); }

void setVisibleIn(Widget* root, const char* name, bool visible) {
    if (Widget* child = root->findChild(name, true)) child->setVisible(visible);
}

// Parses the setting as a decimal integer; empty or non-numeric text gives 0, which means
// disabled.
bool purchasesEnabled() { return std::strtol(productSetting(ConfigKey::steam_inapp_enable).c_str(), nullptr, 10) != 0; }

void listenTo(EventListener* listener, std::initializer_list<const char*> names) {
    for (const char* name : names) EventManager::instance()->addListener(name, listener);
}

// Skipped when the event manager no longer exists, so destructors that run after it do not call
// into it.
void stopListening(EventListener* listener) {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(listener);
}

} // namespace

// --- Free helpers ---

std::string normalizePriceText(const std::string& priceText) {
    // Example: "1 299,00 RUB" loses "RUB", is trimmed to "1 299,00", gains "p.", and then the
    // ",00" followed by "p" is removed, giving "1 299p.".
    std::string text = priceText;
    const size_t rub = text.find("RUB");
    if (rub != std::string::npos) {
        text.erase(rub, 3);
        const size_t first = text.find_first_not_of(" \t\r\n");
        const size_t last = text.find_last_not_of(" \t\r\n");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        text += "p.";
    }
    // Only a trailing "руб." is replaced; one elsewhere in the text stays.
    const std::string rouble = "руб.";
    if (text.size() >= rouble.size() && text.compare(text.size() - rouble.size(), rouble.size(), rouble) == 0)
        text.replace(text.size() - rouble.size(), rouble.size(), "p.");
    // Only the first ",00" is checked, or the first ".00" when there is no ",00". It is removed
    // only when no digit follows, so "10.00" becomes "10" while "1,000" and "10.005" stay as they
    // are.
    size_t zeros = text.find(",00");
    if (zeros == std::string::npos) zeros = text.find(".00");
    if (zeros != std::string::npos) {
        const size_t after = zeros + 3;
        if (after >= text.size() || !std::isdigit(static_cast<unsigned char>(text[after]))) text.erase(zeros, 3);
    }
    return text;
}

uint64_t scaledProductPrice(const StringTriple& product, const StringTriple& reference) {
    const int64_t mana = firstItemAmount(product.first);
    const int64_t referenceMana = firstItemAmount(reference.first);
    // Example: a product pack whose first item is 500, against a reference pack of 100 priced at
    // 99 digits, gives 500 * 99 / 100 = 495; the division truncates.
    if (mana == 0 || referenceMana == 0) return 0;
    return static_cast<uint64_t>(mana) * InAppManager::priceDigits(reference.second) / static_cast<uint64_t>(referenceMana);
}

// No offer without a device, on a PAID build, when the id in the inappNoAds setting is unknown to
// the store or has zero price digits, or once ad_inapp_bought is true.
bool shouldOfferNoAds() {
    Device* device = getDevice();
    if (!device || getGameTypeName(*device) == "PAID") return false;
    JsonDocument document(productSetting(ConfigKey::inappNoAds));
    const std::string id = member(document, "id");
    InAppManager* purchases = inAppPurchases();
    const StringTriple* product = purchases ? purchases->findProduct(id) : nullptr;
    if (!product || InAppManager::priceDigits(product->second) == 0) return false;
    return !settingIsTrue(ConfigKey::ad_inapp_bought);
}

// --- InAppWidget ---

InAppWidget::~InAppWidget() { stopListening(this); }

// The pending command is cleared first, so a reloaded row keeps no earlier buy command; the
// compare target is always the cheapest mana product id, whatever the layout holds.
void InAppWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    m_pendingCommand.clear();
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    const std::string* good = element->Attribute(std::string("commodity"));
    m_goodName = good ? *good : std::string();
    m_compareTo = cheapestManaProductId;
}

// Makes this row the handler for the buy command, replacing any handler already stored under that
// name. It resolves the good from the layout's commodity name and saves the use button's layout x
// so refresh can restore it after centring.
void InAppWidget::enter() {
    Widget::enter();
    getCommandHandlers()[kBuyCommand] = this;
    CommodityManager* goods = inAppGoods();
    m_good = goods ? goods->findCommodity(m_goodName) : nullptr;
    if (Widget* use = findChild("use", true)) {
        m_useLayoutX = use->getPosition().x;
        m_useLayoutKnown = true;
    }
    refresh();
    listenTo(this, {e_update_inapp_widget, event_inapp_bought, event_inapp_config_change});
    // Only children that exist and are YButtons get this row as delegate.
    for (const char* name : {"use", "buy_msgbox"})
        if (auto* button = dynamic_cast<YButton*>(findChild(name, true))) button->setDelegate(this);
}

// Undoes what enter set up before the base leave runs.
void InAppWidget::leave() {
    stopListening(this);
    unregisterCommandHandler(getCommandHandlers(), kBuyCommand, this);
    Widget::leave();
}

// Refreshes on any of the three row events and returns false for every event.
bool InAppWidget::onEvent(Event* event) {
    if (!event) return false;
    for (const char* name : kInAppRowEvents)
        if (event->name == name) refresh();
    return false;
}

int InAppWidget::salePercent(const std::string& referenceKey, const std::string& ownJson, const std::string& storeId,
                             const std::string& goodName) {
    // Example: reference pack 100 mana at 99 digits, own pack 550 mana at 399 digits: 100 - 100 *
    // 399 * 100 / 550 / 99 = 100 - 73 = 27 percent. When the own product costs more per unit the
    // result is negative, and refresh shows only positive values.
    JsonDocument reference(productSetting(referenceKey));
    JsonDocument own(ownJson);
    std::shared_ptr<BonusPack> referencePack = packNamed(member(reference, "what"));
    std::shared_ptr<BonusPack> ownPack = packNamed(member(own, "what"));
    if (!referencePack || !ownPack) return 0;
    const int64_t referenceAmount = amountIn(referencePack, goodName) + amountIn(packNamed(member(reference, "bonus")), goodName);
    const int64_t ownAmount = amountIn(ownPack, goodName) + amountIn(packNamed(member(own, "bonus")), goodName);
    InAppManager* purchases = inAppPurchases();
    // The reference product is found by its "what" member, while the row's own product is found by
    // the store id passed in.
    const StringTriple* referenceProduct = purchases ? purchases->findProduct(member(reference, "what")) : nullptr;
    const StringTriple* ownProduct = purchases ? purchases->findProduct(storeId) : nullptr;
    // Big packs at big prices pass 32 bits on the way: 64-bit throughout.
    const int64_t referencePrice = referenceProduct ? static_cast<int64_t>(InAppManager::priceDigits(referenceProduct->second)) : 0;
    const int64_t ownPrice = ownProduct ? static_cast<int64_t>(InAppManager::priceDigits(ownProduct->second)) : 0;
    if (referenceAmount <= 0 || ownAmount <= 0 || referencePrice <= 0 || ownPrice <= 0) return 0;
    // Each division truncates in turn, so the percentage is rounded down step by step.
    return static_cast<int>(100 - referenceAmount * ownPrice * 100 / ownAmount / referencePrice);
}

void InAppWidget::refresh() {
    const std::string key = getName();
    const int64_t frameTime = shopNow();
    InAppManager* purchases = inAppPurchases();
    AutoOffers* offers = AutoOffers::isAlive() ? AutoOffers::instance() : nullptr;
    // Double mana needs both the setting and a running auto-offer bonus of type 2 for this key.
    const bool doubleMana = settingIsTrue(ConfigKey::inapp_mulx2_bonuses_enabled) && offers &&
                            offers->runningBonusType(key) == 2;

    // The row's setting text is kept because update and buttonClicked parse it again to find the
    // product's good.
    m_ownText = productSetting(key);
    JsonDocument own(m_ownText);
    // Without auto offers this reads the row's own key, so the variant is the row's own product.
    JsonDocument variant(productSetting(offers ? offers->x2ProductKey(key) : key));

    // storeId starts as the row's name. A non-empty JSON object replaces it with its id member,
    // and an empty id falls back to the name.
    std::string storeId = key;
    std::string saleText;
    std::shared_ptr<BonusPack> bonusPack;
    if (own.root().type() == JSON_OBJECT && own.root().childCount() > 0) {
        storeId = member(own, "id");
        // The sale is always measured in mana against the inapp1 setting.
        const int percent = salePercent("inapp1", m_ownText, storeId, "mana");
        if (percent > 0)
            saleText = formatPrintfPlaceholders(localisedOrKey("SHOP_BONUS_SALE_PERCENTS"), {std::to_string(percent)});
        TimedBonus bonus;
        if (const StringTriple* entry = purchases ? purchases->productForId(key) : nullptr) {
            bonus = purchases->timedBonus(*entry);
            // A bonus whose end time has passed gives no pack; an end time of 0 never expires.
            if (!(bonus.endTime != 0 && frameTime >= bonus.endTime)) bonusPack = bonus.bonusPack;
        }
        // The timer gets the bonus end whenever the bonus has a pack, and 0 otherwise.
        if (auto* timer = dynamic_cast<InappTimer*>(findChild("timer", true)))
            timer->setEndTime(bonus.bonusPack ? bonus.endTime : 0);
    }
    if (storeId.empty()) storeId = key;

    // Until prices are ready the price label shows "---", and the old price and cross-out stay
    // hidden.
    const bool ready = purchases && purchases->pricesReady();
    const StringTriple* product = ready ? purchases->findProduct(storeId) : nullptr;
    bool oldShown = false;
    if (Label* price = labelIn(this, "price")) {
        if (product)
            price->setText(false, normalizePriceText(product->second));
        else
            price->setText(true, "---");
    }
    if (product && !m_compareTo.empty()) {
        const StringTriple* reference = purchases->findProduct(m_compareTo);
        const uint64_t old = reference ? scaledProductPrice(*product, *reference) : 0;
        // An old price appears only when the scaled reference price is above this product's own
        // price digits. Example: a scaled 495 against an own 399 shows 495 in the product's price
        // format.
        if (old != 0 && InAppManager::priceDigits(product->second) < old) {
            oldShown = true;
            if (Label* oldPrice = labelIn(this, "old_price")) {
                // The scaled price is capped at the largest 32-bit value before formatting.
                const auto amount = static_cast<uint32_t>(std::min<uint64_t>(old, UINT32_MAX));
                oldPrice->setText(false, normalizePriceText(PriceTable::instance().formatPrice(
                                             PriceFormat::parse(product->second), amount)));
            }
        }
    }
    setVisibleIn(this, "old_price", oldShown && ready);
    setVisibleIn(this, "cross_out", oldShown && ready);

    std::shared_ptr<BonusPack> pack = packNamed(member(own, "what"));
    if (Label* manna = labelIn(this, "manna"))
        if (pack) manna->setText(false, std::to_string(amountIn(pack, "mana")));
    // steam_qty and buy_txt use the amount that the row's own pack gives of the good named by the
    // product id; an unknown pack shows +0.
    const int64_t storeAmount = amountIn(pack, member(own, "id"));
    if (Label* qty = labelIn(this, "steam_qty")) qty->setText(false, "+" + std::to_string(storeAmount));
    if (Label* buyText = labelIn(this, "buy_txt"))
        buyText->setText(false, formatPrintfPlaceholders(localisedOrKey("ART_HINT_BUY"), {std::to_string(storeAmount)}));

    if (Label* remain = labelIn(this, "remain")) remain->setText(false, std::to_string(m_good ? m_good->count() : 0));
    // use and its disabled twin use_d swap depending on whether the player holds any of the good.
    const bool has = m_good && m_good->count() > 0;
    setVisibleIn(this, "use", has);
    setVisibleIn(this, "use_d", !has);

    const bool enabled = purchasesEnabled();
    setVisibleIn(this, "buy", enabled);
    Widget* use = findChild("use", true);
    // With stock held and purchases disabled, buy_msgbox hides and use is centred in use_cont: x =
    // (container width - use width) / 2, for example (300 - 120) / 2 = 90. Otherwise use goes back
    // to the x saved in enter.
    if (has && use && !enabled) {
        setVisibleIn(this, "buy_msgbox", false);
        const Widget* container = findChild("use_cont", true);
        const float width = container ? container->getLocalBounds().width : 0.0f;
        use->setPosition((width - use->getLocalBounds().width) / 2.0f, use->getPosition().y);
    } else {
        setVisibleIn(this, "buy_msgbox", !enabled);
        if (use && m_useLayoutKnown) use->setPosition(m_useLayoutX, use->getPosition().y);
    }
    if (Label* sms = labelIn(this, "pay_by_sms")) sms->setText(true, "SHOP_PAY_BY_SMS");

    // When double mana runs and both packs exist, abox shows the mana difference between the
    // variant pack and the own pack; otherwise it shows the live bonus pack. If abox ends up
    // visible, an event named after the store id announces it.
    if (Widget* abox = findChild("abox", true)) {
        if (doubleMana) {
            std::shared_ptr<BonusPack> doublePack = packNamed(member(variant, "what"));
            const bool known = purchases && purchases->findProduct(member(variant, "id"));
            if (doublePack && pack)
                CommodityWidget::setupX2(abox, known,
                                         static_cast<int32_t>(amountIn(doublePack, "mana") - amountIn(pack, "mana")));
        } else {
            CommodityWidget::setupBonusPack(abox, bonusPack.get(), true);
        }
        if (abox->isVisible()) sendEventByName("event_action_bonus_" + storeId, nullptr);
    }

    // Without a sale text the stars widget is removed from its parent, so later refreshes of this
    // row find no stars to fill.
    if (Widget* stars = findChild("stars", true)) {
        if (!saleText.empty()) {
            if (Label* star = labelIn(this, "text_star")) star->setText(false, saleText);
        } else if (Widget* parent = stars->getParent()) {
            parent->removeChild(stars);
        }
    }

    if (findChild("bought_btn", true)) {
        const bool bought = settingIsTrue(ConfigKey::mana_unlimited_purchased);
        setVisibleIn(this, "buy_btn", !bought);
        setVisibleIn(this, "buy_btn_invisible", !bought);
        setVisibleIn(this, "bought_btn", bought);
    }

    // An auto offer with an end time hides the row once wall-clock time from std::time reaches it.
    // Before that, the row shows and the timer counts to the offer end, overriding the bonus end
    // set above. Rows without an offer keep their visibility.
    const int64_t offerEnd = offers ? offers->offerEndTime(key) : 0;
    if (offerEnd != 0) {
        if (static_cast<int64_t>(std::time(nullptr)) >= offerEnd) {
            setVisible(false);
        } else {
            setVisible(true);
            if (auto* timer = dynamic_cast<InappTimer*>(findChild("timer", true))) timer->setEndTime(offerEnd);
        }
    }
}

// Each frame parses the row's setting again to find its good, and shows the glow only while the
// good's status is 1 or 2.
void InAppWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    auto* glow = dynamic_cast<YImage*>(findChild("glow", true));
    if (!glow) return;
    JsonDocument own(m_ownText);
    CommodityManager* goods = inAppGoods();
    Commodity* good = goods ? goods->findCommodity(member(own, "id")) : nullptr;
    if (!good) return;
    float progress = 1.0f;
    int32_t value = 0;
    const int32_t status = good->status(progress, value);
    glow->setVisible(status == 1 || status == 2);
}

// Every param after the first is a JSON member written with single quotes. Each quote becomes a
// double quote and the parts are joined inside braces: "'cmd_buy':'a'" and "'param_buy':'b'" give
// {"cmd_buy":"a","param_buy":"b"}. The first param is the box text. The buy command returns true
// even with no params.
bool InAppWidget::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != kBuyCommand) return false;
    if (params.empty()) return true;
    std::string members;
    for (size_t i = 1; i < params.size(); ++i) {
        std::string part = params[i];
        std::replace(part.begin(), part.end(), '\'', '"');
        members += (i > 1 ? "," : "") + part;
    }
    m_pendingCommand = "{" + members + "}";
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(this, 0, params[0], "SHOP_SCR_BUY", "DISMISS");
    return true;
}

// The avoid-inapps box only sends a config-change event, which refreshes every row. Otherwise,
// only a YMessageBox closed with its left button dispatches the stored command: cmd_buy is the
// name and param_buy and param_type are the parameters, with missing members as empty strings.
void InAppWidget::dialogDidClose(Dialog* dialog, int32_t tag) {
    if (tag == kAvoidInappsTag) {
        sendEventByName(event_inapp_config_change, this);
        return;
    }
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box || box->result != YMessageBox::kLeft) return;
    JsonDocument command(m_pendingCommand);
    dispatchCommand(getCommandHandlers(),
                    Command(member(command, "cmd_buy"), {member(command, "param_buy"), member(command, "param_type")},
                            std::string()));
}

void InAppWidget::buttonClicked(YButton* button) {
    if (!button) return;
    if (button->getName() == "use") {
        JsonDocument own(m_ownText);
        CommodityManager* goods = inAppGoods();
        if (Commodity* good = goods ? goods->findCommodity(member(own, "id")) : nullptr)
            sendEventByName(event_artifact_use_hint, this, EventParameter::fromText(good->name()));
    } else if (button->getName() == "buy_msgbox" && !settingIsTrue(ConfigKey::steam_inapp_enable)) {
        BoxServices* boxes = boxServices();
        if (!boxes) return;
        // The row keeps the box until the next one: the queue holds it only
        // while it shows, and a row may go before its box does.
        m_avoidBox = std::make_unique<MessageBoxAvoidInapps>("/message_box/message_box_avoid_inapps.xml");
        boxes->fillMessageBox(m_avoidBox.get(), this, kAvoidInappsTag, std::string(), std::string(), std::string());
    }
}

// --- SaleInAppWidget ---

SaleInAppWidget::~SaleInAppWidget() { stopListening(this); }

// Adds each child before that child's descendants, in child order.
void SaleInAppWidget::collectAnimations(Widget* widget, std::vector<AnimationController*>& list, bool recursive) {
    if (!widget) return;
    for (Widget* child : widget->getChildren()) {
        if (auto* animation = dynamic_cast<AnimationController*>(child)) list.push_back(animation);
        if (recursive) collectAnimations(child, list, true);
    }
}

void SaleInAppWidget::enter() {
    Widget::enter();
    // The timer is looked up once here; refresh and buttonClicked depend on this lookup.
    m_timer = dynamic_cast<InappTimer*>(findChild("timer", true));
    refresh();
    listenTo(this, {event_inapp_given});
}

bool SaleInAppWidget::onEvent(Event* event) {
    if (event && event->name == event_inapp_given) refresh();
    return false;
}

// Goes from the cheapest offer's store id to its entry, and from the entry's second string to a
// product whose timed bonus decides the outcome. With a bonus pack the widget shows, the timer
// counts to the bonus end and buy gets this delegate. Without one, the store id is cleared so
// clicks do nothing, the widget hides and every playing animation below it stops.
void SaleInAppWidget::refresh() {
    InAppManager* purchases = inAppPurchases();
    m_storeId = purchases ? purchases->cheapestOffer(true) : std::string();
    const StringTriple* entry = purchases ? purchases->findEntryByStoreId(m_storeId) : nullptr;
    const StringTriple* product = entry ? purchases->productForId(entry->second) : nullptr;
    TimedBonus bonus;
    if (product) bonus = purchases->timedBonus(*product);
    if (bonus.bonusPack) {
        m_endTime = bonus.endTime;
        if (m_timer) m_timer->setEndTime(m_endTime);
        if (auto* buy = dynamic_cast<YButton*>(findChild("buy", true))) buy->setDelegate(this);
        setVisibleByCondition(true);
        setVisible(true);
        return;
    }
    m_storeId.clear();
    setVisibleByCondition(false);
    setVisible(false);
    std::vector<AnimationController*> animations;
    collectAnimations(this, animations, true);
    for (AnimationController* animation : animations)
        if (animation->isPlaying()) animation->stop();
}

// Shop time is compared against the last bonus end; when refresh finds no bonus, m_endTime keeps
// its previous value.
void SaleInAppWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    const int64_t now = shopNow();
    setVisibleByCondition(now <= m_endTime);
}

// Depth-first search in child order, with children pushed in reverse so the first child pops
// first. Only the first InAppWidget found is renamed, so its next refresh reads that product's
// setting.
void SaleInAppWidget::nameRowOf(Widget* box) {
    std::vector<Widget*> pending{box};
    while (!pending.empty()) {
        Widget* widget = pending.back();
        pending.pop_back();
        if (auto* row = dynamic_cast<InAppWidget*>(widget)) {
            row->setName(m_storeId);
            return;
        }
        const auto& children = widget->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
}

// Without a message-box manager or a box for the confirm layout, the product is bought at once.
// Otherwise the box loads its layout, its row is named, and the box is queued with this widget as
// delegate.
void SaleInAppWidget::buttonClicked(YButton*) {
    if (m_storeId.empty()) return;
    UiServices* screens = uiServices();
    BoxServices* queue = boxServices();
    InAppManager* purchases = inAppPurchases();
    YMessageBoxManager* boxes = screens && queue ? screens->getMessageBoxManager() : nullptr;
    YMessageBox* box = boxes ? boxes->obtain(kConfirmLayout) : nullptr;
    if (!box) {
        if (purchases) purchases->buy(m_storeId);
        return;
    }
    box->loadPendingXml();
    nameRowOf(box);
    queue->fillMessageBox(box, this, 0, std::string(), std::string(), std::string());
}

void SaleInAppWidget::dialogDidShow(Dialog* dialog, int32_t) {
    if (dialog) nameRowOf(dialog);
}

// Only the middle button of a YMessageBox buys, and only while a store id remains.
void SaleInAppWidget::dialogDidClose(Dialog* dialog, int32_t) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box || box->result != YMessageBox::kMiddle || m_storeId.empty()) return;
    if (InAppManager* purchases = inAppPurchases()) purchases->buy(m_storeId);
}

// --- NoAdsInappControl ---

NoAdsInappControl::~NoAdsInappControl() { stopListening(this); }

void NoAdsInappControl::enter() {
    Widget::enter();
    refresh();
    listenTo(this, {event_inapp_buy, "no_ads_bought"});
}

bool NoAdsInappControl::onEvent(Event* event) {
    if (event && (event->name == event_inapp_buy || event->name == "no_ads_bought")) refresh();
    return false;
}

// Does nothing without an inappNoAds child. Otherwise the child and the control both follow the
// offer, and every refresh sends event_scrollview_content_changed.
void NoAdsInappControl::refresh() {
    Widget* product = findChild("inappNoAds", true);
    if (!product) return;
    const bool offer = shouldOfferNoAds();
    product->setVisible(offer);
    setVisible(offer);
    sendEventByName(event_scrollview_content_changed, this);
}
