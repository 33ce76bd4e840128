/*
 * Lists the bonus offers kept in the config as rows of a container and acts on them when they are
 * tapped. rebuild reads the config's numbered keys and keeps each offer with a non-empty
 * description whose cooldown has passed. It then fills the container's slots "free0", "free1", …
 * and hides those left over. It runs on enter and on each bonus-update event. A row's button leads
 * back to its offer through m_rowOf, and activateRow then sets the bonus state, opens its link,
 * starts a social-network connect or hands the offer to a custom BonusHandler. Pictures are
 * acquired once per cache key and released in clearData, which every rebuild, leave and the
 * destructor pass through.
 */
#include "widgets/BonusScrollList.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/MemoryZip.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BonusChecker.h"
#include "shop/BonusHandler.h"
#include "shop/BonusHandlers.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/UiServices.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"
#include "widgets/CommodityWidget.h"

namespace {

// The pictures used when an icon or box path is empty or fails to load.
const char kIconFallback[] = "shop_money/sign_viewads.png";
const char kBoxFallback[] = "shop_money/energy_slot_free.png";
// The connection results this list reacts to while a connect it started is pending.
const char kConnectionSuccess[] = "event_social_net_connection_success";
const char kConnectionFail[] = "event_social_net_connection_fail";

std::string bonusMember(JsonDocument* description, const char* name) {
    if (!description) return std::string();
    const JsonValue value = description->child(name);
    // A member that is missing or is not a string reads as empty, so a numeric "type" compares
    // like a missing one.
    return value.isValid() && value.type() == JSON_STRING ? value.asString() : std::string();
}

bool isSocialNetwork(const std::string& name) {
    return name == "facebook" || name == "twitter" || name == "googleplus";
}

// Links of a social network are the device's; a bare network name is never
// handed to the opener as an address.
void openBonusLink(const std::string& uri) {
    Device* device = getDevice();
    if (!device || uri.empty()) return;
    device->openURL(isSocialNetwork(uri) ? device->getSocialLink(uri) : uri);
}

void watchBonuses() {
    if (BonusChecker* checker = BonusChecker::instance()) checker->subscribeEvents();
}

void setRowText(Widget* row, const char* name, const std::string& key) {
    // The label is searched for in the whole subtree of the row; a missing child, or a child that
    // is not a Label, leaves the row unchanged.
    if (auto* label = dynamic_cast<Label*>(row->findChild(name, true))) label->setText(true, key);
}

// A pack of the catalogue by name; null for a name it lacks.
std::shared_ptr<BonusPack> cataloguePack(const std::string& name) {
    CommodityManager* goods = shopGoods();
    return goods && !name.empty() ? goods->findBonusPack(name) : nullptr;
}

}  // namespace

// The cooldown check in rebuild reads the time through this callable.
BonusScrollList::BonusScrollList() : m_clock([] { return appNow(); }) {}

// Releasing here also covers a list destroyed without leave.
BonusScrollList::~BonusScrollList() { clearData(); }

void BonusScrollList::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_containerName = xmlGetString(element, "container", std::string());
    m_showButtonName = xmlGetString(element, "show_btn", std::string());
}

void BonusScrollList::enter() {
    BonusHandlerInstalledGame::chooseOffer();
    // A connect started before an earlier leave is no longer waited for.
    m_waitingForConnection = false;
    Widget::enter();
    // The container and the show button are searched for from the parent, so they can be siblings
    // of this list; a list without a parent searches itself.
    Widget* parent = getParent() ? getParent() : this;
    // With no container name, the slots are looked for inside this widget. A name that is not
    // found leaves m_container null, and rebuild then stops after collecting the offers.
    m_container = m_containerName.empty() ? this : parent->findChild(m_containerName, true);
    if (!m_showButtonName.empty()) {
        if (auto* button = dynamic_cast<YButton*>(parent->findChild(m_showButtonName, true)))
            button->setDelegate(this);
    }
    rebuild();
    EventManager* events = EventManager::instance();
    events->addListener(kConnectionSuccess, this);
    events->addListener(kConnectionFail, this);
    events->addListener(event_shop_bonus_update_buttons, this);
}

void BonusScrollList::leave() {
    // This removes every listener of this list at once, including the three that enter added.
    EventManager::instance()->removeListener(this);
    clearData();
    m_container = nullptr;
    Widget::leave();
}

void BonusScrollList::clearData() {
    if (!m_imageCache.empty()) {
        ImageManager* images = mediaImages();
        // Each held picture is released with the same path and full-path flag it was acquired
        // with, fallbacks included.
        for (auto& [key, held] : m_imageCache)
            if (images && held.image) images->releaseImage(held.path, held.fullPath);
    }
    m_imageCache.clear();
    m_listed.clear();
    m_rowOf.clear();
}

std::vector<std::string> BonusScrollList::listedKeys() const {
    std::vector<std::string> keys;
    for (const Listed& listed : m_listed) keys.push_back(listed.key);
    return keys;
}

void BonusScrollList::rebuild() {
    clearData();
    Config* config = appConfig();
    if (!config) return;
    std::vector<std::string> keys;
    config->numberedList(keys);
    Device* device = getDevice();
    for (const std::string& key : keys) {
        auto description = std::make_unique<JsonDocument>(config->getString(key));
        // An empty description is skipped.
        if (description->isEmpty()) continue;
        // A subscribe bonus is listed only where the device can send mail.
        if (bonusMember(description.get(), "class") == "bonus_subscribe" && !(device && device->canSendMail()))
            continue;
        // A completed bonus comes back only with a numeric "timeout" and once that many seconds
        // have passed since its last use: with a timeout of 3600 and a last use of 1000, it
        // reappears from time 4600. Without a timeout it stays hidden.
        if (config->getString(key + "_state") == "completed") {
            const JsonValue timeout = description->child("timeout");
            if (!timeout.isValid() || (timeout.type() != JSON_INT && timeout.type() != JSON_INT64 &&
                                       timeout.type() != JSON_FLOAT))
                continue;
            const int64_t seconds = timeout.type() == JSON_FLOAT ? int64_t(timeout.asFloat()) : timeout.asInt();
            bool ok = false;
            const int64_t lastUse = int64_t(parseUInt(config->getString(key + "_last_use"), ok));
            if (m_clock() < lastUse + seconds) continue;
            // Reset to state 0 before it is listed again.
            BonusChecker::setBonusState(key, 0, false);
        }
        m_listed.push_back(Listed{key, std::move(description)});
    }
    if (!m_container) return;

    // row counts the filled slots and index counts the offers, so when a slot cannot be filled,
    // the next offer reuses that slot.
    size_t row = 0;
    for (size_t index = 0; index < m_listed.size(); ++index) {
        Widget* widget = m_container->findChild("free" + std::to_string(row), true);
        if (widget) {
            // The slot is shown before it is filled. If filling fails, it either holds the next
            // offer or is hidden by the loop below.
            widget->setVisibleByCondition(true);
            if (!fillRow(widget, index)) continue;
        } else if (toUpper(bonusMember(m_listed[index].description.get(), "type")) == "CUSTOM") {
            // A custom bonus that cannot be offered takes no slot, found or not.
            std::unique_ptr<BonusHandler> handler(
                FactoryRegistry::create<BonusHandler>(bonusMember(m_listed[index].description.get(), "class")));
            if (!handler) continue;
            handler->init(m_listed[index].description->root());
            if (!handler->isAvailable()) continue;
        }
        // Non-custom offers without a slot still count, so more offers than slots keep the stub
        // hidden and the show button visible.
        ++row;
    }
    // Sent with no sender when nothing could be listed.
    if (row == 0) sendEventByName("bonusscrolllist_empty", nullptr);
    if (Widget* stub = m_container->findChild("stub_image", true)) stub->setVisible(row == 0);
    if (!m_showButtonName.empty() && getParent()) {
        if (Widget* button = getParent()->findChild(m_showButtonName, true)) button->setVisible(row != 0);
    }
    // Slots are hidden from the first unused one onward until a name is not found, so slots
    // numbered after a gap stay as they were.
    for (size_t hidden = row;; ++hidden) {
        Widget* widget = m_container->findChild("free" + std::to_string(hidden), true);
        if (!widget) break;
        widget->setVisibleByCondition(false);
    }
    m_container->fitToChildren(false);
}

bool BonusScrollList::fillRow(Widget* row, size_t index) {
    JsonDocument* description = m_listed[index].description.get();
    const std::string type = toUpper(bonusMember(description, "type"));
    Widget* box = row->findChild("box", true);
    auto* icon = dynamic_cast<YImage*>(row->findChild("free_icon", true));
    // A custom offer gets its reward, texts, icon and box picture from its handler. A missing
    // handler class or an offer that is not available returns false, so the slot is reused.
    if (type == "CUSTOM") {
        std::unique_ptr<BonusHandler> handler(FactoryRegistry::create<BonusHandler>(bonusMember(description, "class")));
        if (!handler) return false;
        handler->init(description->root());
        if (!handler->isAvailable()) return false;
        if (box) CommodityWidget::setupBonusPack(box, handler->reward(false), false);
        setRowText(row, "price", handler->buttonTextKey());
        setRowText(row, "desc", handler->descriptionTextKey());
        if (icon) icon->setTexture(iconImage(handler->kindName()));
        const std::string boxImage = handler->boxImagePath();
        if (!boxImage.empty()) {
            // The same box picture goes into both the "small" and the "big" variant of the row.
            for (const char* variant : {"small", "big"}) {
                Widget* holder = row->findChild(variant, true);
                auto* image = holder ? dynamic_cast<YImage*>(holder->findChild("img_abox", true)) : nullptr;
                if (image) image->setTexture(iconBoxImage(boxImage));
            }
        }
    } else {
        // Other offers take their pack from the catalogue by "id" and their text keys from the
        // upper-cased type: type "video" gives "SHOP_BONUS_BTN_VIDEO".
        const std::shared_ptr<BonusPack> pack = cataloguePack(bonusMember(description, "id"));
        if (box) CommodityWidget::setupBonusPack(box, pack.get(), false);
        setRowText(row, "price", "SHOP_BONUS_BTN_" + type);
        setRowText(row, "desc", "SHOP_BONUS_DESC_" + type);
        if (icon) icon->setTexture(iconImage(type));
    }
    if (auto* button = dynamic_cast<YButton*>(row->findChild("btn", true))) {
        button->setDelegate(this);
        // The button maps to the offer's index in m_listed, which holds until the next clearData.
        m_rowOf[button] = index;
    }
    return true;
}

ScalingImage* BonusScrollList::cachedImage(const std::string& cacheKey, const std::string& path, bool fullPath,
                                           const std::string& fallback) {
    auto found = m_imageCache.find(cacheKey);
    // A cached null is returned too, so a picture that failed is not tried again until clearData.
    if (found != m_imageCache.end()) return found->second.image;
    ImageManager* images = mediaImages();
    Held held;
    if (images) {
        held = Held{path, fullPath, path.empty() ? nullptr : images->acquireImage(path, false, fullPath)};
        // An empty or failed path falls back to the given fallback, loaded as a relative path.
        if (!held.image) held = Held{fallback, false, images->acquireImage(fallback)};
    }
    m_imageCache[cacheKey] = held;
    return held.image;
}

ScalingImage* BonusScrollList::iconImage(const std::string& kind) {
    // Kinds come from downloaded settings: only a plain relative name is
    // looked up as a picture.
    std::string path = getValue("ICON_" + kind, kind);
    if (!MemoryZip::isPlainEntryName(path)) path.clear();
    return cachedImage("ICON_" + kind, path, false, kIconFallback);
}

ScalingImage* BonusScrollList::iconBoxImage(const std::string& path) {
    // A path starting with "/" is loaded as a full path; the "ICONBOX_" prefix keeps box keys
    // apart from icon keys.
    return cachedImage("ICONBOX_" + path, path, !path.empty() && path[0] == '/', kBoxFallback);
}

void BonusScrollList::buttonClicked(YButton* button) {
    if (!button) return;
    if (!m_showButtonName.empty() && button->getName() == m_showButtonName) {
        if (auto* scroll = dynamic_cast<ScrollView*>(m_container)) {
            // The show button scrolls the container back to its first slot, and does nothing when
            // the container is not a ScrollView.
            if (Widget* first = scroll->findChild("free0", false)) scroll->scrollToChild(first);
        }
        return;
    }
    auto found = m_rowOf.find(button);
    if (found == m_rowOf.end()) return;
    const size_t index = found->second;
    JsonDocument* description = m_listed[index].description.get();
    const std::string bonusClass = bonusMember(description, "class");
    const std::string uri = bonusMember(description, "uri");
    // Reported as class_uri, or as the uri alone when there is no class: class "bonus_rate" with
    // uri "store" gives "bonus_rate_store".
    const std::string clicked = bonusClass.empty() ? uri : bonusClass + "_" + uri;
    sendEventByName("event_inapp_offer_click", this, EventParameter::fromText(clicked));
    activateRow(index);
}

void BonusScrollList::openAndWatch(const std::string& uri) {
    openBonusLink(uri);
    watchBonuses();
}

void BonusScrollList::connect(const std::string& network) {
    if (SocialRequestQueue* queue = SocialRequestQueue::instance()) queue->connect(network);
    m_waitingForConnection = true;
}

void BonusScrollList::showPack(const Listed& listed, const char* defaultStat) {
    const std::shared_ptr<BonusPack> pack = cataloguePack(bonusMember(listed.description.get(), "id"));
    if (!pack) return;
    if (pack->stat.empty()) pack->stat = defaultStat;
    if (BonusChecker* checker = BonusChecker::instance())
        checker->showReward(nullptr, pack.get(),
                            "SHOP_BONUS_MESSAGEBOX_" + toUpper(bonusMember(listed.description.get(), "type")), nullptr);
}

void BonusScrollList::activateRow(size_t index) {
    if (index >= m_listed.size()) return;
    // Rows are rebuilt below (the screen is entered again), so the bonus is
    // kept while it is worked on.
    Listed listed{m_listed[index].key, std::make_unique<JsonDocument>(m_listed[index].description->write())};
    JsonDocument* description = listed.description.get();
    const std::string key = listed.key;
    const std::string action = bonusMember(description, "action");
    const std::string uri = bonusMember(description, "uri");
    UiServices* screens = uiServices();
    if (bonusMember(description, "type") == "custom") {
        std::unique_ptr<BonusHandler> handler(FactoryRegistry::create<BonusHandler>(bonusMember(description, "class")));
        if (!handler) return;
        handler->init(description->root());
        // A custom bonus is handed over to its handler entirely, along with its key.
        handler->activate(key);
        return;
    }
    if (action == "checked") {
        // State 1 is set first. If the network is not connected yet, the link is opened only after
        // the success event arrives in onEvent.
        BonusChecker::setBonusState(key, 1, false);
        if (isSocialNetwork(uri) && !isSocialNetworkConnected(uri)) {
            connect(uri);
            return;
        }
        openAndWatch(uri);
        return;
    }
    if (action == "timed") {
        // A timed bonus is marked 2 and the layout is reloaded, which rebuilds the rows, before
        // the reward box is shown.
        BonusChecker::setBonusState(key, 2, true);
        openBonusLink(uri);
        if (screens) screens->changeLayout(screens->currentLayoutName(), std::string());
        showPack(listed, "shop_bonus_timed");
        return;
    }
    // Any other action completes the bonus at once; rebuild later uses the completed state and the
    // "timeout" member to decide when to offer it again.
    if (Config* config = appConfig()) config->setString(key + "_state", "completed");
    openBonusLink(uri);
    if (screens) screens->changeLayout(screens->currentLayoutName(), std::string());
    // A "server" action shows no reward box.
    if (action == "server") return;
    showPack(listed, "shop_bonus_onetime");
}

void BonusScrollList::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Only a box closed with result 1 leads to any action.
    if (!box || box->result != 1) return;
    switch (tag) {
        case kFacebookTag: connect("facebook"); return;
        case kTwitterTag: connect("twitter"); return;
        case kGooglePlusTag: connect("googleplus"); return;
        default: break;
    }
    // Tags from kRowTag upward address offers by index: kRowTag + 2 activates the third offer.
    if (tag >= kRowTag && size_t(tag - kRowTag) < m_listed.size()) activateRow(size_t(tag - kRowTag));
}

bool BonusScrollList::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == event_shop_bonus_update_buttons) {
        rebuild();
        return false;
    }
    const std::string* network = event->parameter.asText();
    // Results count only while a connect from this list is pending and the event carries a text
    // parameter.
    if (!m_waitingForConnection || !network) return false;
    if (event->name == kConnectionSuccess) {
        // The network name itself is opened, and openBonusLink turns it into that network's link.
        if (isSocialNetwork(*network)) openAndWatch(*network);
        m_waitingForConnection = false;
    } else if (event->name == kConnectionFail) {
        const char* text = *network == "facebook"     ? "MESSAGEBOX_FACEBOOK_CONNECT_ERROR"
                           : *network == "twitter"    ? "MESSAGEBOX_TWITTER_CONNECT_ERROR"
                           : *network == "googleplus" ? "MESSAGEBOX_GOOGLEPLUS_CONNECT_ERROR"
                                                      : nullptr;
        // Any other network gets kGooglePlusTag, but its text is null, so a box appears only for
        // the three known names.
        const int32_t tag = *network == "facebook" ? kFacebookTag : *network == "twitter" ? kTwitterTag : kGooglePlusTag;
        BoxServices* boxes = boxServices();
        if (text && boxes) boxes->showMessageBox(this, tag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        // The wait ends on failure too; a retry goes through the box and dialogDidClose, which
        // calls connect again.
        m_waitingForConnection = false;
    }
    return false;
}
