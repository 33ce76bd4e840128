#pragma once
// The hint goods, which refill themselves: when one runs empty a recharge
// time is stored beside its quantity, and the first frame at or after that
// time gives one free hint, plays "hint_recharged" and, for "hint1" and
// "hint2", logs a notification. The time lives in the settings store, so a
// recharge due while the game was closed completes on the first frame of the
// next start. Times are the application's clock (unix seconds), stored as
// their low 32 bits. Made by the goods manager from the catalogue; main
// thread only.

#include <cstdint>
#include <string>

#include "shop/CommodityInConfig.h"
#include "shop/HintRecharge.h"

class CommodityHint : public CommodityInConfig, public HintRecharge {
public:
    // The recharge key is the part of the base key after its last "_"
    // followed by "_timeout" ("initgame_params_hint1" -> "hint1_timeout").
    // Recharging is off in the free-to-play kinds of build (game type 16,
    // 32 or 48), which only the kinds that ask for it heed.
    CommodityHint(const std::string& baseKey, const std::string& boughtKey);

    // Any amount but 0 given to an empty, waiting good drops the running
    // recharge before it is added.
    void add(uint32_t amount, bool toBought) override;
    // Emptying the good starts a recharge at once, whatever the build kind.
    void spend(uint32_t amount) override;
    // Always buyable: progress 1, one a purchase.
    int32_t status(float& progress, int32_t& value) override;
    // The recharge step, once a frame: a waiting good with no time stored
    // starts one; a due one gains a free hint and clears the time.
    void update() override;
    // Empty, and recharging is on.
    bool needsRecharge() override;

    // The stored time of the next hint; 0 while none is running.
    int64_t rechargeTime() override;
    // Seconds from emptying to the next hint.
    int64_t rechargeInterval() override;

    const std::string& rechargeKey() const { return m_rechargeKey; }
    bool rechargingEnabled() const { return m_rechargingEnabled; }

protected:
    void storeRechargeTime(int64_t time);

private:
    // The picture of the notification a recharge logs, by the good's name;
    // none leaves the log alone.
    std::string rechargedPicture() const;

    std::string m_rechargeKey;
    bool m_rechargingEnabled;
};

// "hint1": two minutes, whatever the build kind.
class CommodityHint1 : public CommodityHint {
public:
    CommodityHint1();
    bool needsRecharge() override;
    int64_t rechargeInterval() override { return 120; }
};

// "hint2": the setting "commodity_hint2_reload_time"; only this level stops
// in the free-to-play kinds.
class CommodityHint2 : public CommodityHint {
public:
    CommodityHint2();
    int64_t rechargeInterval() override;
};

// "hint3": an hour, whatever the build kind.
class CommodityHint3 : public CommodityHint {
public:
    CommodityHint3();
    bool needsRecharge() override;
    int64_t rechargeInterval() override { return 3600; }
};
