/*
 * Checks that formatDuration picks one of four format texts by the largest unit the duration
 * reaches, and fills {1} to {4} with days, hours, minutes and seconds. It also checks the blinking
 * first colon and where the formats come from. With no text source published, each key is used as
 * the format itself. Once a FixedTexts is published, keys are looked up in it.
 */
#include "core/DurationText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/FixedTexts.h"

namespace {

TEST(DurationText, PicksTheFormatOfTheLargestUnit)
{
    const StringQuad keys("D {1} {2} {3} {4}", "H {1} {2} {3} {4}", "M {1} {2} {3} {4}", "S {1} {2} {3} {4}");
    struct Case {
        uint64_t seconds;
        const char* text;
    };
    // Example: 86400 + 3600 + 60 + 1 is one of each unit, so the day format gets "1 1 1 1". The
    // last case needs days held in 64 bits.
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, "D 1 1 1 1"},
        {86400, "D 1 0 0 0"},
        {3600 * 23 + 59 * 60 + 59, "H 0 23 59 59"},
        {60, "M 0 0 1 0"},
        {59, "S 0 0 0 59"},
        {0, "S 0 0 0 0"},
        {uint64_t(86400) * 5000000000ull + 7, "D 5000000000 0 0 7"},
    };
    // The first two tests depend on this: with no source, the keys themselves are the formats.
    ASSERT_EQ(textSource(), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(formatDuration(keys, c.seconds, 0xFFFFFF), c.text) << c.seconds;
}

TEST(DurationText, BlinksItsFirstColonOnOddSeconds)
{
    const StringQuad keys("{1}:{2}", "{2}:{3}:{4}", "{3}:{4}", "{4}");
    const uint32_t white = 0x00FFFFFF;
    // On odd seconds the colon's alpha becomes ff, and on even seconds it becomes 00, whatever
    // alpha the colour had. The other three bytes are written as six hex digits.
    EXPECT_EQ(formatDuration(keys, 61, white), "1{{color=ffffffff}}:{{/color}}1");
    EXPECT_EQ(formatDuration(keys, 62, white), "1{{color=00ffffff}}:{{/color}}2");
    // Only red, green and blue of the colour are used; later colons stay plain.
    EXPECT_EQ(formatDuration(keys, 3661, 0x80123456), "1{{color=ff123456}}:{{/color}}1:1");
    EXPECT_EQ(formatDuration(keys, 3662, 0xFF0000AB), "1{{color=000000ab}}:{{/color}}1:2");
    // Without a colour the colon stays plain.
    EXPECT_EQ(formatDuration(keys, 3661), "1:1:1");
    EXPECT_EQ(formatDuration(keys, 5, white), "5");
}

TEST(DurationText, FormatsComeFromThePublishedTexts)
{
    FixedTexts texts(std::map<std::string, std::string>{{"FORMAT_TIME_MINUTES_SECONDS", "{3} min {4} s"}});
    const StringQuad keys("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES", "FORMAT_TIME_MINUTES_SECONDS",
                          "FORMAT_TIME_SECONDS");
    EXPECT_EQ(formatDuration(keys, 125, 0), "2 min 5 s");
    // A key without a text is its own format.
    EXPECT_EQ(formatDuration(keys, 7, 0), "FORMAT_TIME_SECONDS");
}

} // namespace
