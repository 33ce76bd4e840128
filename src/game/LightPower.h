#pragma once
// Light power: a budget that reactions spend and that comes back with time.
// It is limited only on the build variants 16, 32 and 48; on every other
// variant it reads as its maximum, costs nothing, never regenerates and no
// value is ever written. The values live in the settings store; the flow
// controller owns the regeneration timer (Pentagram) and the animated
// percentage the light widgets show. Main thread only.

#include <cstdint>

// True on the build variants that limit light power (16, 32, 48).
bool isLightLimited();

// "initgame_params_light_power" on the limited variants, else the maximum.
uint32_t getLightPower();
uint32_t getLightPowerMax();
// "lightpower_inc_by_regular_new" on a limited variant with light type 1,
// else "lightpower_inc_by_advanced_new". Four steps make the threshold above
// which the light comes back more slowly.
uint32_t getLightPowerStep();
// The setting on the limited variants; 3 (no costs) elsewhere.
uint32_t getLightType();
// Light times 100 over the maximum, both as their low byte; 0 while the
// maximum's low byte is 0.
int getLightPowerPercent();

// Stores a new light power (at most the maximum), keeps the regeneration time
// base "light_timer" (0 while the light is full) and sends
// "pentagram_power_changed". Nothing on unlimited variants or when the value
// is the current one.
void setLightPower(uint32_t value);

// Seconds one light point takes to come back, from "divine_glow_config" and
// the progress over the main chain; cached until the next call. -1 when no
// period exists (a step of 0, or no weight to divide by: an empty main chain,
// or every element opened with a zero "reload_speed_end"): the light then
// does not regenerate.
int64_t loadDivineGlowConfig();
// Seconds until the light reaches the next multiple of the step; 0 when it
// does not regenerate. Changes nothing.
int64_t secondsToNextLightStep();
// One regeneration tick: adds the points earned since "light_timer" and
// moves the time base on by whole periods only.
void regenerateLightPower();
