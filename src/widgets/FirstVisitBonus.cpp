/*
 * Grants a catalogue bonus pack once, on the first entry of its screen. enter checks the
 * properties, the store, the settings flag and the pack, then hands the pack to the reward
 * presenter and only afterwards sets the flag, so a later entry finds it set and stops.
 */
#include "widgets/FirstVisitBonus.h"

#include <memory>
#include <string>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "utils/ofLog.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "utils/StringUtils.h"

void FirstVisitBonus::enter() {
    Widget::enter();
    if (!has("cfg_id") || !has("pack_id")) return;
    Device* device = getDevice();
    // The store name is lower-cased first, so "steam" in any capitalisation skips the grant; a
    // missing device skips it too.
    if (!device || toLower(device->getStore()).find("steam") != std::string::npos) return;
    Config* config = appConfig();
    if (!config) return;
    const std::string settingKey = getValue("cfg_id", "");
    // A set flag means the pack was handed out on an earlier entry.
    if (config->getBool(settingKey)) return;

    const std::string packName = getValue("pack_id", "");
    CommodityManager* goods = shopGoods();
    const std::shared_ptr<BonusPack> pack = goods ? goods->findBonusPack(packName) : nullptr;
    // Left unset, so the bonus comes once the catalogue has the pack.
    if (!pack) {
        logMessage(OF_WARNING, "FirstVisitBonus %s: the catalogue has no bonus pack \"%s\"", getPath().c_str(),
                   packName.c_str());
        return;
    }
    // Without a presenter the flag also stays unset, so the next enter tries again.
    BonusChecker* checker = BonusChecker::instance();
    if (!checker) {
        logMessage(OF_WARNING, "FirstVisitBonus %s: no reward presenter yet", getPath().c_str());
        return;
    }
    if (pack->stat.empty()) pack->stat = kStatistic;
    checker->showReward(nullptr, pack.get(), getValue("desc", ""), nullptr);
    // Set only after the hand-over, so each early return above leaves the grant due.
    config->setBool(settingKey, true);
}
