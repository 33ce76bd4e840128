/*
 * Makes hints that refill one at a time while empty. spend stores a due time under a key of each
 * hint's own, and update, run every frame, adds one free hint once that time has passed, then
 * plays a sound and posts a notification. A due time of 0 means that none is scheduled.
 */
#include "shop/CommodityHint.h"

#include <memory>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "game/NotificationInfo.h"
#include "game/GameServices.h"
#include "game/NotificationMng.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "shop/ShopServices.h"

namespace {

const char kRechargedSound[] = "hint_recharged";
const char kRechargedText[] = "HINT_RECHARGED";

std::string rechargeKeyOf(const std::string& baseKey) {
    const size_t cut = baseKey.rfind('_');
    // "initgame_params_hint1" gives "hint1_timeout"; a key without an underscore is kept whole
    // before "_timeout".
    return (cut == std::string::npos ? baseKey : baseKey.substr(cut + 1)) + "_timeout";
}

// The free-to-play kinds of build have no recharging hints.
bool rechargingInThisBuild() {
    Device* device = getDevice();
    if (!device) return true;
    const int type = device->getGameType();
    // Game types 16, 32 and 48 turn recharging off; without a device it stays on.
    return type != 16 && type != 32 && type != 48;
}

int64_t commodityHintApplicationNow() { return shopNow(); }

}  // namespace

CommodityHint::CommodityHint(const std::string& baseKey, const std::string& boughtKey)
    : CommodityInConfig(baseKey, boughtKey),
      m_rechargeKey(rechargeKeyOf(baseKey)),
      m_rechargingEnabled(rechargingInThisBuild()) {}

void CommodityHint::storeRechargeTime(int64_t time) { write(m_rechargeKey, static_cast<uint32_t>(time)); }

int64_t CommodityHint::rechargeTime() { return read(m_rechargeKey); }

int64_t CommodityHint::rechargeInterval() { return 60; }

std::string CommodityHint::rechargedPicture() const {
    if (name() == "hint1") return "/hint/hint_1_recharged.png";
    if (name() == "hint2") return "/hint/hint_2_recharged.png";
    return std::string();
}

bool CommodityHint::needsRecharge() { return count() == 0 && m_rechargingEnabled; }

void CommodityHint::add(uint32_t amount, bool toBought) {
    // A grant to an empty recharging hint clears its due time, so no stale due time is left in the
    // settings.
    if (amount != 0 && needsRecharge()) storeRechargeTime(0);
    CommodityInConfig::add(amount, toBought);
}

void CommodityHint::spend(uint32_t amount) {
    CommodityInConfig::spend(amount);
    if (count() == 0) storeRechargeTime(commodityHintApplicationNow() + rechargeInterval());
}

int32_t CommodityHint::status(float& progress, int32_t& value) {
    progress = 1.0f;
    value = 1;
    return 0;
}

void CommodityHint::update() {
    if (!needsRecharge()) return;
    const int64_t now = commodityHintApplicationNow();
    const int64_t due = rechargeTime();
    // An empty hint with no due time, as in fresh settings, is given one now.
    if (due == 0) {
        storeRechargeTime(now + rechargeInterval());
        return;
    }
    if (due > now) return;

    // The base add is called directly, and the due time is cleared here. With an interval of 60, a
    // spend at 1000 sets 1060, and the update at 1060 adds the hint.
    CommodityInConfig::add(1, false);
    storeRechargeTime(0);
    MediaServices* media = mediaServices();
    // Without media services neither the sound nor the notification is produced; the notification
    // also needs a picture, which only hint1 and hint2 have.
    if (!media) return;
    media->getSoundLoader().playIfEnabled(kRechargedSound);
    const std::string picture = rechargedPicture();
    GameServices* game = gameServices();
    NotificationMng* log = game ? game->getNotificationMng() : nullptr;
    if (!picture.empty() && log)
        log->addNotification(std::make_unique<NotificationInfo>(kRechargedText, picture, std::string(), std::string()));
}

CommodityHint1::CommodityHint1() : CommodityHint("initgame_params_hint1", "initgame_params_hint1_buy") {}

bool CommodityHint1::needsRecharge() { return count() == 0; }

CommodityHint2::CommodityHint2() : CommodityHint("initgame_params_hint2", "initgame_params_hint2_buy") {}

int64_t CommodityHint2::rechargeInterval() {
    const Config* store = config();
    // Without settings the interval is 0, so an emptied hint2 is refilled on the next update.
    return store ? store->getUInt(ConfigKey::commodity_hint2_reload_time) : 0;
}

CommodityHint3::CommodityHint3() : CommodityHint("initgame_params_hint3", "initgame_params_hint3_buy") {}

bool CommodityHint3::needsRecharge() { return count() == 0; }
