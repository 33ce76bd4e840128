/*
 * Shows at most one of three direct-child shop rows, as named by a setting. The light-power row is
 * swapped for the bonus pack when the light is unlimited or was just bought. After every choice,
 * the enclosing scroll view is asked to measure its content again.
 */
#include "shop/AdditionalControll.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "game/LightPower.h"
#include "shop/LayoutShop.h"

namespace {

constexpr const char* kRows[] = {"add_pentagram_rm", "add_bonuspack_rm", "add_bonuspack"};
// Light that never runs out: nothing more to sell of it.
constexpr uint32_t kUnlimitedLight = 3;

}  // namespace

AdditionalControll::~AdditionalControll() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void AdditionalControll::enter() {
    Widget::enter();
    refresh(false);
    EventManager::instance()->addListener(event_inapp_buy, this);
}

bool AdditionalControll::onEvent(Event* event) {
    if (event && event->name == event_inapp_buy && LayoutShop::purchasedId(*event) == "inapp_pentagram")
        refresh(true);
    return false;
}

void AdditionalControll::refresh(bool force) {
    // All three rows are hidden first, so none shows when the setting names no direct child.
    for (const char* row : kRows)
        if (Widget* child = findChild(row, false)) child->setVisible(false);
    const Config* config = appConfig();
    std::string name = config ? config->getString(ConfigKey::social_net_additional_commodity) : std::string();
    // Only the pentagram row is ever swapped; any other setting value shows the row it names.
    if (name == "add_pentagram_rm" && (force || getLightType() == kUnlimitedLight)) name = "add_bonuspack_rm";
    if (Widget* shown = findChild(name, false)) shown->setVisible(true);
    sendEventByName(event_scrollview_content_changed, this);
}
