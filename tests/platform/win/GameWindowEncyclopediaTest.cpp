// The encyclopedia, the achievements screen and the landscape search page
// in the built game, as a player reaches them: the main menu's play button,
// the play menu's entries, the letter buttons and an element of the index,
// whose page says what the element is; and on the first episode's group screen the toolbar's search button, whose
// index lets an element be dragged out onto a pane. What
// the screens hold is read back from their debug lines; screenshots are
// kept in the build folder.

#include <gtest/gtest.h>

#include <string>

#include "GameDisplay.h"
#include "GameProcess.h"
#include "GameWindowSession.h"

namespace {

// Window pixels of the layouts' frames on the 1366 x 768 screen (the design
// starts at x = 171): play_menu.xml's "books" group at 24, 364 with the
// encyclopedia (260 x 64) and, 72 lower, the achievements; the
// encyclopedia's search page at 12, 0 with its letter button "2" (56 x 60
// at 4, 88) and the index at 68, 16, whose first row sits under a 44 high
// header with icons 96 x 120; the screens' "back" at 24, 704 (200 x 56);
// the landscape toolbar's "search_button_left" at 366, 712 (80 x 52).
void clickEncyclopediaEntry(const PrivateDisplay& display) { click(display, "325 396"); }
void clickAchievementsEntry(const PrivateDisplay& display) { click(display, "325 468"); }
void clickSecondLetter(const PrivateDisplay& display) { click(display, "215 118"); }
void clickFirstIndexIcon(const PrivateDisplay& display) { click(display, "299 120"); }
void clickScreenBack(const PrivateDisplay& display) { click(display, "295 732"); }
void clickLeftSearch(const PrivateDisplay& display) { click(display, "575 738"); }

// The rest of the line after the first "text" that follows the offset.
std::string lineAfter(const std::string& log, size_t from, const std::string& text) {
    const size_t at = log.find(text, from);
    if (at == std::string::npos) return std::string();
    const size_t end = log.find('\n', at);
    return log.substr(at + text.size(), end == std::string::npos ? std::string::npos : end - at - text.size());
}

void endWithAltF4(const PrivateDisplay& display, GameProcess& game) {
    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

}  // namespace

TEST(GameWindowEncyclopedia, ThePlayMenuOpensTheEncyclopediaAndTheAchievements) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();

    // Entering fills the page with a drawn element of the opened ones.
    size_t mark = game.log().size();
    clickEncyclopediaEntry(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Encyclopedia\" finished", 30000)) << game.log();
    ASSERT_TRUE(waitForLineSince(game, mark, "Encyclopedia page: ", 30000)) << game.log().substr(mark);
    const std::string drawn = lineAfter(game.log(), mark, "Encyclopedia page: ");
    EXPECT_NE(drawn.find(" with its description"), std::string::npos) << drawn;
    const std::string elements = lineAfter(game.log(), mark, "Alphabet index: ");
    EXPECT_NE(elements.find(" elements"), std::string::npos) << elements;
    EXPECT_NE(elements.rfind("0 elements", 0), 0u) << "the new player's opened elements are listed";
    const std::string entered = screenshot(display, "encyclopedia_entered.png", 700, 100);
    expectLetterbox(entered, kGroupsPicture, 600, 740, 2);

    // A letter button glides its group into view; an icon fills the page.
    mark = game.log().size();
    clickSecondLetter(display);
    EXPECT_TRUE(waitForLineSince(game, mark, "Alphabet index: glides to group 2", 30000))
        << game.log().substr(mark);
    screenshot(display, "encyclopedia_letter.png", 700, 100);
    // The glide has ended once the list stands still: back to the top, then
    // the first icon.
    clickScreenBack(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"PlayMenu\" finished", 2, 30000)) << game.log();
    mark = game.log().size();
    clickEncyclopediaEntry(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"Encyclopedia\" finished", 2, 30000)) << game.log();
    ASSERT_TRUE(waitForLineSince(game, mark, "Encyclopedia page: ", 30000)) << game.log().substr(mark);
    const size_t beforeTouch = game.log().size();
    clickFirstIndexIcon(display);
    ASSERT_TRUE(waitForLineSince(game, beforeTouch, "Encyclopedia page: ", 30000)) << game.log().substr(beforeTouch);
    const std::string touched = lineAfter(game.log(), beforeTouch, "Encyclopedia page: ");
    EXPECT_NE(touched.find(" with its description"), std::string::npos) << touched;
    screenshot(display, "encyclopedia_touched.png", 700, 100);

    // The achievements: a new player has won none, every row shows the lock.
    clickScreenBack(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"PlayMenu\" finished", 3, 30000)) << game.log();
    mark = game.log().size();
    clickAchievementsEntry(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Achievements\" finished", 30000)) << game.log();
    ASSERT_TRUE(waitForLineSince(game, mark, "Achievements: ", 30000)) << game.log().substr(mark);
    EXPECT_EQ(lineAfter(game.log(), mark, "Achievements: "),
              "24 rows, 24 locked; Achievements won: {{color=ffff8000}}0{{/color}} of 24");
    screenshot(display, "achievements.png", 500, 400);
    clickScreenBack(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"PlayMenu\" finished", 4, 30000)) << game.log();
    endWithAltF4(display, game);
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

TEST(GameWindowEncyclopedia, TheToolbarsSearchButtonShowsTheIndexInThePane) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickMainGamePlay(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 60000)) << game.log();
    ASSERT_TRUE(waitForLineSince(game, 0, "Landscape arrangement: left group", 30000)) << game.log();

    const size_t mark = game.log().size();
    clickLeftSearch(display);
    ASSERT_TRUE(waitForLineSince(game, mark, "Alphabet index: ", 30000)) << game.log().substr(mark);
    const std::string elements = lineAfter(game.log(), mark, "Alphabet index: ");
    EXPECT_NE(elements.rfind("0 elements", 0), 0u) << elements;
    screenshot(display, "landscape_search_page.png", 100, 200);
    endWithAltF4(display, game);
}

// An element of the left pane's index dragged sideways onto an element of
// the right pane combines with it (a drag up or down would scroll the
// index): fire from the index onto water makes a reaction.
TEST(GameWindowEncyclopedia, AnElementDraggedOutOfTheIndexCombinesOnThePane) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    openLandscapeGroups(display, game);
    if (HasFatalFailure()) return;
    Arranged leftGrid, rightGrid, left, right;
    ASSERT_TRUE(waitForPanes(game, 0,
                             [](const Arranged& l, const Arranged& r) {
                                 return l.groups.count("Basics") && r.groups.count("Basics");
                             },
                             leftGrid, rightGrid))
        << game.log();
    size_t mark = game.log().size();
    click(display, centre(rightGrid.groups["Basics"]));
    ASSERT_TRUE(waitForPanes(game, mark, [](const Arranged&, const Arranged& r) { return r.elements.count("water"); },
                             left, right))
        << game.log().substr(mark);
    mark = game.log().size();
    clickLeftSearch(display);
    ASSERT_TRUE(waitForLineSince(game, mark, "Alphabet index: ", 30000)) << game.log().substr(mark);
    // The page slides in over the pane, which takes no drag until it is in place.
    ASSERT_TRUE(waitForLineSince(game, mark, "pane \"left\": page \"search_panel\" shown", 30000))
        << game.log().substr(mark);
    screenshot(display, "landscape_index_drag_before.png", 100, 200);
    // The index lists "F" first: fire's tile stands at 250, 128 to 335, 236
    // of the window.
    const std::vector<int> fire{250, 128, 86, 108};
    const size_t results = count(game.log(), "screen change to \"ReactionResult\" finished");
    dragCentreToCentre(display, fire, right.elements["water"]);
    EXPECT_TRUE(waitForCount(game, "screen change to \"ReactionResult\" finished", results + 1, 30000))
        << "the drop made no reaction\n" << game.log().substr(mark);
    screenshot(display, "landscape_index_drag_result.png", 100, 200);
}
