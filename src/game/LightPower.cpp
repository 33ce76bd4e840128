/*
 * Reads and writes light power through the app settings store, and derives a regeneration period
 * from the divine glow tuning JSON and the progress over the main chain. loadDivineGlowConfig
 * caches that period in a file-level global, which secondsToNextLightStep reuses and
 * regenerateLightPower recomputes on every tick. setLightPower clamps to the maximum, keeps the
 * light_timer time base and sends the change events. Regeneration adds the whole periods elapsed
 * since that base and carries the unspent fraction forward by setting the base back from now.
 */
#include "game/LightPower.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "core/AppServices.h"
#include "game/GameServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "game/GameFlow.h"
#include "utils/ofLog.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {


// Seconds per light point; -1 until computed and while no period exists.
int64_t g_period = -1;
// Set once the no-period warning is logged, so a run of failures logs once; cleared when
// loadDivineGlowConfig next finds a period.
bool g_reportedNoPeriod = false;

Config* lightPowerConfig()
{
    return appConfig();
}

uint32_t readUInt(const char* key)
{
    Config* store = lightPowerConfig();
    // Without a settings store every key reads 0, so light, maximum and step all read 0.
    return store ? store->getUInt(key) : 0;
}

void writeUInt(const char* key, uint32_t value)
{
    if (Config* store = lightPowerConfig())
        store->setUInt(key, value);
}

int64_t lightPowerCurrentTime()
{
    return appNow();
}

// A member of the tuning object: an integer as it stands, a real truncated
// toward zero, any other type 0; the fallback when the member is missing.
int64_t tuningMember(const JsonValue& root, const char* name, int64_t fallback)
{
    JsonValue member = root.child(name);
    if (!member.isValid())
        return fallback;
    switch (member.type()) {
    case JSON_INT:
        return member.asInt();
    case JSON_INT64:
        // A 64-bit member is parsed from its text; strtoll gives 0 for unparsable text and
        // saturates values out of range.
        return std::strtoll(member.toString("0").c_str(), nullptr, 10);
    case JSON_FLOAT: {
        float value = member.asFloat();
        // Non-finite values and those at or beyond about 9.2e18 give 0 rather than an undefined
        // conversion to int64.
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18f)
            return 0;
        return static_cast<int64_t>(value);
    }
    default:
        return 0;
    }
}

// E / P as whole points, with P = 0 refilling at once.
uint32_t wholePeriods(float elapsed, float period)
{
    // A zero period grants the maximum in one tick: with maximum 10 and light 3 the saturated sum
    // 13 reaches setLightPower, which clamps it to 10.
    if (period == 0.0f)
        return getLightPowerMax();
    float periods = elapsed / period;
    // The negated test also sends NaN to the cap; 4294967295.0f rounds to 2^32, so every quotient
    // below it fits uint32.
    if (!(periods < 4294967295.0f))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(periods);
}

uint32_t saturated(uint64_t value)
{
    return value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(value);
}

int64_t noPeriod(const char* reason)
{
    // Clearing the cache as well lets the next secondsToNextLightStep call try again.
    if (!g_reportedNoPeriod)
        logMessage(OF_WARNING, "light power does not regenerate: %s", reason);
    g_reportedNoPeriod = true;
    g_period = -1;
    return g_period;
}

} // namespace

bool isLightLimited()
{
    Device* device = getDevice();
    // Without a device the variant reads as 4, which is unlimited.
    int variant = device ? device->getGameType() : 4;
    return variant == 16 || variant == 32 || variant == 48;
}

uint32_t getLightPower()
{
    return readUInt(isLightLimited() ? ConfigKey::initgame_params_light_power : ConfigKey::lightpower_max_power);
}

uint32_t getLightPowerMax()
{
    return readUInt(ConfigKey::lightpower_max_power);
}

uint32_t getLightType()
{
    return isLightLimited() ? readUInt(ConfigKey::initgame_params_light_type) : 3;
}

uint32_t getLightPowerStep()
{
    if (isLightLimited() && getLightType() == 1)
        return readUInt(ConfigKey::lightpower_inc_by_regular_new);
    return readUInt(ConfigKey::lightpower_inc_by_advanced_new);
}

int getLightPowerPercent()
{
    // Both are cut to their low byte before dividing; light 3 of maximum 8 gives 37 after
    // truncation.
    const uint8_t light = static_cast<uint8_t>(getLightPower());
    const uint8_t maximum = static_cast<uint8_t>(getLightPowerMax());
    if (maximum == 0)
        return 0;
    return static_cast<int>(static_cast<float>(light) * 100.0f / static_cast<float>(maximum));
}

void setLightPower(uint32_t value)
{
    if (!isLightLimited() || value == getLightPower())
        return;
    const uint32_t maximum = getLightPowerMax();
    const uint32_t old = getLightPower();
    if (value > maximum)
        value = maximum;
    // The old base is read before the write so the tests below see the state before this change.
    const uint32_t timeBase = readUInt(ConfigKey::light_timer);
    writeUInt(ConfigKey::initgame_params_light_power, value);
    // The emptied event goes out on every set to 0, before the power-changed event.
    if (value == 0)
        sendEventByName(event_light_power_emptied, nullptr);
    // Reaching the maximum zeroes the base; leaving the maximum, or having no base yet, starts it
    // at now; otherwise a running base is kept so the period in progress is not restarted.
    if (value == maximum)
        writeUInt(ConfigKey::light_timer, 0);
    else if (timeBase == 0 || old == maximum)
        writeUInt(ConfigKey::light_timer, static_cast<uint32_t>(lightPowerCurrentTime()));
    sendEventByName(pentagram_power_changed, nullptr, EventParameter::fromNumber(value));
}

int64_t loadDivineGlowConfig()
{
    Config* store = lightPowerConfig();
    JsonDocument document(store ? store->getString(ConfigKey::divine_glow_config) : std::string());
    const JsonValue root = document.root();
    const uint32_t step = getLightPowerStep();
    if (step == 0)
        return noPeriod("the light step is 0");

    uint64_t base = 0;
    // From four steps up the rate comes from reload_time_after_updatable alone (default 3600, and
    // 0 also means 3600); step 5 then gives 720 s per point.
    if (getLightPower() >= 4 * static_cast<uint64_t>(step)) {
        base = static_cast<uint32_t>(tuningMember(root, "reload_time_after_updatable", 3600));
        if (base == 0)
            base = 3600;
    } else {
        ElementCount counts;
        if (GameFlow* flow = currentGameFlow())
            counts = flow->countElements(std::string(), false);
        const uint32_t total = counts.total;
        const uint32_t opened = counts.opened;
        const uint32_t reloadTime = static_cast<uint32_t>(tuningMember(root, "reload_time", 86000));
        const uint32_t speedStart = static_cast<uint32_t>(tuningMember(root, "reload_speed_start", 150));
        const uint32_t speedEnd = static_cast<uint32_t>(tuningMember(root, "reload_speed_end", 40));
        // Each unopened element weighs speedStart and each opened one speedEnd; total 100, opened
        // 20 and the defaults give 80*150+20*40 = 12800, then 100*86000/12800 = 671 in uint32
        // arithmetic, base 6710, and with step 10 a period of 671 s.
        const uint32_t weight = (total - opened) * speedStart + opened * speedEnd;
        if (weight == 0)
            return noPeriod("the main chain gives no weight to divide by");
        base = 10 * static_cast<uint64_t>(total * reloadTime / weight);
    }
    g_reportedNoPeriod = false;
    // Integer division truncates: base 3600 and step 7 give 514.
    g_period = static_cast<int64_t>(base) / static_cast<int64_t>(step);
    return g_period;
}

int64_t secondsToNextLightStep()
{
    // Recomputed only while no period is cached, so a cached value is used even if light or
    // progress changed since.
    if (g_period < 0)
        loadDivineGlowConfig();
    const int64_t step = getLightPowerStep();
    if (step == 0 || g_period < 0)
        return 0;
    const int64_t light = getLightPower();
    // Points still missing to the next multiple of the step: light 7 and step 5 give 3.
    const int64_t remaining = step - light % step;
    int64_t result = remaining * g_period - lightPowerCurrentTime() + static_cast<int64_t>(readUInt(ConfigKey::light_timer));
    // The time those points take minus the time spent since the base, e.g. 3*100 - 250 = 50; a
    // negative result gets one whole step of periods added.
    if (result < 0)
        result += step * g_period;
    return result;
}

void regenerateLightPower()
{
    const int64_t now = lightPowerCurrentTime();
    const int64_t timeBase = readUInt(ConfigKey::light_timer);
    const uint32_t light = getLightPower();
    const uint64_t threshold = 4 * static_cast<uint64_t>(getLightPowerStep());
    if (timeBase > now)
        return;
    // Recomputed on every tick so the period follows the current light and progress.
    const int64_t periodSeconds = loadDivineGlowConfig();
    if (periodSeconds < 0)
        return;
    const float period = static_cast<float>(periodSeconds);
    const float elapsed = static_cast<float>(now - timeBase);
    const uint32_t points = wholePeriods(elapsed, period);
    if (points == 0)
        return;

    float leftover = 0.0f;
    uint32_t newLight = 0;
    // Applies only with a running base and when these points carry the light from below the
    // threshold to it or past it.
    if (timeBase != 0 && light < threshold && light + static_cast<uint64_t>(points) >= threshold) {
        // The period changes at the threshold: the time up to it is paid at
        // the old rate, the rest at the rate above it.
        const float rest = elapsed - static_cast<float>(threshold - light) * period;
        // Set first because loadDivineGlowConfig reads the current light to pick the rate above
        // the threshold.
        setLightPower(static_cast<uint32_t>(threshold));
        const int64_t slowerSeconds = loadDivineGlowConfig();
        uint32_t morePoints = 0;
        if (slowerSeconds < 0) {
            // Without a period above the threshold nothing more is added and the whole rest is
            // carried over.
            leftover = rest;
        } else {
            const float slower = static_cast<float>(slowerSeconds);
            morePoints = wholePeriods(rest, slower);
            // Continuing with a slower period of 180: one more point and 70 s left over, so the
            // light ends at 21.
            leftover = slower == 0.0f ? rest : rest - std::floor(rest / slower) * slower;
        }
        newLight = saturated(threshold + morePoints);
    } else {
        // Elapsed 450 and period 100 give 4 points and 50 s left over.
        leftover = period == 0.0f ? elapsed : elapsed - std::floor(elapsed / period) * period;
        newLight = saturated(static_cast<uint64_t>(light) + points);
    }
    // Written before setLightPower, which may replace it (with 0 at the maximum, for instance).
    writeUInt(ConfigKey::light_timer, static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(now) - leftover)));
    setLightPower(newLight);
}
