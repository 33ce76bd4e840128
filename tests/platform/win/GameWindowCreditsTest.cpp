// The credits and the first quest's teaser in the built game, each on a
// display of its own, driven with xdotool: the main menu's "credits" opens
// the credits, which show a reaction, then a stage, and a click on the
// stage moves on to the next reaction; a player whose first quest is open
// goes from the play menu's quests to that quest, whose teaser plays its
// stages, skips one on a click and leads on to the quest's group screen.
// Screenshots are kept in the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "GameWindowSession.h"
#include "app/FlowWorld.h"
#include "core/BackgroundWriter.h"
#include "game/GameFlow.h"
#include "FirstRun.h"

namespace {

// main_menu.xml: "credits" at 16, 24 (168 x 48). credits.xml: the slide
// show's container at 112, 110 (800 x 470), its title panel at 312, 16.
const char kCreditsButton[] = "271 48";
const char kInsideTheShow[] = "683 400";

// Opens the first quest in the game's model over the shipped data and
// leaves its save in the player's data folder.
bool makeFirstQuestOpen(const std::string& dataFolder) {
    FlowWorld world(4, PK_DATA_DIR);
    GameFlow& flow = world.flow();
    flow.init();
    Game* quest = flow.unlockGame("quest_1", true);
    if (!quest) return false;
    quest->save();
    world.app->getWriter().flush();
    std::error_code error;
    std::filesystem::copy_file(world.path("quest_1_save.xml"), dataFolder + "/quest_1_save.xml",
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace

TEST(GameWindowCredits, TheCreditsShowAReactionThenAStageAndAClickMovesOn) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::vector<int> menuCorner = pictureTexel(screenshot(display, "game_window_credits_menu.png", 320, 20),
                                                     171 + 320, 20);

    click(display, kCreditsButton);
    ASSERT_TRUE(game.waitForLine("screen change to \"Credits\" finished", 30000)) << game.log();
    ASSERT_TRUE(game.waitForLine("credits: item 0 (Reaction) shown", 30000)) << game.log();
    // The credits' title panel stands where the menu shows its backdrop.
    const std::vector<int> creditsCorner =
        pictureTexel(screenshot(display, "game_window_credits_reaction.png", 320, 20), 171 + 320, 20);
    EXPECT_NE(creditsCorner, menuCorner);

    // The reaction lasts a second; the stage then stays until the click.
    ASSERT_TRUE(game.waitForLine("credits: item 1 (credits_stage) shown", 30000)) << game.log();
    screenshot(display, "game_window_credits_stage.png", 512, 400);
    click(display, kInsideTheShow);
    ASSERT_TRUE(game.waitForLine("credits: item 2 (Reaction) shown", 30000)) << game.log();
    screenshot(display, "game_window_credits_next.png", 512, 400);

    ASSERT_TRUE(sendDeleteWindow(display.name(), gameWindow(display)));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

TEST(GameWindowCredits, TheFirstQuestPlaysItsTeaserAClickSkipsAStageAndTheQuestFollows) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    // A first run makes the player's sandbox; the save goes in while no game runs.
    GameProcess setup(kGame, display.name(), "", "", true);
    endAtTheMainMenu(display, setup);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(makeFirstQuestOpen(setup.home() + "/data/PellixKavrin"));

    GameProcess game(kGame, display.name(), "", setup.home(), true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    // play_menu.xml's quests entry; quests_menu.xml's first row's play
    // button at 400, 80 of the pane at 320, 96 (160 x 48).
    click(display, "325 232");
    ASSERT_TRUE(game.waitForLine("play menu: \"QuestsMenu\" shown on the right", 30000)) << game.log();
    click(display, std::to_string(171 + 320 + 20 + 400 + 80) + " " + std::to_string(96 + 80 + 24));

    ASSERT_TRUE(game.waitForLine("screen change to \"Teaser\" finished", 30000)) << game.log();
    ASSERT_TRUE(game.waitForLine("teaser: stage \"TEASER_QUEST_1_STAGE_1\" starts", 30000)) << game.log();
    screenshot(display, "game_window_teaser_first.png", 512, 560);
    click(display, "683 300");
    ASSERT_TRUE(game.waitForLine("teaser: stage \"TEASER_QUEST_1_STAGE_2\" starts", 30000)) << game.log();
    screenshot(display, "game_window_teaser_skipped.png", 512, 560);
    ASSERT_TRUE(game.waitForLine("teaser: stage \"TEASER_QUEST_1_STAGE_4\" starts", 60000)) << game.log();
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 60000)) << game.log();
    screenshot(display, "game_window_teaser_quest.png", 512, 384);

    ASSERT_TRUE(sendDeleteWindow(display.name(), gameWindow(display)));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}
