/*
 * Keeps a table of developer actions keyed by 32-bit codes and runs one when a screen reports two
 * number sequences. pack turns each sequence into a code. onKey needs the reference's code to be
 * kTriggerCode, then looks up the entered code. Without PK_DEVELOPER_BUILD the constructor adds
 * nothing, so no lookup succeeds.
 */
#include "app/CheatCodes.h"

#ifdef PK_DEVELOPER_BUILD
#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "menus/MessageBoxDebugCheat.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "shop/Commodity.h"
#endif

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#ifdef PK_DEVELOPER_BUILD
namespace {

constexpr uint32_t kManaGift = 10000;

void giveMana() {
    Application* app = getApplication();
    if (!app) return;
    // The mana is added only when the catalogue has it, but the message box appears either way.
    if (Commodity* mana = app->getCommodityManager()->findCommodity("mana")) mana->add(kManaGift, false);
    app->showMessageBox(nullptr, 0, "+10000", "DISMISS", "");
}

void requestPromos() { PromoManager::instance().requestPromos(); }

void showFullscreenPromo() { FullscreenPromoOperator::instance().showPromo(); }

void showGameOver() {
    if (Application* app = getApplication()) app->handleCommand("layout", {"GameOver", "crossfade"});
}

void toggleAdvancedConfig() {
    Application* app = getApplication();
    if (!app || !app->getConfig()) return;
    Config& config = *app->getConfig();
    // Anything but a whole number (such as "1x") counts as off.
    const std::string value = config.getString(ConfigKey::internal_advanced_configuration);
    // A leading minus is accepted, so "-3" reads as on, while "" and "1x" read as off. The result
    // is flipped and stored back as a bool.
    bool on = !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos &&
              std::strtol(value.c_str(), nullptr, 10) != 0;
    on = !on;
    config.setBool(ConfigKey::internal_advanced_configuration, on);
    app->showMessageBox(nullptr, 0, on ? "enabled" : "disabled", "DISMISS", "");
    if (Networking* networking = app->getNetworking()) networking->requestConfig();
}

void showAdDebug() {
    Event event("event_ad_show_debug", nullptr);
    if (EventManager* events = EventManager::instance()) events->sendEvent(&event);
}

void showDebugBox() {
    Application* app = getApplication();
    if (!app) return;
    auto* box = new MessageBoxDebugCheat("message_box/message_box_debug_cheat.xml");
    app->fillMessageBox(box, box, 0, "", "", "");
}

} // namespace
#endif

CheatCodes::CheatCodes() {
#ifdef PK_DEVELOPER_BUILD
    add(kGiveMana, giveMana);
    add(kRequestPromos, requestPromos);
    add(kShowFullscreenPromo, showFullscreenPromo);
    add(kShowGameOver, showGameOver);
    add(kToggleAdvancedConfig, toggleAdvancedConfig);
    add(kShowAdDebug, showAdDebug);
    add(kShowDebugBox, showDebugBox);
#endif
}

uint32_t CheatCodes::pack(const std::vector<int32_t>& inputs) {
    if (inputs.size() < 4) return 0;
    // Adding 1 before masking keeps a zero input from giving a zero byte, but -1 and 255 both give
    // 0.
    auto byte = [&](size_t i) { return (static_cast<uint32_t>(inputs[i]) + 1u) & 0xFFu; };
    // For {4,1,2,3} the bytes are 5, 4, 3, 2, which gives 0x05040302, the trigger code.
    return byte(0) << 24 | byte(3) << 16 | byte(2) << 8 | byte(1);
}

bool CheatCodes::add(uint32_t code, Action action) {
    if (code == 0 || !action) return false;
    // emplace leaves an existing entry in place, so a code that is already taken returns false and
    // keeps its first action.
    return m_actions.emplace(code, std::move(action)).second;
}

void CheatCodes::onKey(const std::vector<int32_t>& entered, const std::vector<int32_t>& reference) {
    const uint32_t code = pack(entered);
    // Entering the reference sequence itself does nothing, because its code must differ from the
    // trigger.
    if (code == 0 || code == pack(reference) || pack(reference) != kTriggerCode) return;
    auto it = m_actions.find(code);
    if (it == m_actions.end()) return;
    // A copy: an action may change the table.
    Action action = it->second;
    action();
}
