// The seasonal step of this edition's converter: after a restore and once
// per flag.

#include "online/convert/PMSaveConverter.h"

#include "app/online/convert/OldEditionWorld.h"
#include "core/FactoryRegistry.h"

#include <gtest/gtest.h>

namespace {

// SaveConverterCommonTest registers its recording converter under this same name when the program
// starts, so this fixture swaps the creator in and out around each test.
const char kKey[] = "PellixKavrinSaveConverter";

class SeasonalConversion : public ::testing::Test {
protected:
    // Another test of the folder may have its own converter under the key;
    // it gets it back.
    void SetUp() override {
        auto found = FactoryRegistry::creators().find(kKey);
        // A null here means no creator was registered, and TearDown then erases the key instead of
        // restoring it.
        m_before = found == FactoryRegistry::creators().end() ? nullptr : found->second;
        FactoryRegistry::registerClass(kKey, &createFactoryObject<PMSaveConverter>);
    }
    void TearDown() override {
        if (m_before)
            FactoryRegistry::registerClass(kKey, m_before);
        else
            FactoryRegistry::creators().erase(kKey);
    }
    void complete(OldEditionWorld& world, const char* name) {
        // Saved at once, so the completion is in the episode's save as well as in memory when the
        // conversion runs.
        world.game(name).setCompleted(true);
        world.game(name).save();
    }

private:
    FactoryCreator m_before = nullptr;
};

TEST_F(SeasonalConversion, CompletedEpisodesGetTheSeasonalElementsAndGamesOnce) {
    OldEditionWorld world;
    // The first start already sets the flag even with nothing completed, so a plain conversion
    // later is skipped.
    EXPECT_EQ(world.config().getString("convert_xmas_ok"), "1") << "nothing completed at the first start";
    EXPECT_FALSE(world.game("snow").isUnlocked());

    complete(world, "main_game_1");
    complete(world, "main_game_2");
    world.app->convertSaves(false);
    EXPECT_FALSE(world.game("snow").isUnlocked()) << "the flag is set";

    // A restore asks for the step again.
    world.app->convertSaves(true);
    EXPECT_EQ(world.config().getString("convert_xmas_ok"), "1");
    EXPECT_TRUE(world.game("main_game_2").isElementOpened("Snow"));
    EXPECT_TRUE(world.game("main_game_2").isElementOpened("Ice"));
    EXPECT_TRUE(world.game("snow").isUnlocked());
    EXPECT_TRUE(world.game("xmastree").isUnlocked());
    // The new elements reach the save file, not only the game in memory.
    const std::string saved = readFileText(world.path("main_game_2_save.xml"));
    EXPECT_NE(saved.find("Snow"), std::string::npos);
}

TEST_F(SeasonalConversion, NothingHappensUntilTheEpisodesAreCompleted) {
    OldEditionWorld world;
    // With the flag cleared and no episode completed, the step runs, sets the flag back to "1" and
    // grants nothing, so the flag only records that the step ran.
    world.config().setBool("convert_xmas_ok", false);
    world.app->convertSaves(false);
    EXPECT_EQ(world.config().getString("convert_xmas_ok"), "1");
    EXPECT_FALSE(world.game("main_game_2").isElementOpened("Snow"));
    EXPECT_FALSE(world.game("snow").isUnlocked());
}

TEST_F(SeasonalConversion, WithoutTheSeasonalGamesTheFlagStaysUnset) {
    // The scripted edition has no "snow" and no "xmastree".
    ScriptWorld world;
    world.app->convertSaves(true);
    // This passes whether the key is missing or holds any value other than "1".
    EXPECT_FALSE(world.config().hasKey("convert_xmas_ok") && world.config().getString("convert_xmas_ok") == "1");
}

}  // namespace
