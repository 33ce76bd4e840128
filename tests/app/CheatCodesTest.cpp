#include "app/CheatCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(CheatCodes, PacksTheFirstFourInputsAsTheirBytes) {
    const struct {
        std::vector<int32_t> inputs;
        uint32_t code;
    } cases[] = {
        {{}, 0},
        {{1, 2, 3}, 0},                     // three inputs are no code
        {{4, 1, 2, 3}, CheatCodes::kTriggerCode},
        {{3, 2, 5, 1}, CheatCodes::kGiveMana},
        {{3, 2, 5, 1, 9, 9}, CheatCodes::kGiveMana},  // later inputs ignored
        {{0, 0, 0, 0}, 0x01010101u},
        {{255, 0, 0, 0}, 0x00010101u},       // 255 + 1 cut to 8 bits
        {{-1, -1, -1, -1}, 0},
        {{256, 1, 1, 1}, 0x01020202u},
    };
    for (const auto& c : cases) EXPECT_EQ(CheatCodes::pack(c.inputs), c.code) << ::testing::PrintToString(c.inputs);
}

// A table of the test's own actions: onKey runs one only for an entered code
// that is in the table, not 0 and not the reference's, with a reference that
// packs to the trigger.
TEST(CheatCodes, RunsAnActionOnlyForATableCodeBehindTheTrigger) {
    CheatCodes codes;
    const size_t shipped = codes.size();
    int runs = 0;
    const uint32_t code = CheatCodes::pack({7, 7, 7, 7});
    EXPECT_TRUE(codes.add(code, [&] { ++runs; }));
    EXPECT_FALSE(codes.add(code, [&] { runs += 100; })) << "an existing entry stays";
    EXPECT_FALSE(codes.add(0, [&] { runs += 100; }));
    EXPECT_FALSE(codes.add(0x11111111u, nullptr));
    EXPECT_EQ(codes.size(), shipped + 1);

    const std::vector<int32_t> trigger{4, 1, 2, 3};
    const struct {
        std::vector<int32_t> entered, reference;
        int runs;
    } cases[] = {
        {{7, 7, 7, 7}, trigger, 1},
        {{7, 7, 7}, trigger, 0},             // too short
        {{7, 7, 7, 7}, {4, 1, 2}, 0},        // reference too short
        {{7, 7, 7, 7}, {1, 4, 2, 3}, 0},     // reference is not the trigger
        {{8, 8, 8, 8}, trigger, 0},          // not in the table
        {trigger, trigger, 0},               // equal to the reference
        {{7, 7, 7, 7, 1}, {4, 1, 2, 3, 9}, 1},
    };
    for (const auto& c : cases) {
        runs = 0;
        codes.onKey(c.entered, c.reference);
        EXPECT_EQ(runs, c.runs) << ::testing::PrintToString(c.entered) << " / "
                                << ::testing::PrintToString(c.reference);
    }
}

#ifndef PK_DEVELOPER_BUILD
// A player's build carries none of the developer actions.
TEST(CheatCodes, APlayersBuildHasAnEmptyTable) {
    CheatCodes codes;
    EXPECT_EQ(codes.size(), 0u);
    for (uint32_t code : {CheatCodes::kGiveMana, CheatCodes::kRequestPromos, CheatCodes::kShowFullscreenPromo,
                          CheatCodes::kShowGameOver, CheatCodes::kToggleAdvancedConfig, CheatCodes::kShowAdDebug,
                          CheatCodes::kShowDebugBox})
        EXPECT_FALSE(codes.has(code));
}
#endif

} // namespace
