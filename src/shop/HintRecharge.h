#pragma once
// What the hint widgets read of a hint good that recharges over time: when
// the next hint arrives and how long a recharge takes. Recharging hint goods
// implement it beside Commodity; the widgets ask any good for it and show no
// timer for a good without it.

#include <cstdint>

class HintRecharge {
public:
    virtual ~HintRecharge() = default;
    // Seconds since 1970 at which the next hint arrives.
    virtual int64_t rechargeTime() = 0;
    // Seconds between two recharges; 0 is possible.
    virtual int64_t rechargeInterval() = 0;
};
