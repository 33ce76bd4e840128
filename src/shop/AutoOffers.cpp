/*
 * Runs the shop's automatic offers in one of two modes read from the configuration. The full mode
 * starts offers from game triggers: opened elements, mana levels, artifacts, episodes and quests.
 * The minimum-price mode starts a super offer when a product is requested to buy. Presets come
 * from a bundled resource keyed by offer id. Each started offer gets a window of start and end
 * seconds, kept in a map that is saved to the documents file after each change. A scheduler tick
 * re-reads the modes and then checks the triggers or settles the shop's rows.
 */
#include "shop/AutoOffers.h"

#include <tinyxml.h>

#include <cstdlib>
#include <functional>

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SchedulerTime.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"
#include "shop/InappTimer.h"
#include "shop/LayoutShop.h"
#include "shop/OfferBoxes.h"
#include "shop/BoxServices.h"
#include "shop/ShopServices.h"
#include "game/GameServices.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

namespace {

// The double-mana box of the low-mana offer sells this product.
const char* const kLowManaProduct = "inapp4";
// The container in the shop screen that is refitted after rows are shown or hidden.
const char* const kShopRows = "scroll_field_left";

// Registered by start and removed only in the destructor.
const char* const kListened[] = {event_artifact_creation, event_step_next_episode, event_game_complete,
                                 event_inapp_buy};

Config* autoOffersConfig() { return appConfig(); }

bool setting(const char* key) {
    Config* store = autoOffersConfig();
    // False without a config.
    return store && store->getBool(key);
}

int64_t now() { return shopNow(); }

InAppManager* autoOffersPurchases() { return shopPurchases(); }

// The money shop when it is the current screen.
Layout* shopScreen() {
    UiServices* screens = uiServices();
    Layout* screen = screens ? screens->currentLayout() : nullptr;
    // Null unless the current layout is the money shop, so row changes only ever reach a shop on
    // screen.
    return screen && screen->getName() == AutoOffers::kShopScreen ? screen : nullptr;
}

// A missing or unknown bonus_type gives -1; the three known names map to 0, 1 and 2 in this order.
int bonusTypeOf(const char* text) {
    const std::string kind = text ? text : "";
    if (kind == "discount") return 0;
    if (kind == "inapp_discount_x2") return 1;
    if (kind == "inapp_mana_x2") return 2;
    return -1;
}

int64_t attributeNumber(const TiXmlElement* element, const char* name) {
    const char* text = element->Attribute(name);
    // A missing attribute, or text without leading digits, gives 0.
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

// Every "Offer" child of the document's root, with its id (empty when
// missing); false when the text is no XML document.
bool forEachOffer(const std::string& text, const std::function<void(const TiXmlElement*, const std::string&)>& visit) {
    TiXmlDocument document;
    const TiXmlElement* root = xmlParseText(&document, text) ? document.FirstChildElement() : nullptr;
    if (!root) return false;
    for (const TiXmlElement* element = root->FirstChildElement("Offer"); element;
         element = element->NextSiblingElement("Offer")) {
        const char* id = element->Attribute("id");
        // Offers without an id all map to the empty key; in the maps, a later repeated id replaces
        // the earlier one.
        visit(element, id ? id : "");
    }
    return true;
}

void refitRows(Layout* screen) {
    // Looks only at direct children of the screen.
    if (Widget* rows = screen->findChild(kShopRows, false)) rows->fitToChildren(false);
}

} // namespace

AutoOffers::~AutoOffers() {
    // Cancelled first, so the scheduler keeps no pointer to this object after destruction.
    if (AppServices* services = appServices()) services->getScheduler().cancel(this);
    m_windows.clear();
    m_presets.clear();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

// --- Start and files ---

void AutoOffers::start() {
    // Rows are settled again on the next tick.
    m_shopRowsSettled = false;
    refreshModes();
    loadPresets();
    loadState();
    if (AppServices* services = appServices()) {
        SchedulerTime& scheduler = services->getScheduler();
        // Guarded, so a second start does not schedule a second tick.
        if (!scheduler.isScheduled(this)) scheduler.schedule(this, kTickSeconds, -1);
    }
    for (const char* name : kListened) EventManager::instance()->addListener(name, this);
}

bool AutoOffers::parsePresets(const std::string& text, std::map<std::string, AutoOfferPreset>& presets) {
    return forEachOffer(text, [&presets](const TiXmlElement* element, const std::string& id) {
        AutoOfferPreset preset;
        // The period is added to the clock unchanged when the offer starts; a period of 0 means
        // the preset never starts.
        preset.period = static_cast<int>(attributeNumber(element, "period"));
        // Any non-zero number counts as repeating.
        preset.repeat = attributeNumber(element, "repeat") != 0;
        const char* product = element->Attribute("inapp_info_id");
        preset.productId = product ? product : "";
        preset.bonusType = bonusTypeOf(element->Attribute("bonus_type"));
        presets[id] = preset;
    });
}

bool AutoOffers::parseWindows(const std::string& text, std::map<std::string, AutoOfferWindow>& windows) {
    return forEachOffer(text, [&windows](const TiXmlElement* element, const std::string& id) {
        windows[id] = {attributeNumber(element, "timeStart"), attributeNumber(element, "timeEnd")};
    });
}

std::string AutoOffers::windowsText(const std::map<std::string, AutoOfferWindow>& windows) {
    TiXmlDocument document;
    auto* root = new TiXmlElement("AutoOffers");
    document.LinkEndChild(root);
    for (const auto& [id, window] : windows) {
        auto* element = new TiXmlElement("Offer");
        element->SetAttribute("id", id);
        // The file keeps 32-bit seconds.
        element->SetAttribute("timeStart", static_cast<int>(window.timeStart));
        element->SetAttribute("timeEnd", static_cast<int>(window.timeEnd));
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    return printer.CStr();
}

void AutoOffers::loadPresets() {
    m_presets.clear();
    AppServices* services = appServices();
    Device* device = getDevice();
    if (!services || !device) return;
    // A set presets path overrides the bundled resource.
    const std::string path = m_presetsPath.empty() ? services->resourcePath(kPresetsFile) : m_presetsPath;
    std::string text;
    if (!device->readResource(path, text)) return;
    // Cleared so that a failed parse leaves no presets and no offer starts.
    if (!parsePresets(text, m_presets)) {
        m_presets.clear();
        logMessage(OF_ERROR, "AutoOffers: %s is not readable; no offer starts", path.c_str());
    }
}

void AutoOffers::loadState() {
    m_windows.clear();
    ShopServices* shop = shopServices();
    if (!shop) return;
    const std::string path = shop->documentsPath(kStateFile);
    std::string text;
    // No saved file means no offer has run yet.
    if (!readSavedDocument(path, text)) return;
    if (!parseWindows(text, m_windows)) {
        m_windows.clear();
        // An unreadable file is set aside and, if that works, replaced by an empty one, so every
        // offer may start again.
        if (setAsideDamagedFile(path, text, "AutoOffers:", "is not readable", "the offers start from nothing"))
            saveState();
    }
}

void AutoOffers::saveState() const {
    if (ShopServices* shop = shopServices()) saveDocument(shop->documentsPath(kStateFile), windowsText(m_windows));
}

// --- Modes and lookups ---

void AutoOffers::refreshModes() {
    Config* store = autoOffersConfig();
    m_enabled = store && isWholeNonZero(store->getString(ConfigKey::auto_offers_enabled));
    // The modes exclude each other: the full mode turns the minimum-price mode off.
    if (m_enabled) {
        m_minPriorEnabled = false;
        return;
    }
    InAppManager* inApps = autoOffersPurchases();
    // The minimum-price mode needs its setting and no starter kit on offer; without a purchase
    // manager, the kit counts as absent.
    m_minPriorEnabled = setting(ConfigKey::auto_offers_minPrior_enabled) && !(inApps && inApps->isStarterKitAvailable());
}

AutoOfferPreset AutoOffers::preset(const std::string& id) const {
    auto found = m_presets.find(id);
    // An unknown id gives a default-built preset.
    return found == m_presets.end() ? AutoOfferPreset() : found->second;
}

bool AutoOffers::isRunning(const AutoOfferWindow& window) const {
    const int64_t time = now();
    // Both ends are inclusive: a window 100..160 runs at 100 and at 160. With both modes off,
    // nothing runs.
    return (m_enabled || m_minPriorEnabled) && window.timeStart <= time && time <= window.timeEnd;
}

bool AutoOffers::doubleManaAllowed() const { return m_enabled && setting(ConfigKey::inapp_mulx2_bonuses_enabled); }

std::string AutoOffers::x2PackName(const std::string& packName) const {
    // Example: pack "p" becomes "x2_p" while doubling is allowed in the full mode, and stays "p"
    // otherwise.
    return doubleManaAllowed() ? "x2_" + packName : packName;
}

std::string AutoOffers::x2ProductKey(const std::string& productId) const {
    return doubleManaAllowed() ? productId + "_x2" : productId;
}

namespace {

bool hasSetting(const std::string& key) {
    Config* store = autoOffersConfig();
    // A setting counts as present when its text is not empty.
    return store && !store->getString(key).empty();
}

} // namespace

int AutoOffers::runningBonusType(const std::string& productId) const {
    if (!m_enabled && !m_minPriorEnabled) return -1;
    for (const auto& [key, window] : m_windows) {
        if (!isRunning(window)) continue;
        const AutoOfferPreset running = preset(key);
        // Gives 2 only when a running offer sells this very product as double mana and the
        // product's x2 setting exists; every other case, a running discount included, gives -1.
        if (running.productId == productId && running.bonusType == 2 &&
            setting(ConfigKey::inapp_mulx2_bonuses_enabled) && hasSetting(x2ProductKey(productId)))
            return 2;
    }
    return -1;
}

int64_t AutoOffers::secondsLeft() const {
    const int64_t time = now();
    int64_t least = 0;
    auto keep = [&least](int64_t value) {
        // A kept value of 0 counts as "none yet". Example: an offer ending this second (0 left)
        // followed by one with 300 left gives 300.
        if (least == 0 || value < least) least = value;
    };
    if (m_enabled) {
        const bool doubling = setting(ConfigKey::inapp_mulx2_bonuses_enabled);
        // In the full mode, with neither bonus setting on, no offer is counted.
        if (!doubling && !setting(ConfigKey::inapp_divx2_bonuses_enabled)) return 0;
        for (const auto& [key, window] : m_windows) {
            if (!isRunning(window)) continue;
            const AutoOfferPreset running = preset(key);
            // Only double-mana offers whose x2 product setting exists are counted here.
            if (running.bonusType == 2 && doubling && hasSetting(x2ProductKey(running.productId)))
                keep(window.timeEnd - time);
        }
        return least;
    }
    if (!m_minPriorEnabled) return 0;
    // Minimum-price windows are keyed by product id. Each window is matched to the first preset
    // that sells that product, and counted only if that preset has a period and no bonus type.
    for (const auto& [key, window] : m_windows) {
        if (!isRunning(window)) continue;
        for (const auto& [id, candidate] : m_presets) {
            if (candidate.productId != key) continue;
            if (candidate.period != 0 && candidate.bonusType == -1) keep(window.timeEnd - time);
            break;
        }
    }
    return least;
}

int64_t AutoOffers::offerEndTime(const std::string& productId) const {
    // Gives 0 outside the minimum-price mode and for a product without a window.
    if (!m_minPriorEnabled || m_enabled) return 0;
    auto found = m_windows.find(productId);
    return found == m_windows.end() ? 0 : found->second.timeEnd;
}

int AutoOffers::shopDiscount(const Commodity& good) const {
    if (!m_enabled) return 0;
    CommodityManager* goods = shopGoods();
    if (!goods) return 0;
    int strongest = 0;
    for (const auto& [key, window] : m_windows) {
        if (!isRunning(window) || preset(key).bonusType != 0) continue;
        std::shared_ptr<BonusPack> pack = goods->findBonusPack(key);
        if (!pack) continue;
        // Example: running discount packs that change the good by -10 and -25 give -25; the result
        // is 0 when none lowers it.
        const int change = pack->amountOf(good.name());
        if (change < strongest) strongest = change;
    }
    return strongest;
}

bool AutoOffers::hasRunningOfferTimer() const { return secondsLeft() > 0 || inAppBonusTimeLeft() > 0; }

// --- Starting offers ---

bool AutoOffers::tryStartOffer(const std::string& id, bool show) {
    const AutoOfferPreset offer = preset(id);
    // A preset without a period, or an unknown id, never starts.
    if (offer.period == 0) return false;
    if (offer.bonusType == 0 && !setting(ConfigKey::auto_shop_discount_bonuses_enabled)) return false;
    if (offer.bonusType == 2 &&
        !(setting(ConfigKey::inapp_mulx2_bonuses_enabled) && hasSetting(x2ProductKey(offer.productId))))
        return false;
    auto found = m_windows.find(id);
    if (found != m_windows.end()) {
        // A non-repeating offer starts at most once, for as long as its window stays in the saved
        // state.
        if (!offer.repeat) return false;
        // A repeating offer starts again once its window has ended; while it
        // runs, its trigger holding on would restart it every tick.
        if (isRunning(found->second)) return false;
    }
    const int64_t time = now();
    // Example: period 3600 at time 1000 gives a window of 1000..4600.
    m_windows[id] = {time, time + offer.period};
    saveState();
    if (show) showOfferBox(id);
    // Types 1 and 2 change store products, so the purchase manager reloads.
    if ((offer.bonusType == 1 || offer.bonusType == 2))
        if (InAppManager* inApps = autoOffersPurchases()) inApps->reload();
    return true;
}

void AutoOffers::checkLowMana() {
    const std::string id = AutoOfferTrigger::auto_offer_lt_100_mp;
    const AutoOfferPreset offer = preset(id);
    if (offer.period == 0) return;
    if (offer.bonusType == 0 && !setting(ConfigKey::auto_shop_discount_bonuses_enabled)) return;
    if (offer.bonusType == 2 && !setting(ConfigKey::inapp_mulx2_bonuses_enabled)) return;
    auto found = m_windows.find(id);
    // The same once-only and no-restart rules as in tryStartOffer.
    if (found != m_windows.end() && (!offer.repeat || isRunning(found->second))) return;
    const int64_t time = now();
    m_windows[id] = {time, time + offer.period};
    saveState();
    // The four follow-up offers start silently alongside, each by tryStartOffer's rules; only the
    // low-mana box is shown.
    for (const char* more : {AutoOfferTrigger::auto_offer_lt_100_mp3, AutoOfferTrigger::auto_offer_lt_100_mp4,
                             AutoOfferTrigger::auto_offer_lt_100_mp5, AutoOfferTrigger::auto_offer_lt_100_mp6})
        tryStartOffer(more, false);
    showOfferBox(id);
}

bool AutoOffers::startSuperOffer(const std::string& productId) {
    if (!m_minPriorEnabled || m_enabled) return false;
    const AutoOfferPreset offer = preset(productId);
    if (offer.period == 0) return false;
    // The window is keyed by the offered product, not by the requested id, so two presets that
    // offer one product share one window.
    if (m_windows.count(offer.productId) && !offer.repeat) return false;
    const int64_t time = now();
    m_windows[offer.productId] = {time, time + offer.period};
    saveState();
    showOfferBox(productId);
    return true;
}

void AutoOffers::showOfferBox(const std::string& id) {
    BoxServices* boxes = boxServices();
    if (!boxes || id.empty()) return;
    YMessageBox* box = nullptr;
    if (m_enabled) {
        // The low-mana offer and every double-mana offer tell of the doubled
        // product; the others only show in the shop.
        if (id != AutoOfferTrigger::auto_offer_lt_100_mp && preset(id).bonusType != 2) return;
        const bool lowMana = id == AutoOfferTrigger::auto_offer_lt_100_mp;
        // The box names the product to show: a fixed one for the low-mana offer, the preset's
        // product for the others.
        box = new MessageBoxX2(MessageBoxX2::kLayout, lowMana ? std::string(kLowManaProduct) : preset(id).productId);
    } else if (m_minPriorEnabled) {
        const AutoOfferPreset offer = preset(id);
        if (offer.period == 0) return;
        // Only a preset with a period gets a box.
        box = new MessageBoxMinP(MessageBoxMinP::kLayout, id, offer.productId);
    } else {
        return;
    }
    logMessage(OF_NOTICE, "AutoOffers: the box of \"%s\" is queued", id.c_str());
    // Its own delegate, so that it deletes itself once closed.
    boxes->fillMessageBox(box, dynamic_cast<DialogDelegate*>(box), 0, std::string(), std::string(), std::string());
}

bool AutoOffers::onBuyRequest(const std::string& productId) {
    // The modes are read fresh, since the config or the starter kit may have changed since the
    // last tick.
    refreshModes();
    if (!m_minPriorEnabled || !startSuperOffer(productId)) return false;
    Layout* screen = shopScreen();
    // Outside the shop the offer has still started; only no row is touched.
    if (!screen) return true;
    const std::string offered = preset(productId).productId;
    if (Widget* row = screen->findChild(offered, true)) {
        // Rows must be settled again so that this row hides once its window ends.
        m_shopRowsSettled = false;
        row->setVisible(true);
        if (auto* timer = dynamic_cast<InappTimer*>(row->findChild("timer", false)))
            timer->setEndTime(offerEndTime(offered));
        refitRows(screen);
        sendEventByName(e_update_inapp_widget, this);
    }
    return true;
}

// --- Timer and events ---

void AutoOffers::settleShopRows() {
    Layout* screen = shopScreen();
    // Settled rows are not walked again until something resets the flag.
    if (!screen || m_shopRowsSettled) return;
    m_shopRowsSettled = true;
    bool hidden = false;
    for (const auto& [key, window] : m_windows) {
        if (isRunning(window)) {
            // A running offer keeps the flag false, so the walk repeats each tick until every
            // window has ended.
            m_shopRowsSettled = false;
            continue;
        }
        // Rows are named by the window key, which in this mode is the product id.
        Widget* row = screen->findChild(key, true);
        if (row && row->isVisible()) {
            row->setVisible(false);
            hidden = true;
        }
    }
    if (hidden) refitRows(screen);
}

void AutoOffers::onTimer(double&) {
    refreshModes();
    if (m_enabled) {
        GameFlow* flow = currentGameFlow();
        // The number of main elements opened; 0 without a flow.
        const uint32_t opened = flow ? flow->getProgressSummary().mainOpened : 0;
        // At 50 opened, both thresholds are tried; tryStartOffer's own checks keep each offer from
        // restarting.
        if (opened >= 32) tryStartOffer(AutoOfferTrigger::auto_offer_gt_32_elements, true);
        if (opened >= 50) tryStartOffer(AutoOfferTrigger::auto_offer_gt_50_elements, true);
        Commodity* mana = shopGoods()->findCommodity("mana");
        if (!mana) return;
        // At 100 mana or below.
        if (mana->count() <= 100) checkLowMana();
        if (mana->count() >= 2500) tryStartOffer(AutoOfferTrigger::auto_offer_gt_2500_mp, true);
        return;
    }
    // Only the minimum-price mode settles rows; with both modes off, the tick does nothing more.
    if (m_minPriorEnabled) settleShopRows();
}

bool AutoOffers::onEvent(Event* event) {
    if (!event) return false;
    refreshModes();
    const std::string& name = event->name;
    if (m_minPriorEnabled && name == event_inapp_buy) {
        const std::string storeId = LayoutShop::purchasedId(*event);
        InAppManager* inApps = autoOffersPurchases();
        const StringTriple* entry = inApps && !storeId.empty() ? inApps->findEntryByStoreId(storeId) : nullptr;
        const StringTriple* sold = entry ? inApps->productForId(entry->second) : nullptr;
        // The purchased product's second field is the key its minimum-price window uses.
        if (sold) {
            auto found = m_windows.find(sold->second);
            const int64_t time = now();
            // Buying the offered product ends its offer.
            if (found != m_windows.end() && found->second.timeEnd > time) {
                // The window is closed at now rather than erased, so a non-repeating offer stays
                // spent.
                found->second.timeEnd = time;
                saveState();
            }
        }
    } else if (m_enabled && name == event_artifact_creation) {
        // The first-artifact offer is tried until its window exists; after that, each artifact
        // tries the follow-up offer.
        tryStartOffer(m_windows.count(AutoOfferTrigger::auto_offer_create_i_artifact)
                          ? AutoOfferTrigger::auto_offer_create_gt_i_artifact
                          : AutoOfferTrigger::auto_offer_create_i_artifact,
                      true);
    } else if (m_enabled && name == event_step_next_episode) {
        tryStartOffer(AutoOfferTrigger::auto_offer_episode_unlock, true);
    } else if (m_enabled && name == event_game_complete) {
        Game* game = event->parameter.asObject<Game>();
        // Only completed quests count; the game arrives as the event's object parameter.
        if (game && game->gameType() == "quest") tryStartOffer(AutoOfferTrigger::auto_offer_quest_completed, true);
    }
    // Never consumed: the achievements and the statistics, listening after
    // this, hear every one of them.
    return false;
}
