#include "modes/planet/PlanetTargetSearchEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "modes/planet/PlanetLogic.h"
#include "modes/planet/PlanetWorld.h"
#include "utils/Random15.h"

namespace {

// Every target the engine gives over many seeds: its candidates.
std::set<std::string> targetsOf(PlanetTargetSearchEngine& engine, const std::vector<std::string>& excluded = {}) {
    std::set<std::string> targets;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        srand15(seed);
        targets.insert(engine.findTarget(excluded));
    }
    return targets;
}

// main_game_1 from its start set: steam, mud, lava, dust and energy in one
// step; stone, ash (dust + lava, both of step 1), swamp and tar (adult) in
// two; sand and asphalt (stone + tar) in three; glass in four. dust and
// energy have no planet picture.
TEST(PlanetTargetSearchEngine, ChoosesAmongPlanetElementsFirstReachedWithinTheDepths) {
    const struct {
        int minDepth, maxDepth;
        bool kidsSafe;
        std::set<std::string> targets;
    } cases[] = {
        {2, 3, false, {"ash", "asphalt", "sand", "stone", "swamp", "tar"}},
        {1, 1, false, {"lava", "mud", "steam"}},
        {3, 3, false, {"asphalt", "sand"}},
        {4, 9, false, {"glass"}},
        {0, 0, false, {"air", "earth", "fire", "water"}},
        {0, 1, false, {"air", "earth", "fire", "lava", "mud", "steam", "water"}},
        // Hidden, tar is neither a target nor a source.
        {2, 3, true, {"ash", "sand", "stone", "swamp"}},
        {5, 9, false, {""}},
    };
    for (const auto& c : cases) {
        PlanetWorld world;
        world.settings.setInt(ConfigKey::planet_min_depth, c.minDepth);
        world.settings.setInt(ConfigKey::planet_max_depth, c.maxDepth);
        world.game("main_game_1").setKidsSafe(c.kidsSafe);
        PlanetLogic planet(&world);
        PlanetTargetSearchEngine engine(planet);
        EXPECT_EQ(targetsOf(engine), c.targets) << c.minDepth << ".." << c.maxDepth << (c.kidsSafe ? " kids-safe" : "");
    }
}

TEST(PlanetTargetSearchEngine, ReadsTheDepthsOnceWithTheirDefaults) {
    PlanetWorld world;
    PlanetLogic planet(&world);
    PlanetTargetSearchEngine engine(planet);
    EXPECT_EQ(engine.minDepth(), 2u);
    EXPECT_EQ(engine.maxDepth(), 3u);
    world.settings.setInt(ConfigKey::planet_min_depth, 0);
    EXPECT_EQ(targetsOf(engine), (std::set<std::string>{"ash", "asphalt", "sand", "stone", "swamp", "tar"}));
}

TEST(PlanetTargetSearchEngine, LeavesOutTheExcludedAndAnswersEmptyWithoutCandidates) {
    PlanetWorld world;
    PlanetLogic planet(&world);
    PlanetTargetSearchEngine engine(planet);
    EXPECT_EQ(targetsOf(engine, {"ash", "asphalt", "sand", "stone", "swamp"}), (std::set<std::string>{"tar"}));
    EXPECT_EQ(targetsOf(engine, {"ash", "asphalt", "sand", "stone", "swamp", "tar"}), (std::set<std::string>{""}));
    // Opened, stone and tar are sources from the start: sand and asphalt come
    // one step away, glass (fire + sand) two.
    world.open("main_game_1", {"stone", "tar"});
    EXPECT_EQ(targetsOf(engine), (std::set<std::string>{"ash", "glass", "swamp"}));
}

TEST(PlanetTargetSearchEngine, PicksEveryCandidateAlike) {
    PlanetWorld world;
    PlanetLogic planet(&world);
    PlanetTargetSearchEngine engine(planet);
    srand15(20240601);
    std::map<std::string, int> counts;
    for (int draw = 0; draw < 6000; ++draw) ++counts[engine.findTarget({})];
    ASSERT_EQ(counts.size(), 6u);
    // About 1000 each; 150 is more than four standard deviations.
    for (const auto& entry : counts) EXPECT_NEAR(entry.second, 1000, 150) << entry.first;
}

TEST(PlanetTargetSearchEngine, FallsBackToTheMainGameAndFindsNothingWithoutGames) {
    PlanetWorld world;
    PlanetLogic planet(&world);
    PlanetTargetSearchEngine engine(planet);
    world.current = "no_such_game";
    srand15(7);
    EXPECT_FALSE(engine.findTarget({}).empty());
    EXPECT_EQ(world.current, "main_game_1");

    world.current = "quest_1";
    EXPECT_EQ(engine.findTarget({}), "") << "the quest's treasure has no planet picture";
    EXPECT_EQ(world.current, "quest_1");

    world.games.clear();
    world.current.clear();
    EXPECT_EQ(engine.findTarget({}), "");
}

TEST(DrawBelow, StaysInRangeAndCoversIt) {
    EXPECT_EQ(drawBelow(0), 0u);
    EXPECT_EQ(drawBelow(1), 0u);
    srand15(3);
    for (size_t count : {size_t{2}, size_t{3}, size_t{700}, size_t{32768}, size_t{40000}}) {
        std::set<size_t> seen;
        for (int i = 0; i < 4000; ++i) {
            const size_t value = drawBelow(count);
            ASSERT_LT(value, count);
            seen.insert(value);
        }
        if (count <= 3) { EXPECT_EQ(seen.size(), count); }
        if (count == 40000) { EXPECT_GT(*seen.rbegin(), 32768u) << "beyond 15 bits"; }
    }
}

} // namespace
