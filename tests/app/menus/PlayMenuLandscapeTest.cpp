// The landscape play menu over its fixture (two columns of entries, a panel
// that is no column, the pane "right" and the sub-screens "MainGameMenu",
// "Puzzles" and "Other"): which entries it collects, the first sub-screen,
// switching on "on_right" and marking the entry of the one shown, the
// "cur_sublayout" handler, a "PLAY_MENU_RIGHT" message, and leaving and
// coming back.

#include "menus/PlayMenuLandscape.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Command.h"
#include "app/menus/PlayMenuWorld.h"
#include "ui/YButton.h"
#include "utils/ofLog.h"

namespace {

class PlayMenuLandscapeTest : public testing::Test {
protected:
    PlayMenuLandscapeTest() : menu(*world.screen<PlayMenuLandscape>("PlayMenuLandscape")) {}
    ~PlayMenuLandscapeTest() override { menu.leave(); }

    // Enters and shows the menu and lets its pane settle.
    void open() {
        menu.enter();
        menu.didAppear();
        settle();
    }
    // Frames of 16 ms until the pane has carried its changes out.
    void settle() {
        for (int frame = 0; frame < 30 && (menu.pane().getState() != ChangeWidgetController::kIdle ||
                                           menu.pane().hasRequests());
             ++frame)
            PlayMenuWorld::step(menu, 16.0);
    }
    Layout* sub(const std::string& name) { return world.layouts().getLayout(name); }
    Widget* right() { return menu.findChild("right", true); }
    // The state of every collected entry, by name.
    std::map<std::string, std::string> marks() {
        std::map<std::string, std::string> states;
        for (YButton* button : menu.itemButtons()) states[button->getName()] = button->getState();
        return states;
    }
    static std::map<std::string, std::string> marked(const std::string& selected) {
        std::map<std::string, std::string> states = {{"item_MainGameMenu", ""}, {"item_Puzzles", ""}, {"item_Other", ""}};
        if (!selected.empty()) states[selected] = "selected";
        return states;
    }
    CommandHandler* subHandler() {
        auto found = getCommandHandlers().find(PlayMenuLandscape::kSubLayoutHandler);
        return found == getCommandHandlers().end() ? nullptr : found->second;
    }

    PlayMenuWorld world;
    PlayMenuLandscape& menu;
};

}  // namespace

// The "button_" children hide as the menu enters; their own "item_" buttons
// are the entries, not an image, another button, a deeper one, or one under
// a widget that is no column.
TEST_F(PlayMenuLandscapeTest, EnteringHidesTheColumnsAndCollectsTheirEntryButtons) {
    menu.enter();
    EXPECT_FALSE(menu.findChild("button_main", false)->isVisible());
    EXPECT_FALSE(menu.findChild("button_more", false)->isVisible());
    EXPECT_TRUE(menu.findChild("panel", false)->isVisible());
    std::vector<std::string> names;
    for (YButton* button : menu.itemButtons()) names.push_back(button->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"item_MainGameMenu", "item_Puzzles", "item_Other"}));
}

// On appearing the pane shows "MainGameMenu" inside "right", its entry is
// marked, and commands for "cur_sublayout" reach it. The sub-screen gets
// the menu's time once a frame: its marker, which slides 100 px a second,
// is half way after half a second.
TEST_F(PlayMenuLandscapeTest, AppearingShowsTheMainGamesSubScreenInTheRightPane) {
    open();
    EXPECT_EQ(menu.pane().getCurrentName(), "MainGameMenu");
    EXPECT_EQ(menu.currentSubLayout(), "MainGameMenu");
    Layout* shown = sub("MainGameMenu");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), right());
    EXPECT_EQ(subHandler(), shown);
    EXPECT_EQ(marks(), marked("item_MainGameMenu"));

    Widget* marker = shown->findChild("marker", true);
    const float start = marker->getPosition().x;
    for (int frame = 0; frame < 50; ++frame) PlayMenuWorld::step(menu, 10.0);
    EXPECT_NEAR(marker->getPosition().x - start, 50.0f, 1.5f);
}

// "on_right" with the name shown asks for nothing; with another it switches
// the pane and marks "item_" + name, or what the sub-screen's "btn_selected"
// names; every other entry goes back to its default picture.
TEST_F(PlayMenuLandscapeTest, OnRightSwitchesThePaneAndMarksTheEntryOfTheSubScreen) {
    open();
    EXPECT_TRUE(menu.handleCommand("on_right", {"MainGameMenu"}));
    EXPECT_FALSE(menu.pane().hasRequests());
    EXPECT_EQ(menu.pane().getState(), ChangeWidgetController::kIdle);

    const struct {
        const char* name;
        const char* marked;
    } cases[] = {{"Puzzles", "item_Puzzles"}, {"Other", "item_Puzzles"}, {"MainGameMenu", "item_MainGameMenu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(menu.handleCommand("on_right", {c.name}));
        settle();
        EXPECT_EQ(menu.pane().getCurrentName(), c.name);
        EXPECT_EQ(subHandler(), sub(c.name));
        EXPECT_EQ(sub(c.name)->getParent(), right());
        EXPECT_EQ(marks(), marked(c.marked));
        EXPECT_EQ(right()->getChildren().size(), 1u) << "the old sub-screen has left the pane";
    }

    EXPECT_FALSE(menu.handleCommand("on_right", {}));
    EXPECT_FALSE(menu.handleCommand("layout", {"Puzzles"}));
    EXPECT_FALSE(menu.handleCommand("play_episode", {"first"}));
}

// A change reported for a name with no live screen drops "cur_sublayout"
// and still marks that name's entry (here none: every entry goes default).
TEST_F(PlayMenuLandscapeTest, AChangeToANameWithNoScreenDropsTheSubScreenHandler) {
    open();
    ASSERT_NE(subHandler(), nullptr);
    menu.layoutChangeStarted(&menu.pane(), "Nowhere");
    EXPECT_EQ(subHandler(), nullptr);
    EXPECT_EQ(menu.currentSubLayout(), "Nowhere");
    EXPECT_EQ(marks(), marked(""));
}

// Another screen picks the sub-screen through "PLAY_MENU_RIGHT", which the
// menu takes as it appears: the pane changes once, from nothing to it, also
// when it is the sub-screen the menu shows first (a second change to the
// same screen left it and entered it again, and the main game's play button
// lost its handler).
TEST_F(PlayMenuLandscapeTest, APlayMenuRightMessagePicksTheSubScreenOnAppearing) {
    for (const std::string name : {"Puzzles", "MainGameMenu"}) {
        SCOPED_TRACE(name);
        world.app().messageQueue.addMessage("PLAY_MENU_RIGHT", name);
        const int level = getLogLevel();
        setLogLevel(OF_NOTICE);
        testing::internal::CaptureStdout();
        open();
        const std::string log = testing::internal::GetCapturedStdout();
        setLogLevel(level);
        EXPECT_EQ(menu.pane().getCurrentName(), name);
        size_t changes = 0;
        for (size_t at = log.find("shown on the right"); at != std::string::npos;
             at = log.find("shown on the right", at + 1))
            ++changes;
        EXPECT_EQ(changes, 1u) << log;
        EXPECT_EQ(subHandler(), sub(name));
        EXPECT_EQ(marks(), marked("item_" + name));
        EXPECT_FALSE(world.app().messageQueue.hasMessage("PLAY_MENU_RIGHT"));
        menu.leave();
    }
}

// Leaving takes the sub-screen down at once, without a frame: it leaves the
// pane and "cur_sublayout"; the next visit shows it again.
TEST_F(PlayMenuLandscapeTest, LeavingTakesTheSubScreenDownAndTheNextVisitShowsItAgain) {
    open();
    menu.handleCommand("on_right", {"Puzzles"});
    settle();
    Layout* puzzles = sub("Puzzles");
    menu.leave();
    EXPECT_EQ(puzzles->getParent(), nullptr);
    EXPECT_TRUE(right()->getChildren().empty());
    EXPECT_EQ(subHandler(), nullptr);
    EXPECT_TRUE(menu.pane().getCurrentName().empty());
    EXPECT_TRUE(menu.pane().getHeldLayouts().empty()) << "nothing held while the menu is away";

    open();
    EXPECT_EQ(menu.pane().getCurrentName(), "Puzzles");
    EXPECT_EQ(sub("Puzzles")->getParent(), right());
    EXPECT_EQ(marks(), marked("item_Puzzles"));
}
