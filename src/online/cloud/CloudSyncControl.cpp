/*
 * Binds whichever of the two cloud buttons the layout holds to this control and keeps the
 * first-use badge in step. enter decides the badge from the config flag and the edition's progress
 * rule. Any press forwards the button's mode to the cloud manager, then hides the badge and clears
 * the flag so it stays hidden on later entries.
 */
#include "online/cloud/CloudSyncControl.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "online/OnlineServices.h"
#include "online/cloud/CloudManager.h"
#include "ui/YImage.h"

// Each listed edition has its own threshold; every other id, including the empty one used without
// a device, shows the badge. Example: PellixCastr with 3 opened shows it, with 2 hides it.
bool cloudBadgeShownFor(const std::string& gameId, uint32_t openedElements) {
    if (gameId == "PellixMorv") return openedElements > 4;
    if (gameId == "PellixCastr") return openedElements > 2;
    if (gameId == "PellixFeldwyn") return openedElements > 5;
    return true;
}

void CloudSyncControl::enter() {
    Widget::enter();
    for (const char* name : {"cloud_steam", "cloud"})
        if (auto* button = dynamic_cast<YButton*>(findChild(name, true))) button->setDelegate(this);
    updateBadge();
}

void CloudSyncControl::updateBadge() {
    auto* badge = dynamic_cast<YImage*>(findChild("badge", true));
    if (!badge) return;
    Config* config = appConfig();
    // Without a config the badge counts as wanted, and only the edition rule decides.
    bool shown = !config || config->getBool(ConfigKey::social_net_cloud_blink);
    if (shown) {
        Device* device = getDevice();
        GameFlow* flow = currentGameFlow();
        // Without a flow the count is 0, which hides the badge on the three listed editions.
        const uint32_t opened = flow ? flow->countElements(std::string(), true).opened : 0;
        shown = cloudBadgeShownFor(device ? device->getGameID() : std::string(), opened);
    }
    badge->setVisible(shown);
}

void CloudSyncControl::buttonClicked(YButton* button) {
    if (!button) return;
    OnlineServices* services = onlineServices();
    if (CloudManager* manager = services ? services->getCloudManager() : nullptr)
        manager->onCloudButton(button->getName() == "cloud_steam" ? CloudManager::kModeSteam
                                                                  : CloudManager::kModeTable);
    if (auto* badge = dynamic_cast<YImage*>(findChild("badge", true))) badge->setVisible(false);
    if (Config* config = appConfig()) config->setBool(ConfigKey::social_net_cloud_blink, false);
}
