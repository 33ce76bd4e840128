#pragma once
// The remaining-time text of timers and counters, in the player's language,
// with its blinking colon. The formats are looked up through the published
// text source, so a key without a text is its own format.

#include <cstdint>
#include <string>

// The text keys of the four duration formats, chosen by the largest non-zero
// unit: days, hours, minutes, else seconds.
struct StringQuad {
    StringQuad(const std::string& daysKey, const std::string& hoursKey, const std::string& minutesKey,
               const std::string& secondsKey)
        : days(daysKey), hours(hoursKey), minutes(minutesKey), seconds(secondsKey) {}

    std::string days;
    std::string hours;
    std::string minutes;
    std::string seconds;
};

// Fills "{1}".."{4}" (days, hours, minutes, seconds) of the chosen format and
// wraps its first ":" in colour markup: the colour's red, green and blue, with
// alpha 0xFF on odd seconds and 0 on even ones, so the colon blinks.
std::string formatDuration(const StringQuad& keys, uint64_t seconds, uint32_t colour);
// The same without colour: the colon stays plain.
std::string formatDuration(const StringQuad& keys, uint64_t seconds);
