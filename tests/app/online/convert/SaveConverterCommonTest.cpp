// The save-version steps over the shipped episodes, saves in a temporary folder.

#include "online/convert/SaveConverterCommon.h"

#include <gtest/gtest.h>

#include "core/FactoryRegistry.h"
#include "app/GameWorld.h"

namespace {

// Records every step it is asked for, then does what the common one does.
class RecordingConverter : public SaveConverterCommon {
public:
    bool convertGame(int saveVersion, const std::string& gameName, Game* game) override
    {
        // Each call is logged as name@version before the common step runs, so the log keeps the
        // order of the calls and the version each one saw.
        log().push_back(gameName + "@" + std::to_string(saveVersion));
        return SaveConverterCommon::convertGame(saveVersion, gameName, game);
    }
    // These two only log and skip the common code, so their tests see just where they fall in the
    // order.
    void convert() override { log().push_back("convert"); }
    void convertExtra() override { log().push_back("convertExtra"); }

    static std::vector<std::string>& log()
    {
        // A function-level static is shared by every instance, including the one the factory
        // creates, so SetUp clears it before each test.
        static std::vector<std::string> entries;
        return entries;
    }
};
// Registered when the program starts, so create("PellixKavrin") below builds this class.
FactoryRegistration s_edition("PellixKavrinSaveConverter", &createFactoryObject<RecordingConverter>);

class SaveConverterCommonTest : public testing::Test {
protected:
    void SetUp() override { RecordingConverter::log().clear(); }
    std::string saveOf(const std::string& name) const { return readFileText(world.savePath(name)); }
    void startMainChain()
    {
        for (const char* name : {"main_game_1", "main_game_2", "main_game_3", "main_game_4"})
            world.started(name);
    }

    GameWorld world;
};

TEST_F(SaveConverterCommonTest, ANewGamesSaveReachesVersionTwoAndCountsAtOnce)
{
    // A save written by a fresh start carries save_version -1, as the next check shows.
    startMainChain();
    ASSERT_NE(saveOf("main_game_1").find("save_version=\"-1\""), std::string::npos);
    Game::Count count;
    ASSERT_EQ(world.getGame("main_game_1")->countElements(count, true, false, false), Game::Count(0, 1));

    RecordingConverter converter;
    convertOpenedElements(converter);

    for (const char* name : {"main_game_1", "main_game_2", "main_game_3", "main_game_4"})
        EXPECT_NE(saveOf(name).find("save_version=\"2\""), std::string::npos) << name;
    // A -1 save takes two calls, at -1 and then at 1, before it reaches 2, and only then does
    // main_game_2 start.
    EXPECT_EQ(RecordingConverter::log()[0], "main_game_1@-1");
    EXPECT_EQ(RecordingConverter::log()[1], "main_game_1@1");
    EXPECT_EQ(RecordingConverter::log()[2], "main_game_2@-1");
    Game* game = world.getGame("main_game_1");
    // The counts go from (0, 1) before the pass to (4, 50) after it.
    EXPECT_EQ(game->countElements(count, true, false, false), Game::Count(4, 50));
    EXPECT_EQ(game->findElement("Water")->initial, 1);

    // Once there, the pass leaves the saves alone.
    const std::string converted = saveOf("main_game_1");
    RecordingConverter::log().clear();
    convertOpenedElements(converter);
    EXPECT_EQ(saveOf("main_game_1"), converted);
    // A second pass makes one call per game, at version 2, so four games give four entries and the
    // saves stay unchanged.
    EXPECT_EQ(RecordingConverter::log().size(), 4u);
}

TEST_F(SaveConverterCommonTest, AnInheritingGameConvertsItsParentFirstAndTakesItsElements)
{
    // main_game_1 now inherits from main_game_2, and only the parent's save holds an element.
    world.list.findPackage("main_game_1")->inheritProgress = "main_game_2";
    writeFileText(world.savePath("main_game_2"),
                         "<Save episode_version=\"1\"><ElementList>"
                         "<Element name=\"Moss\" count=\"1\" discovered=\"1\"/></ElementList></Save>");
    writeFileText(world.savePath("main_game_1"), "<Save episode_version=\"1\"/>");
    world.started("main_game_1");
    world.started("main_game_2");

    RecordingConverter converter;
    convertOpenedElements(converter);

    // Both saves are logged at version 0. main_game_1's first step runs the parent through 0 and 1
    // before main_game_1 goes on at 1, and when the loop reaches main_game_2 it is already at 2.
    const std::vector<std::string> expected = {"main_game_1@0", "main_game_2@0", "main_game_2@1", "main_game_1@1",
                                               "main_game_2@2"};
    EXPECT_EQ(RecordingConverter::log(), expected);
    Game* game = world.getGame("main_game_1");
    EXPECT_TRUE(game->isElementOpened("Moss"));
    // The inherited element arrives with initial 1 and is written to the child's save.
    EXPECT_EQ(game->findElement("Moss")->initial, 1);
    EXPECT_EQ(game->getSaveVersion(), 2);
    EXPECT_NE(saveOf("main_game_1").find("name=\"Moss\""), std::string::npos);
    EXPECT_TRUE(world.getGame("main_game_2")->isElementOpened("Moss"));
}

// Two games inheriting from each other: the test checks only that the pass returns and leaves both
// at version 2.
TEST_F(SaveConverterCommonTest, ALoopOfInheritanceStillEnds)
{
    world.list.findPackage("main_game_1")->inheritProgress = "main_game_2";
    world.list.findPackage("main_game_2")->inheritProgress = "main_game_1";
    world.started("main_game_1");
    world.started("main_game_2");

    RecordingConverter converter;
    convertOpenedElements(converter);

    EXPECT_EQ(world.getGame("main_game_1")->getSaveVersion(), 2);
    EXPECT_EQ(world.getGame("main_game_2")->getSaveVersion(), 2);
}

TEST_F(SaveConverterCommonTest, VersionOneIsReloadedAndVersionTwoIsLeftAlone)
{
    world.started("main_game_3");
    Game* third = world.getGame("main_game_3");
    // One element is opened so the save holds progress that a reload either keeps or loses.
    third->openElement(third->episode()->elements.elements.rbegin()->first, 0, false);
    third->setSaveVersion(1);
    third->save();
    Game* fourth = world.started("main_game_4");
    fourth->setSaveVersion(2);
    fourth->save();
    const std::string untouched = saveOf("main_game_4");
    const size_t heldBefore = third->opened().size();

    RecordingConverter converter;
    convertOpenedElements(converter);

    // Only started games are logged: the version 1 game is converted once, and the version 2 game
    // is looked at without being written.
    EXPECT_EQ(RecordingConverter::log(), (std::vector<std::string>{"main_game_3@1", "main_game_4@2"}));
    EXPECT_NE(saveOf("main_game_3").find("save_version=\"2\""), std::string::npos);
    EXPECT_EQ(third->opened().size(), heldBefore) << "reloaded from its save, nothing reset";
    EXPECT_EQ(saveOf("main_game_4"), untouched);
}

TEST_F(SaveConverterCommonTest, TheEditionsConverterRunsItsStepsInOrder)
{
    // Creation goes by edition id; an edition with no registered converter does not get the
    // recording one.
    EXPECT_NE(dynamic_cast<RecordingConverter*>(SaveConverterCommon::create("PellixKavrin").get()), nullptr);
    EXPECT_EQ(dynamic_cast<RecordingConverter*>(SaveConverterCommon::create("PellixMorv").get()), nullptr);

    world.started("main_game_4");
    runCommonSaveConverter(false);
    // With false, the per-game steps run and then convertExtra, and convert is never called.
    EXPECT_EQ(RecordingConverter::log(),
              (std::vector<std::string>{"main_game_4@-1", "main_game_4@1", "convertExtra"}));

    RecordingConverter::log().clear();
    runCommonSaveConverter(true);
    // With true, convert runs first, the already converted game is logged at 2, and convertExtra
    // still comes last.
    EXPECT_EQ(RecordingConverter::log(), (std::vector<std::string>{"convert", "main_game_4@2", "convertExtra"}));
}

} // namespace
