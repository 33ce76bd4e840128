/*
 * Holds the light-power boxes and the ad listener behind them. The pentagram box prices refills
 * from config and buys steps of light power for mana. For the ad option it sends a click event,
 * and the process-wide AdGlowListener pays the steps when the matching ad result returns; both
 * keep ad availability current through presence request and response events. The frame-progress
 * box compares opened elements with a perk's configured threshold, and the in-app bonus box picks
 * the best timed bonus pack to decide whether it shows and which variant it draws.
 */
#include "shop/PerkBoxes.h"

#include <algorithm>
#include <cctype>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DurationText.h"
#include "core/EventManager.h"
#include "core/GlobalConstants.h"
#include "game/AdHintListener.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LightPower.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"
#include "shop/ShopServices.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"
#include "ui/UiServices.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

namespace {

constexpr const char* kPresenceRequest = "EVENT_AD_PRESENCE_REQUEST";
constexpr const char* kPresenceResponse = "EVENT_AD_PRESENCE_RESPONSE";
constexpr const char* kPentagramOpen = "event_messagebox_pentagram_open";
constexpr const char* kAdGlowClicked = "event_ad_glow_clicked";
constexpr const char* kAdGlowReturn = "event_ad_glow_return";
constexpr const char* kDisabledState = "disabled";

Config* perkConfig() { return appConfig(); }

Commodity* perkGood(const std::string& name) {
    CommodityManager* goods = shopGoods();
    return goods ? goods->findCommodity(name) : nullptr;
}

void setPerkLabel(Widget* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(root->findChild(name, true))) label->setText(false, text);
}

// Asks the ad service whether a "glow" ad is ready; the answer arrives as kPresenceResponse and is
// read by the pentagram box's onEvent.
void sendPresenceRequest() {
    AdPresence presence;
    presence.name = "glow";
    sendEventByName(kPresenceRequest, nullptr, EventParameter::fromObject(&presence));
}

// An integer member taken as it is, a floating one truncated, any other
// value 0; a missing member keeps the value.
void readSteps(JsonDocument& document, const char* name, int& value) {
    JsonValue member = document.child(name);
    if (!member.isValid()) return;
    if (member.type() == JSON_INT || member.type() == JSON_INT64)
        value = member.asInt();
    else if (member.type() == JSON_FLOAT)
        value = static_cast<int>(member.asFloat());
    else
        value = 0;
}

// An unavailable button gets the "disabled" state, which buttonClicked checks, and loses its press
// effects; an available button gets the empty state back.
void setButtonLook(YButton* button, bool available) {
    if (!button) return;
    button->setState(available ? std::string() : std::string(kDisabledState));
    const uint32_t flags = button->getFlags();
    button->setFlags(available ? flags | YButton::kFlagPressEffects : flags & ~YButton::kFlagPressEffects);
}

uint32_t openedElements() {
    GameFlow* flow = currentGameFlow();
    // Counts the opened elements over the whole flow; without a flow the count is 0.
    return flow ? flow->countElements("", true).opened : 0;
}

} // namespace

// --- MessageBoxPentagram ---

MessageBoxPentagram::MessageBoxPentagram() : YMessageBox(kLayout) {}

MessageBoxPentagram::~MessageBoxPentagram() {
    // The guard lets destruction late in shutdown skip a manager that no longer exists.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void MessageBoxPentagram::readConfig() {
    // The defaults (one ad step, four mana steps for 200 mana) apply whenever the config or a
    // member is missing, because readSteps only overrides members that exist.
    m_adSteps = 1;
    m_manaSteps = 4;
    m_manaPrice = 200;
    if (Config* config = perkConfig()) {
        JsonDocument document(config->getString(ConfigKey::message_box_pentagram_config2));
        readSteps(document, "button_1_glow", m_adSteps);
        // The member names are read exactly as spelled, hyphens included.
        readSteps(document, "button_2-glow", m_manaSteps);
        readSteps(document, "button_2-mana", m_manaPrice);
    }
    Commodity* topLight = perkGood("light3");
    Config* config = perkConfig();
    // The top light's price is the catalogue price of "light3"; without that good or its price
    // key, the field keeps whatever it held.
    if (topLight && config && !topLight->info().price.empty())
        m_topLightPrice = static_cast<int>(config->getUInt(topLight->info().price));
}

void MessageBoxPentagram::updateTexts() {
    // The step is at least 1, so the divisions cannot divide by zero; with power 700, max 1000 and
    // step 100, the title reads "7/10".
    const uint32_t step = std::max<uint32_t>(getLightPowerStep(), 1);
    setPerkLabel(this, "title", std::to_string(getLightPower() / step) + "/" + std::to_string(getLightPowerMax() / step));
    setPerkLabel(this, "button_2_text", std::to_string(m_manaPrice));
    setPerkLabel(this, "button_3_text", std::to_string(m_topLightPrice));
    setPerkLabel(this, "button_1_desc", "+" + std::to_string(m_adSteps));
    setPerkLabel(this, "button_bottom_desc", "+" + std::to_string(m_adSteps));
    setPerkLabel(this, "button_2_desc", "+" + std::to_string(m_manaSteps));
    const int64_t seconds = secondsToNextLightStep();
    // No time text is shown once no further step is due.
    const std::string time = seconds > 0 ? formatDuration(timeFormatKeys(), static_cast<uint64_t>(seconds)) : std::string();
    setPerkLabel(this, "time", time);
    setPerkLabel(this, "button_4_text", time);
}

void MessageBoxPentagram::updateButtons() {
    setButtonLook(m_button1, m_adAvailable);
    setButtonLook(m_buttonBottom, m_adAvailable);
    // While an ad is available, close appears only after one has been requested; with no ad, close
    // is always shown.
    if (m_close) m_close->setVisible(m_adAvailable ? m_adRequested : true);
}

void MessageBoxPentagram::requestAd() { sendPresenceRequest(); }

void MessageBoxPentagram::enter() {
    YMessageBox::enter();
    readConfig();
    updateTexts();
    // Makes sure the listener for returning ads exists, since the ad reward is paid there and not
    // in this box.
    AdGlowListener::instance();
    setButtonDelegate(this, true);
    // m_listening keeps enter from adding the response listener twice; leave clears it.
    if (!m_listening) {
        EventManager::instance()->addListener(kPresenceResponse, this);
        m_listening = true;
    }
    m_button1 = dynamic_cast<YButton*>(findChild("button_1", true));
    m_buttonBottom = dynamic_cast<YButton*>(findChild("button_bottom", true));
    m_close = dynamic_cast<YButton*>(findChild("close", true));
    // Close starts hidden, and updateButtons decides at once whether it shows.
    if (m_close) m_close->setVisible(false);
    updateButtons();
    requestAd();
    const std::vector<std::string> open{"open"};
    // Each opening is reported with the single text "open".
    sendEventByName(kPentagramOpen, this, EventParameter::fromTexts(open));
}

void MessageBoxPentagram::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    m_listening = false;
    YMessageBox::leave();
}

void MessageBoxPentagram::update(double& elapsedMs) {
    YMessageBox::update(elapsedMs);
    updateTexts();
    const uint32_t step = std::max<uint32_t>(getLightPowerStep(), 1);
    // Once the power reaches its last whole step the box closes by itself, for example at 1000 of
    // 1000 with step 100.
    if (getLightPower() / step == getLightPowerMax() / step) dismiss();
    // elapsedMs is in milliseconds, so the ad presence is asked again about once a second and the
    // buttons are redrawn.
    m_secondsToAdRequest -= static_cast<float>(elapsedMs / 1000.0);
    if (m_secondsToAdRequest <= 0.0f) {
        m_secondsToAdRequest = 1.0f;
        requestAd();
        updateButtons();
    }
}

bool MessageBoxPentagram::onEvent(Event* event) {
    if (!event || event->name != kPresenceResponse) return false;
    // Only the availability is stored, and the buttons follow it at once.
    if (const AdPresence* presence = event->parameter.asObject<AdPresence>()) m_adAvailable = presence->present;
    updateButtons();
    return false;
}

void MessageBoxPentagram::buttonClicked(YButton* button) {
    if (!button || isDismissing()) return;
    const std::string name = button->getName();
    std::vector<std::string> list{name};
    if (name == "button_1" || name == "button_bottom") {
        // A disabled ad button does nothing, not even the report at the end.
        if (button->getState() == kDisabledState) return;
        sendEventByName(kPentagramOpen, this, EventParameter::fromTexts(list));
        // The listener is told to expect a return before the click event goes out, so the reward
        // is accepted when the result comes back.
        AdGlowListener::instance()->expectReturn();
        // The text carries the steps to pay, for example "glow:1" with one ad step; AdGlowListener
        // reads the number after the first five characters.
        const std::string glow = "glow:" + std::to_string(m_adSteps);
        sendEventByName(kAdGlowClicked, nullptr, EventParameter::fromText(glow));
        m_adRequested = true;
        updateButtons();
        // The ad path reports its click itself and returns before the common report at the end.
        return;
    }
    if (name == "close") {
        result = kCancel;
        dismiss();
    } else if (name == "button_2" || name == "button_3") {
        const int price = name == "button_2" ? m_manaPrice : m_topLightPrice;
        Commodity* mana = perkGood("mana");
        Config* config = perkConfig();
        const bool unlimited = config && config->getBool(ConfigKey::mana_unlimited_purchased);
        // A negative price counts as 0, and owning unlimited mana lets either button buy without
        // spending.
        if (mana && (mana->count() >= static_cast<uint32_t>(std::max(price, 0)) || unlimited)) {
            if (!unlimited) mana->spend(static_cast<uint32_t>(std::max(price, 0)));
            if (name == "button_2") {
                const uint64_t power = getLightPower() + static_cast<uint64_t>(getLightPowerStep()) *
                                                             static_cast<uint64_t>(std::max(m_manaSteps, 0));
                // Adds m_manaSteps whole steps in 64 bits and caps the result at UINT32_MAX: power
                // 300, step 100 and 4 steps give 700.
                setLightPower(static_cast<uint32_t>(std::min<uint64_t>(power, UINT32_MAX)));
                dismiss();
            } else {
                dismiss();
                // The top light fills the power to its maximum, then the reward box shows one
                // "light3" as the extra pack.
                setLightPower(getLightPowerMax());
                if (BonusChecker* checker = BonusChecker::instance()) {
                    BonusPack extra;
                    extra.name = "light3";
                    if (Commodity* light3 = perkGood("light3")) extra.items.push_back({light3, 1, true});
                    checker->showReward(nullptr, &extra, "SHOP_INAPP_SUCCESS_MESSAGE", nullptr);
                }
            }
        } else {
            // Too little mana turns the choice into a trip to the money shop, recorded in the
            // report as "go_to_ShopMoney".
            list.push_back("go_to_ShopMoney");
            dismiss();
            if (UiServices* screens = uiServices()) screens->changeLayout("ShopMoney");
        }
    } else if (name == "button_4") {
        // A disabled timer button is ignored in the same way as a disabled ad button.
        if (button->getState() == kDisabledState) return;
        dismiss();
    }
    // Reports every button not on the ad path, including close and unknown names, with the button
    // name and any added flag.
    sendEventByName(kPentagramOpen, this, EventParameter::fromTexts(list));
}

void MessageBoxPentagram::dialogDidClose(Dialog* dialog, int32_t) {
    if (dialog == this) delete this;
}

// --- AdGlowListener ---

namespace {
AdGlowListener* g_adGlowListener = nullptr;
}

// Subscribes to the ad return event once, for the whole life of the listener.
AdGlowListener::AdGlowListener() { EventManager::instance()->addListener(kAdGlowReturn, this); }

AdGlowListener* AdGlowListener::instance() {
    // Kept for the process, like every listener of the ad service.
    if (!g_adGlowListener) g_adGlowListener = new AdGlowListener();
    return g_adGlowListener;
}

bool AdGlowListener::exists() { return g_adGlowListener != nullptr; }

bool AdGlowListener::onEvent(Event* event) {
    if (!event || event->name != kAdGlowReturn || !shopServices()) return false;
    const std::string* text = event->parameter.asText();
    // Only the ad the pentagram box asked for pays, once.
    if (m_expected && text && text->size() > 5) {
        m_expected = false;
        // strtol reads the leading digits after the prefix, so "glow:2" gives 2; text with no
        // digits gives 0, which pays nothing but still ends the expectation.
        const long steps = std::strtol(text->c_str() + 5, nullptr, 10);
        if (steps > 0) {
            const uint64_t power = getLightPower() + static_cast<uint64_t>(steps) * getLightPowerStep();
            setLightPower(static_cast<uint32_t>(std::min<uint64_t>(power, UINT32_MAX)));
        }
    } else if (!m_expected) {
        logMessage(OF_WARNING, "AdGlowListener: an ad result nobody asked for pays nothing");
    }
    // Every return asks again for ad presence, so the pentagram buttons learn whether another ad
    // is ready.
    sendPresenceRequest();
    // Returns true for each ad return when shop services exist.
    return true;
}

// --- MessageBoxFrameProgress ---

MessageBoxFrameProgress::MessageBoxFrameProgress(const std::string& perkName)
    : YMessageBox(kLayout), m_perkName(perkName) {}

void MessageBoxFrameProgress::enter() {
    YMessageBox::enter();
    auto* message = dynamic_cast<Label*>(findChild("msg", true));
    const float opened = static_cast<float>(openedElements());
    const char* textKey = nullptr;
    const char* setting = nullptr;
    // Each perk maps to its description key and to the config setting for the number of opened
    // elements it needs; any other perk name gets neither.
    if (m_perkName == "gray") {
        textKey = "STEAM_GRAY_DESC";
        setting = ConfigKey::steam_show_final_enable_after;
    } else if (m_perkName == "dotted") {
        textKey = "STEAM_DOTTED_DESC";
        setting = ConfigKey::steam_dotted_enable_after;
    } else if (m_perkName == "disable_repetitions") {
        textKey = "STEAM_NO_REPEAT_DESC";
        setting = ConfigKey::steam_disable_repetition_enable_after;
    }
    Config* config = perkConfig();
    // No setting or no config means 0 needed, which always shows the finished panel.
    const uint32_t needed = setting && config ? config->getUInt(setting) : 0;
    if (message && textKey) message->setText(true, textKey);
    Widget* panel = nullptr;
    // With 12 opened of 30 needed, the progress panel shows a bar at 0.4 and "12/30"; in this
    // branch needed is above opened, so it is never 0.
    if (opened >= static_cast<float>(needed)) {
        panel = findChild("finish", true);
    } else {
        panel = findChild("in_progress", true);
        if (panel) {
            m_progress = dynamic_cast<ProgressBar*>(panel->findChild("pentagram_progress", true));
            if (m_progress) m_progress->setValue(opened / static_cast<float>(needed));
            setPerkLabel(panel, "pr_label",
                         std::to_string(static_cast<uint32_t>(opened)) + "/" + std::to_string(needed));
        }
    }
    if (!panel) return;
    panel->setVisible(true);
    // Inside the chosen panel, only the child named after the perk is shown.
    if (Widget* perk = panel->findChild(m_perkName, true)) perk->setVisible(true);
}

void MessageBoxFrameProgress::dialogDidClose(Dialog* dialog, int32_t) {
    if (dialog == this) delete this;
}

// --- MessageBoxShowInAppBonus ---

namespace {

// The entry with a timed bonus pack whose key is "inapp" and the highest
// number from 0 to 19.
std::shared_ptr<BonusPack> bestTimedBonusPack() {
    InAppManager* purchases = shopPurchases();
    if (!purchases) return nullptr;
    std::shared_ptr<BonusPack> best;
    int bestNumber = -1;
    for (const StringTriple& entry : purchases->productEntries()) {
        TimedBonus bonus = purchases->timedBonus(entry);
        if (!bonus.bonusPack) continue;
        const std::string& key = entry.second;
        int number = -1;
        // The key must be "inapp" followed by one or two digits, so "inapp7" gives 7, while
        // "inapp" or "inappX" give -1.
        if (key.size() > 5 && key.size() <= 7 && key.compare(0, 5, "inapp") == 0 &&
            std::all_of(key.begin() + 5, key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            number = std::atoi(key.c_str() + 5);
        // Numbers above 19 count as no number.
        if (number > 19) number = -1;
        // The first entry with a timed pack is taken whatever its key; after that, only a numbered
        // key higher than the best so far replaces it, so with "inapp3" then "inapp12" the pack of
        // "inapp12" wins.
        if (!best || (number >= 0 && number > bestNumber)) {
            if (best && number < 0) continue;
            best = bonus.bonusPack;
            bestNumber = number;
        }
    }
    return best;
}

} // namespace

MessageBoxShowInAppBonus::MessageBoxShowInAppBonus(const std::string& layoutPath) : YMessageBox(layoutPath) {}

bool MessageBoxShowInAppBonus::shouldShow() {
    Device* device = getDevice();
    std::string store = device ? device->getStore() : std::string();
    std::transform(store.begin(), store.end(), store.begin(), [](unsigned char c) { return std::tolower(c); });
    // Any store name containing "steam", in any letter case, keeps the box from showing.
    if (store.find("steam") != std::string::npos) return false;
    Config* config = perkConfig();
    if (!config || !config->getBool(ConfigKey::messagebox_inapp_bonus_show)) return false;
    GameFlow* flow = currentGameFlow();
    if (!shopPurchases() || !flow) return false;
    const ProgressSummary progress = flow->getProgressSummary();
    const uint32_t opened = progress.mainOpened;
    // At least 8 main elements must be open, and at least 15 for a pack whose name contains
    // "tarter".
    if (opened <= 7) return false;
    std::shared_ptr<BonusPack> pack = bestTimedBonusPack();
    if (!pack) return false;
    if (pack->name.find("tarter") != std::string::npos && opened < 15) return false;
    // Only a pack that gives mana, gray time or dotted time is worth showing.
    return pack->amountOf("mana") > 0 || pack->amountOf("gray") > 0 || pack->amountOf("dotted") > 0;
}

void MessageBoxShowInAppBonus::enter() {
    YMessageBox::enter();
    std::shared_ptr<BonusPack> pack = bestTimedBonusPack();
    const int mana = pack ? pack->amountOf("mana") : 0;
    const int gray = pack ? pack->amountOf("gray") : 0;
    const int dotted = pack ? pack->amountOf("dotted") : 0;
    // The child to show is named by three flags in the order dotted, gray, mana: dotted 0, gray 2
    // and mana 500 give "011".
    const std::string variant = std::string(dotted > 0 ? "1" : "0") + (gray > 0 ? "1" : "0") + (mana > 0 ? "1" : "0");
    if (Widget* shown = findChild(variant, true)) {
        shown->setVisible(true);
        shown->setVisibleByCondition(true);
        setPerkLabel(shown, "mana_amount", std::to_string(mana));
        setPerkLabel(shown, "mana_amount_shadow", std::to_string(mana));
        // The gray and dotted amounts are shown as hours.
        setPerkLabel(shown, "gray_time", std::to_string(gray) + "h");
        setPerkLabel(shown, "dotted_time", std::to_string(dotted) + "h");
    }
    setButtonDelegate(this, true);
}

void MessageBoxShowInAppBonus::buttonClicked(YButton* button) {
    if (isDismissing()) return;
    YMessageBox::buttonClicked(button);
    dismiss();
    // Every answer but close leads to the money shop, as in the double-mana box.
    if (result != kCancel)
        if (BoxServices* boxes = boxServices()) boxes->getChangeWidgetController().requestChange("ShopMoney");
}
