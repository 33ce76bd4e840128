/*
 * Turns a count of seconds into localized remaining-time text. It splits the seconds into units,
 * picks one of four format keys by the largest non-zero unit and fills that format's placeholders.
 * Both overloads share one helper; a null colour pointer leaves the colon plain.
 */
#include "core/DurationText.h"

#include <cstdio>

#include "core/TextSource.h"
#include "utils/Placeholders.h"

namespace {

std::string formatDurationIn(const StringQuad& keys, uint64_t seconds, const uint32_t* colour)
{
    uint64_t days = seconds / 86400;
    uint64_t rest = seconds % 86400;
    uint64_t hours = rest / 3600;
    rest %= 3600;
    uint64_t minutes = rest / 60;
    uint64_t secs = rest % 60;

    // 3725 seconds is 0 days, 1 hour, 2 minutes and 5 seconds, so the hours key is chosen; 0
    // seconds falls through to the seconds key.
    const std::string& key = days > 0 ? keys.days : hours > 0 ? keys.hours : minutes > 0 ? keys.minutes : keys.seconds;
    const std::string format = lookupText(key);

    // Days can pass 32 bits only for absurd inputs; write them whole.
    std::string result = formatPlaceholders(
        format, {std::to_string(days), std::to_string(hours), std::to_string(minutes), std::to_string(secs)});

    size_t colon = colour ? result.find(':') : std::string::npos;
    if (colon != std::string::npos) {
        // Odd seconds give alpha 0xFF and even seconds give 0, so the colon alternates between
        // successive seconds.
        uint32_t argb = (*colour & 0x00FFFFFFu) | (secs % 2 == 1 ? 0xFF000000u : 0u);
        char marker[32];
        snprintf(marker, sizeof marker, "{{color=%08x}}", static_cast<unsigned>(argb));
        // Only the first ":" is wrapped, and a text without a colon is returned unchanged.
        result.replace(colon, 1, std::string(marker) + ":{{/color}}");
    }
    return result;
}

} // namespace

std::string formatDuration(const StringQuad& keys, uint64_t seconds, uint32_t colour)
{
    return formatDurationIn(keys, seconds, &colour);
}

std::string formatDuration(const StringQuad& keys, uint64_t seconds)
{
    return formatDurationIn(keys, seconds, nullptr);
}
