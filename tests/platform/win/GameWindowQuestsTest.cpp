// A quest played to its end in the built game, on a display of its own: a
// player one reaction short of the end of "quest_1" goes from the main menu
// through the play menu's quests entry to the quest, makes the last
// reaction, sees its result, then the quest's closing teaser, comes back to
// the quest with its next-episode button in place of the hints, and that
// button leads back to the quests menu, where the quest is marked done. The player's save is made
// beforehand by the game's own model, headless, over the shipped data.
// Screenshots are kept in the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "GameWindowSession.h"
#include "QuestSave.h"
#include "FirstRun.h"

namespace {

const std::string kImages = std::string(PK_DATA_DIR) + "/resolution/1024x768/";
const std::string kDoneMark = kImages + "play_menu/dot_on.png";

// From the main menu through the play menu's quests entry into "quest_1",
// then the pair's groups opened on the two panes and the first element
// dragged onto the second; mark is the console's length before the drag.
void playThePair(const PrivateDisplay& display, GameProcess& game, const quest::LastPair& last,
                 const std::string& shot, size_t& mark) {
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    click(display, "325 232");  // play_menu.xml's quests entry (24, 196, 260 x 72)
    ASSERT_TRUE(game.waitForLine("play menu: \"QuestsMenu\" shown on the right", 30000)) << game.log();
    // quests_menu.xml in the pane at 320, 96: the first row at 20, 80 with
    // its play button at 400 (160 x 48).
    click(display, std::to_string(171 + 320 + 20 + 400 + 80) + " " + std::to_string(96 + 80 + 24));
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 30000)) << game.log();

    Arranged leftGrid, rightGrid, left, right;
    if (last.firstGroup == last.secondGroup) {
        openGroupOnBothPanes(display, game, 0, last.firstGroup, leftGrid, rightGrid, left, right);
        if (::testing::Test::HasFatalFailure()) return;
    } else {
        size_t from = 0;
        ASSERT_TRUE(waitForPanes(game, from,
                                 [&](const Arranged& l, const Arranged& r) {
                                     return l.groups.count(last.firstGroup) && r.groups.count(last.secondGroup);
                                 },
                                 leftGrid, rightGrid))
            << game.log();
        from = game.log().size();
        click(display, centre(leftGrid.groups[last.firstGroup]));
        click(display, centre(rightGrid.groups[last.secondGroup]));
        ASSERT_TRUE(waitForPanes(game, from,
                                 [&](const Arranged& l, const Arranged& r) {
                                     return l.elements.count(last.first) && r.elements.count(last.second);
                                 },
                                 left, right))
            << game.log().substr(from);
    }
    ASSERT_TRUE(left.elements.count(last.first) && right.elements.count(last.second))
        << last.first << " + " << last.second << "\n" << game.log();
    screenshot(display, shot, 100, 200);
    mark = game.log().size();
    dragCentreToCentre(display, left.elements[last.first], right.elements[last.second]);
}

// The game's clock of the first line of its console at or after `from`
// that holds the text (milliseconds of the day); -1 when there is none.
long long lineTime(const std::string& log, const std::string& text, size_t from) {
    const size_t at = log.find(text, from);
    if (at == std::string::npos) return -1;
    const size_t begin = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    int hours = 0, minutes = 0, seconds = 0, millis = 0;
    if (std::sscanf(log.c_str() + begin, "%*d-%*d-%*d %d:%d:%d.%d", &hours, &minutes, &seconds, &millis) != 4)
        return -1;
    return ((hours * 60LL + minutes) * 60LL + seconds) * 1000LL + millis;
}

}  // namespace

TEST(GameWindowQuests, TheLastReactionShowsItsResultThenNextEpisodeLeadsBackToTheQuestsMarkedDone) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess setup(kGame, display.name(), "", "", true);
    endAtTheMainMenu(display, setup);
    if (HasFatalFailure()) return;
    quest::LastPair last;
    ASSERT_TRUE(quest::writeSaveOneReactionShort(setup.home() + "/data/PellixKavrin", last));
    SCOPED_TRACE("the last pair: " + last.first + " (" + last.firstGroup + ") + " + last.second + " (" +
                 last.secondGroup + ")");

    GameProcess game(kGame, display.name(), "", setup.home(), true);
    size_t mark = 0;
    playThePair(display, game, last, "game_window_quest_last_pair.png", mark);
    if (HasFatalFailure()) return;

    // The completing reaction's result first, then the quest again.
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) << game.log().substr(mark);
    // Kept once the screen has faded in (its button row at 112, 660, 800 x 64).
    settledScreenshot(display, "game_window_quest_last_result.png", 171 + 112, 660, 800, 64);
    EXPECT_EQ(game.log().find("screen change to \"MainMenu\"", mark), std::string::npos) << game.log().substr(mark);
    mark = game.log().size();
    ASSERT_TRUE(continueFromResult(display, game, "Teaser")) << game.log().substr(mark);
    // The closing teaser, its stages timed by its music, which a busy
    // machine's capture can outlast: kept while the game is held on a stage
    // drawn whole, its white flash faded from the night backdrop
    // (main_menu/background.png, 256 x 192 drawn four times as large).
    const std::vector<int> night = pictureTexel(kImages + "main_menu/background.png", 15, 175);
    const std::string closing =
        heldScreenshot(display, game, mark, {"teaser: stage \"", "\" shown"}, {"teaser: stage \"", "\" starts"},
                       "game_window_quest_closing_teaser.png", 62, 702, night);
    ASSERT_FALSE(closing.empty()) << "no stage of the closing teaser was held on screen\n" << game.log().substr(mark);
    expectNear(pictureTexel(closing, 171 + 62, 702), night, "the closing teaser's backdrop");
    // Its closing line, unskipped, then the quest again.
    ASSERT_TRUE(waitForLineSince(game, mark, "teaser: stage \"QUEST_END_QUEST_1\" starts", 30000))
        << game.log().substr(mark);
    ASSERT_TRUE(waitForLineSince(game, mark, "screen change to \"Groups\" finished", 30000)) << game.log().substr(mark);
    // groups_landscape.xml's toolbar at 0, 708: "next_episode" at 152, 4
    // (140 x 52), shown once the quest is done.
    const int nextX = 152 + 70, nextY = 708 + 4 + 8;
    const std::string done = screenshotShowing(display, "game_window_quest_done.png", nextX, nextY,
                                               pictureTexel(kButtonPicture, 100, 10));
    expectNear(pictureTexel(done, 171 + nextX, nextY), pictureTexel(kButtonPicture, 100, 10), "the next-episode button");
    if (HasFailure()) FAIL() << game.log();
    EXPECT_EQ(game.log().find("screen change to \"MainMenu\"", mark), std::string::npos) << game.log().substr(mark);

    mark = game.log().size();
    click(display, std::to_string(171 + nextX) + " " + std::to_string(708 + 4 + 26));
    ASSERT_TRUE(game.waitForLine("play menu: \"QuestsMenu\" shown on the right", 30000)) << game.log().substr(mark);
    // The first row's "ready" dot: pane 320, 96; row 20, 80; dot 382, 17 (14 x 14).
    const int dotX = 320 + 20 + 382 + 7, dotY = 96 + 80 + 17 + 7;
    const std::string menu = screenshotShowing(display, "game_window_quest_menu_after.png", dotX, dotY,
                                               pictureTexel(kDoneMark, 7, 7));
    expectNear(pictureTexel(menu, 171 + dotX, dotY), pictureTexel(kDoneMark, 7, 7), "the finished quest's done mark");
    EXPECT_EQ(game.log().find("screen change to \"ReactionResult\"", mark), std::string::npos)
        << game.log().substr(mark);

    const std::string window = gameWindow(display);
    on(display, "xdotool windowfocus --sync " + window + " key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

// An achievement earned by a reaction ("grp.012_pyromaniac", for opening
// "burned_pub" in "quest_1") is told over the screen where it was earned,
// before the player leaves it, and soon after it was earned.
TEST(GameWindowQuests, AnAchievementsPopupShowsOverTheScreenWhereItWasEarned) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess setup(kGame, display.name(), "", "", true);
    endAtTheMainMenu(display, setup);
    if (HasFatalFailure()) return;
    quest::LastPair pair;
    ASSERT_TRUE(quest::writeSaveOneReactionShort(setup.home() + "/data/PellixKavrin", pair, "burned_pub"));

    GameProcess game(kGame, display.name(), "", setup.home(), true);
    size_t mark = 0;
    playThePair(display, game, pair, "game_window_achievement_pair.png", mark);
    if (HasFatalFailure()) return;
    const std::string earned = "achievement \"grp.012_pyromaniac\" earned";
    ASSERT_TRUE(game.waitForLine(earned, 30000)) << game.log().substr(mark);
    ASSERT_TRUE(game.waitForLine("notification popup \"ACH_PYROMANIAC\" shown over", 30000))
        << game.log().substr(mark);
    // The popup comes over the screens of the reaction that earned it (the
    // play screen, the reaction's, its result), before the player is back
    // on the play screen.
    const std::string log = game.log();
    const size_t earnedAt = log.find(earned, mark);
    const std::string popup = "notification popup \"ACH_PYROMANIAC\" shown over \"";
    const size_t shownAt = log.find(popup, earnedAt);
    ASSERT_NE(shownAt, std::string::npos) << log.substr(mark);
    const std::string screen = log.substr(shownAt + popup.size(), log.find('"', shownAt + popup.size()) -
                                                                      shownAt - popup.size());
    EXPECT_TRUE(screen == "Groups" || screen == "Reaction" || screen == "ReactionResult") << screen;
    EXPECT_EQ(log.rfind("screen change to \"Groups\"", shownAt), log.rfind("screen change to \"Groups\"", earnedAt))
        << "the popup waited until the player was back on the play screen\n" << log.substr(mark);
    const long long delay = lineTime(log, popup, earnedAt) - lineTime(log, earned, earnedAt);
    RecordProperty("popup_delay_ms", std::to_string(delay));
    std::printf("the achievement's popup came %lld ms after it was earned, over \"%s\"\n", delay, screen.c_str());
    // Kept once the popup has faded in (notification.xml: 400 x 64 at 312, 4,
    // or 52 lower where a screen names that place).
    settledScreenshot(display, "game_window_achievement_popup.png", 171 + 312, 4, 400, 116);

    const std::string window = gameWindow(display);
    on(display, "xdotool windowfocus --sync " + window + " key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}
