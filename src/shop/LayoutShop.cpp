/*
 * Reacts to purchases on the shop screen and keeps its mana display current. enter binds the mana
 * tag and label, clears the discount flag when no discounts are set, subscribes to three events
 * and records which status-bar pictures answer clicks. update refreshes the mana count, steps the
 * queued flights and the highlight, and re-places the tag once the label's text width changes. A
 * purchase event records that an in-app purchase was made, queues its icon's flight onto the
 * status bar and flashes the row's icon.
 */
#include "shop/LayoutShop.h"

#include <cmath>
#include <memory>

#include "animation/ActionSendEvent.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetScale.h"
#include "animation/EffectorWidgetSplineMove.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/Goods.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "shop/BoxServices.h"
#include "shop/GlowTutorial.h"
#include "shop/PriceTag.h"
#include "shop/CommodityManager.h"
#include "shop/ShopItem.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

const char* const LayoutShop::kBuyParticles = ShopItem::kBuyParticles;

namespace {

// Rows are found as this prefix plus the store id or good, for flights, highlights and clicks
// alike.
constexpr const char* kRowPrefix = "inapp_steam_";
constexpr double kFlightMs = 500.0;
// Subscribed in enter; removed in leave and the destructor.
constexpr const char* kLayoutShopListened[] = {e_shop_discount, event_inapp_buy, event_shop_item_anim};

// The status-bar button a good flies to, and how far the middle of its
// curve swings right; false for goods that do not live on the bar.
bool flightTarget(const std::string& id, std::string& target, float& arc) {
    // For example "light2" flies to "pentagram_btn" with its curve's middle 100 units right,
    // "gray" flies straight to its own button, and "mana" has no target.
    if (id == "light1" || id == "light2" || id == "light3") {
        target = "pentagram_btn";
        arc = 100.0f;
    } else if (id == "dotted" || id == "gray") {
        target = id;
        arc = 0.0f;
    } else if (id == "disable_repetitions") {
        target = id;
        arc = 100.0f;
    } else {
        return false;
    }
    return true;
}

bool isLight(const std::string& id) { return id == "light1" || id == "light2" || id == "light3"; }

// Queued in the flight chain, so its event goes out in turn after the steps queued before it.
ActionSendEvent* sendLater(const std::string& name) {
    auto* action = new ActionSendEvent();
    action->event = name;
    return action;
}

// A shop item names itself as a text (or the first of a list).
std::string itemName(const Event& event) {
    // Any other parameter, or an empty list, gives an empty name, which flightTarget rejects.
    if (const std::string* text = event.parameter.asText()) return *text;
    const std::vector<std::string>* texts = event.parameter.asTexts();
    return texts && !texts->empty() ? texts->front() : std::string();
}

}  // namespace

std::string LayoutShop::purchasedId(const Event& event) {
    JsonDocument* document = event.parameter.asJson();
    // A parameter that is not JSON, or an "id" that is missing or not a string, gives an empty id.
    if (!document) return std::string();
    const JsonValue id = document->child("id");
    return id.isValid() && id.type() == JSON_STRING ? id.asString() : std::string();
}

LayoutShop::LayoutShop() = default;

LayoutShop::~LayoutShop() {
    // Checked first so that a screen destroyed after the event manager makes no call into it.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void LayoutShop::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Layout::loadFromXml(basePath, element);
    GlowTutorial::startTwoAHalf(this);
}

void LayoutShop::enter() {
    Layout::enter();
    m_manaTag = dynamic_cast<PriceTag*>(findChild("mana_amount_tag", true));
    m_manaLabel = dynamic_cast<Label*>(findChild("mana_amount_label", true));
    // Both -1, so the first update writes the count and places the tag even when the values match
    // the last visit's.
    m_shownMana = -1;
    m_placedForWidth = -1.0f;
    // With no discounts set, the announced flag goes back to false, so the next "e_shop_discount"
    // shows the notice again.
    if (Config* config = appConfig())
        if (config->getString(ConfigKey::price_shop_discounts).empty())
            config->setBool(ConfigKey::price_shop_discounts_announced, false);
    EventManager* events = EventManager::instance();
    for (const char* name : kLayoutShopListened) events->addListener(name, this);
    // Rebuilt on every enter. A good can add up to three pictures: its own item when that is a
    // button, plus its "icon_on" and "icon_off".
    m_barPictures.clear();
    if (Widget* bar = findChild("status_bar", true))
        for (const char* good : {"dotted", "gray", "disable_repetitions"})
            if (Widget* item = bar->findChild(good, true)) {
                // A good's place is its picture, or the bar's item that shows
                // a lit picture while the good is owned and a faint one
                // while it is not.
                std::vector<YButton*> pictures;
                if (auto* picture = dynamic_cast<YButton*>(item)) pictures.push_back(picture);
                for (const char* state : {"icon_on", "icon_off"})
                    if (auto* picture = dynamic_cast<YButton*>(item->findChild(state, true))) pictures.push_back(picture);
                for (YButton* picture : pictures) {
                    picture->setDelegate(this);
                    m_barPictures.emplace_back(picture, good);
                }
            }
}

void LayoutShop::buttonClicked(YButton* button) {
    if (!button) return;
    std::string good;
    // The good is found by comparing handles; a picture not collected in enter leaves it empty,
    // and the click is ignored.
    for (const auto& [picture, name] : m_barPictures)
        if (picture.get() == button) good = name;
    if (good.empty()) return;
    if (Widget* row = findChild(std::string(kRowPrefix) + good, true))
        if (auto* item = dynamic_cast<ShopItem*>(row->findChild(good, true))) {
            item->showInfoBox();
            return;
        }
    Commodity* commodity = shopGoods() ? shopGoods()->findCommodity(good) : nullptr;
    BoxServices* boxes = boxServices();
    if (!commodity || !boxes || commodity->info().long_desc.empty()) return;
    boxes->showMessageBoxSimple(commodity->info().long_desc, nullptr, 0, "DISMISS", std::string());
}

void LayoutShop::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Layout::leave();
}

bool LayoutShop::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)name;
    (void)params;
    return false;
}

void LayoutShop::layoutChildren() {
    Layout::layoutChildren();
    placeManaTag();
}

void LayoutShop::placeManaTag() {
    PriceTag* tag = m_manaTag.get();
    Label* label = m_manaLabel.get();
    if (!tag || !label) return;
    const ofRectangle frame = label->getFrame();
    const float textWidth = label->getTextSize().width;
    // Places the tag just right of the centred text: frame x 100, width 200 and text width 60 give
    // 100 + 100 + 30 + 5 = 235; the vertical position is kept.
    tag->setPosition(frame.x + frame.width * 0.5f + textWidth * 0.5f + 5.0f, tag->getPosition().y);
    m_placedForWidth = textWidth;
    const ofPoint onScreen = Widget::mapPointToWidget(ofPoint(), tag, nullptr);
    logMessage(OF_VERBOSE, "shop \"%s\": mana tag at %.0f,%.0f", getRegistryName().c_str(), onScreen.x, onScreen.y);
}

void LayoutShop::update(double& elapsedMs) {
    PriceTag* tag = m_manaTag.get();
    Goods* goods = appServices() ? appServices()->getGoods() : nullptr;
    // The text is set only when the count differs from the one shown, and not at all without a
    // "mana" good.
    if (tag && goods && goods->hasGood("mana")) {
        const int64_t mana = goods->countGood("mana");
        if (mana != m_shownMana) {
            tag->setText(std::to_string(mana), false);
            m_shownMana = mana;
        }
    }
    // Each effector gets its own copy of the frame time, because update takes it by reference;
    // what one does to its copy reaches neither the other nor the layout.
    double flightDelta = elapsedMs;
    m_flights.update(flightDelta);
    double highlightDelta = elapsedMs;
    m_highlight.update(highlightDelta);
    Layout::update(elapsedMs);
    // The label lays its text out in its own update: the tag follows once
    // the text's width is known, and again whenever it changes.
    if (Label* label = m_manaLabel.get())
        if (label->getTextSize().width != m_placedForWidth) placeManaTag();
    if (GameFlow* flow = currentGameFlow()) flow->update(elapsedMs);
}

bool LayoutShop::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == event_inapp_buy) {
        const std::string id = purchasedId(*event);
        // Every purchase except "inapp_pentagram" records that an in-app purchase was made.
        if (id != "inapp_pentagram")
            if (Config* config = appConfig()) config->setBool(ConfigKey::inapp_made, true);
        animateToStatusBar(id);
        highlightPurchase(id);
    } else if (event->name == event_shop_item_anim) {
        // A good with no flight (not on the bar, or its row or icon missing) sends the pentagram
        // event at once instead.
        if (!animateToStatusBar(itemName(*event))) sendEventByName(pentagram_power_changed, nullptr);
    } else if (event->name == e_shop_discount) {
        Config* config = appConfig();
        // Shown once; the flag stays set until enter finds no discounts configured.
        if (!config || config->getBool(ConfigKey::price_shop_discounts_announced)) return false;
        if (BoxServices* boxes = boxServices())
            boxes->showMessageBox(nullptr, 0, "SHOP_DISCOUNTS_ANNOUNCE_MSG", "DISMISS", "");
        config->setBool(ConfigKey::price_shop_discounts_announced, true);
    }
    return false;
}

bool LayoutShop::animateToStatusBar(const std::string& id) {
    // A flight needs the row, its "anim_icon" image, the status bar, a known target button and an
    // icon wider than zero; otherwise nothing is queued.
    Widget* row = findChild(kRowPrefix + id, true);
    auto* image = row ? dynamic_cast<YImage*>(row->findChild("anim_icon", true)) : nullptr;
    Widget* bar = findChild("status_bar", true);
    if (!image || !bar) return false;
    std::string targetName;
    float arc = 0.0f;
    if (!flightTarget(id, targetName, arc)) return false;
    Widget* target = bar->findChild(targetName, true);
    // A zero-wide icon has no scale to grow by.
    if (!target || image->getFrame().width <= 0.0f) return false;

    // This scale makes the icon the target's width: a 40-wide button and an 80-wide icon give 0.5.
    const float ratio = target->getFrame().width / image->getFrame().width;
    const ofPoint home = image->getPosition();
    const ofPoint landing = Widget::mapPointToWidget(ofPoint(), target, image->getParent());

    // Growth, fade and curve run together as one step of the chain, each lasting 500 ms.
    auto* fly = new EffectorGroup();
    auto* grow = new EffectorWidgetScale();
    grow->setTarget(image);
    grow->from = 1.0f;
    grow->to = ratio;
    grow->duration = kFlightMs;
    fly->add(grow);
    fly->add(new EffectorWidgetAlpha(image, 0.0f, 0.5f, 1.0f, 0.7f));
    auto* path = new EffectorWidgetSplineMove();
    path->setTarget(image);
    path->duration = kFlightMs;
    // Middle point: home (0, 300), landing (200, 0) and arc 100 give (300, 150).
    path->points = {home, ofPoint(landing.x + arc, (landing.y + home.y) * 0.5f, 0.0f), landing};
    fly->add(path);
    m_flights.add(fly);

    m_flights.add(new EffectorWidgetAlpha(image, 0.0f, 0.1f, 0.7f, 0.0f));
    // Back to its own size and place, unseen, at once.
    auto* shrink = new EffectorWidgetScale();
    shrink->setTarget(image);
    shrink->from = 1.0f;
    shrink->to = 1.0f / ratio;
    shrink->duration = 0.0;
    m_flights.add(shrink);
    m_flights.add(EffectorWidgetMove::create(image, home, 0.0f, 0.0f, nullptr));
    // Once the icon is back, the "wah" animation is asked for, and for lights the pentagram's
    // power change too.
    m_flights.add(sendLater(play_wah_anim));
    if (isLight(id)) m_flights.add(sendLater(pentagram_power_changed));

    // The "wah" widget is centred now on the target, or for lights on its parent: a target at x
    // 100 and 40 wide, with a 60-wide wah, gives 100 + (40 - 60) / 2 = 90.
    if (Widget* wah = bar->findChild("wah", true)) {
        Widget* centre = isLight(id) && target->getParent() ? target->getParent() : target;
        const ofPoint at = Widget::mapPointToWidget(ofPoint(), centre, wah->getParent());
        const ofRectangle size = centre->getFrame();
        const ofRectangle own = wah->getFrame();
        wah->setPosition(at.x + (size.width - own.width) * 0.5f, at.y + (size.height - own.height) * 0.5f);
    }
    return true;
}

void LayoutShop::highlightPurchase(const std::string& id) {
    m_highlight.clear();
    Widget* row = findChild(kRowPrefix + id, true);
    flashIconWithBurst(m_highlight, row ? row->findChild("icon", true) : nullptr, &easeSinDiminish);
}
