#pragma once
// A time-limited good: both stored parts are expiry times (unix seconds, 32
// bits) and the good is active until the later of the two. Nothing runs per
// frame: every question reads the system clock afresh. The frame perks and
// the luck are its kinds, each with its own settings keys; the permanent
// no-repetition perk, which shares a pair of keys with the timed one, is
// CommodityDisableRepetitions.

#include <cstdint>
#include <functional>
#include <string>

#include "shop/CommodityInConfig.h"

// Unix seconds as a perk reads them; tests hand a perk their own.
using PerkClock = std::function<int64_t()>;
// The system clock's unix seconds.
int64_t systemUnixTime();

class CommodityFrame : public CommodityInConfig {
public:
    CommodityFrame(const std::string& baseKey, const std::string& boughtKey, PerkClock clock = systemUnixTime);

    // The later of the two stored expiry times.
    uint32_t expiryTime();
    // 1 while now has not passed the expiry (at the expiry itself too), else
    // 0; an expiry of 0 is never active.
    uint32_t count() override;
    // Adds hours from the current expiry while active, else from now; only
    // the selected part is written. A time past the largest 32-bit value
    // stays at it, so a long perk never wraps round into the past.
    void add(uint32_t hours, bool toBought) override;
    // Any amount but 0 ends the good.
    void spend(uint32_t amount) override;
    // Active: 2, progress and value untouched; else 0 with one purchase
    // worth 24 hours.
    int32_t status(float& progress, int32_t& value) override;

    void setClock(PerkClock clock) { m_clock = std::move(clock); }

protected:
    int64_t now() const { return m_clock ? m_clock() : systemUnixTime(); }

private:
    PerkClock m_clock;
};

// "dotted": the frame that marks elements with no pair left to make.
class CommodityFrameDotted : public CommodityFrame {
public:
    CommodityFrameDotted() : CommodityFrame("initgame_params_nonpaired", "initgame_params_nonpaired_buy") {}
};

// "gray": the frame that marks final elements.
class CommodityFrameGray : public CommodityFrame {
public:
    CommodityFrameGray() : CommodityFrame("initgame_params_final", "initgame_params_final_buy") {}
};

// "disable_repetitions_frame": the timed form of the no-repetition perk, in
// the keys the permanent one reads too.
class CommodityDisableRepetitionsFrame : public CommodityFrame {
public:
    CommodityDisableRepetitionsFrame()
        : CommodityFrame("initgame_params_disable_repetitions", "initgame_params_disable_repetitions_buy") {}
};

// "luck": the slot machine's luck, sold by two hours.
class CommodityLuck : public CommodityFrame {
public:
    CommodityLuck() : CommodityFrame("initgame_params_luck", "initgame_params_luck_buy") {}
    // Active: 2 with progress 1 and value 1; else 0 with one purchase worth
    // two hours.
    int32_t status(float& progress, int32_t& value) override;
};
