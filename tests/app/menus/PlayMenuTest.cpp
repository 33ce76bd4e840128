// The portrait play menu over its fixture (three entries at 100, 300 and 500
// on a 768 high screen): where each entry starts and when it lands, with no
// selection and with a "PLAY_MENU" message naming one; messages that select
// nothing; the flight when a button is clicked; the moves dropped on
// leaving; and the two commands, which open a screen or the main game's
// episode and show the planet first when the episode asks for it.

#include "menus/PlayMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "app/menus/PlayMenuWorld.h"
#include "ui/YButton.h"

namespace {

struct Entry {
    const char* name;
    float x, y;
};
const Entry kEntries[] = {{"widget_first", 100, 100}, {"widget_second", 200, 300}, {"widget_third", 300, 500}};

class PlayMenuTest : public testing::Test {
protected:
    PlayMenuTest() : menu(*world.screen<PlayMenu>("PlayMenu")) {}
    ~PlayMenuTest() override { menu.leave(); }

    Widget& entry(const char* name) { return *menu.findChild(name, true); }
    ofPoint at(const char* name) { return entry(name).getPosition(); }
    YButton* button(const char* name) { return dynamic_cast<YButton*>(menu.findChild(name, true)); }
    void step(double ms) { PlayMenuWorld::step(menu, ms); }
    // Enters the menu and checks where each entry starts, then runs frames
    // of 1 ms and records when each one has started to move and when it is
    // home: a move starts once its delay has passed and lasts 100 ms.
    void expectFlyIn(const std::vector<ofPoint>& starts, const std::vector<double>& delays) {
        menu.enter();
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(kEntries[i].name);
            EXPECT_EQ(at(kEntries[i].name), starts[i]);
        }
        std::vector<double> left(3, -1.0), landed(3, -1.0);
        for (int ms = 1; ms <= 1000; ++ms) {
            step(1.0);
            for (size_t i = 0; i < 3; ++i) {
                const ofPoint now = at(kEntries[i].name);
                if (left[i] < 0 && now != starts[i]) left[i] = ms;
                if (landed[i] < 0 && now == ofPoint(kEntries[i].x, kEntries[i].y, 0.0f)) landed[i] = ms;
            }
        }
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(kEntries[i].name);
            EXPECT_NEAR(left[i], std::floor(delays[i]) + 1.0, 1.0);
            EXPECT_NEAR(landed[i], delays[i] + 100.0, 1.0);
        }
        EXPECT_TRUE(menu.moves().empty()) << "finished moves are dropped";
    }

    PlayMenuWorld world;
    PlayMenu& menu;
};

}  // namespace

// Without a selection every entry falls from -300; the lowest lands first
// and one whose home is at -100 would wait the whole 0.7 s.
TEST_F(PlayMenuTest, WithoutASelectionEveryEntryFallsFromAboveAndTheLowestLandsFirst) {
    const auto delay = [](float y) { return (1.0 - std::fabs(y + 100.0) / 768.0) * 700.0; };
    EXPECT_DOUBLE_EQ(delay(-100.0f), 700.0);
    expectFlyIn({{100, -300, 0}, {200, -300, 0}, {300, -300, 0}}, {delay(100), delay(300), delay(500)});
    for (Widget* child : menu.findChild("content_widget", true)->getChildren())
        for (Widget* inner : child->getChildren())
            if (auto* clicked = dynamic_cast<YButton*>(inner)) { EXPECT_EQ(clicked->getDelegate(), &menu); }
    EXPECT_EQ(button("second")->getDelegate(), &menu) << "a button deeper in an entry answers to the menu too";
}

// "PLAY_MENU" naming the second entry: the first comes from above, the
// third from below, each later the farther it is, and the named one rises
// from the corner after 0.1 s.
TEST_F(PlayMenuTest, ASelectedEntryRisesFromTheCornerAndTheOthersCloseInAroundIt) {
    world.app().messageQueue.addMessage("PLAY_MENU", "second");
    world.app().messageQueue.addMessage("PLAY_MENU", "third");
    const double spread = 200.0 * 700.0 / 768.0 + 100.0;
    expectFlyIn({{100, -300, 0}, {0, 0, 0}, {300, 768 + 100, 0}}, {spread, 100.0, spread});
    menu.leave();
    // The next message waits for the next entry.
    expectFlyIn({{100, -300, 0}, {200, -300, 0}, {0, 0, 0}}, {400.0 * 700.0 / 768.0 + 100.0,
                                                              200.0 * 700.0 / 768.0 + 100.0, 100.0});
}

// A message that is not exactly one CSV row, or names no entry, selects
// nothing; extra cells of a single row do not matter.
TEST_F(PlayMenuTest, AMessageThatIsNotOneRowOrNamesNoEntrySelectsNothing) {
    const struct {
        const char* message;
        bool selects;
    } cases[] = {
        {"second", true},        {"second,first", true}, {"\"second\"", true},
        {"second\nfirst", false}, {"nowhere", false},     {"widget_second", false},
        {",second", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        world.app().messageQueue.addMessage("PLAY_MENU", c.message);
        menu.enter();
        EXPECT_EQ(at("widget_second"), c.selects ? ofPoint(0, 0, 0) : ofPoint(200, -300, 0));
        EXPECT_EQ(at("widget_third").y, c.selects ? 868.0f : -300.0f);
        EXPECT_FALSE(world.app().messageQueue.hasMessage("PLAY_MENU")) << "the message is taken";
        menu.leave();
    }
}

// A click flies the clicked entry to the corner and the others away from
// it, linearly in 0.1 s from their homes, even while they still fall.
TEST_F(PlayMenuTest, AClickFliesTheClickedEntryToTheCornerAndTheOthersAway) {
    menu.enter();
    step(50.0);
    button("second")->performClick();
    for (const Entry& e : kEntries) EXPECT_EQ(at(e.name), ofPoint(e.x, e.y, 0)) << e.name << " starts at home";
    step(50.0);
    EXPECT_EQ(at("widget_first"), ofPoint(100, 0, 0)) << "half way up to -100";
    EXPECT_EQ(at("widget_second"), ofPoint(100, 150, 0)) << "half way to the corner";
    EXPECT_EQ(at("widget_third"), ofPoint(300, 684, 0)) << "half way down to 868";
    step(50.0);
    EXPECT_EQ(at("widget_first"), ofPoint(100, -100, 0));
    EXPECT_EQ(at("widget_second"), ofPoint(0, 0, 0));
    EXPECT_EQ(at("widget_third"), ofPoint(300, 868, 0));
    step(1000.0);
    EXPECT_EQ(at("widget_first"), ofPoint(100, -100, 0)) << "no fall left running pulls it back";
}

TEST_F(PlayMenuTest, TheMainGameButtonAndButtonsWithoutAnEntryFlyNothing) {
    menu.enter();
    step(2000.0);
    for (YButton* clicked : {button("main_game"), static_cast<YButton*>(nullptr)}) {
        menu.buttonClicked(clicked);
        EXPECT_TRUE(menu.moves().empty());
    }
    YButton stray("stray");
    menu.buttonClicked(&stray);
    EXPECT_TRUE(menu.moves().empty());
    for (const Entry& e : kEntries) EXPECT_EQ(at(e.name), ofPoint(e.x, e.y, 0));
}

TEST_F(PlayMenuTest, LeavingDropsTheRunningMovesWhereTheyAre) {
    menu.enter();
    step(200.0);
    EXPECT_FALSE(menu.moves().empty());
    const ofPoint first = at("widget_first");
    menu.leave();
    EXPECT_TRUE(menu.moves().empty());
    step(1000.0);
    EXPECT_EQ(at("widget_first"), first);
}

// "main_game" opens its screen when the main game (the list's first
// package) is unlocked, by its own flag or by the list's, else that game's
// episode; "play_episode" shows the planet first when the episode asks.
TEST_F(PlayMenuTest, MainGameOpensItsScreenOnceUnlockedElseTheEpisode) {
    GameFlow& flow = world.world.flow();
    ASSERT_EQ(flow.gameList().getFirstPackageName(), "first");
    Game* first = flow.getGame("first");
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->isUnlocked());

    EXPECT_TRUE(menu.handleCommand("main_game", {"Chosen", "fade"}));
    EXPECT_EQ(world.requested(), (std::vector<std::pair<std::string, std::string>>{{"Groups", "fade"}}));
    EXPECT_EQ(flow.getCurrentGame(), first);
    EXPECT_TRUE(first->isUnlocked()) << "the episode is played, which unlocks it";
    EXPECT_FALSE(world.app().messageQueue.hasMessage("planetGoTo")) << "straight to the game";

    world.app().getChangeWidgetController().reset();
    EXPECT_TRUE(menu.handleCommand("main_game", {"Chosen", "fade"}));
    EXPECT_TRUE(menu.handleCommand("main_game", {}));
    EXPECT_EQ(world.requested(), (std::vector<std::pair<std::string, std::string>>{{"Chosen", "fade"}}))
        << "an empty screen name asks for nothing";
}

TEST_F(PlayMenuTest, MainGameUnlockedOnlyInTheGamesListOpensItsScreen) {
    world.world.flow().gameList().findPackage("first")->unlocked = true;
    EXPECT_TRUE(menu.handleCommand("main_game", {"Chosen"}));
    EXPECT_EQ(world.requested(), (std::vector<std::pair<std::string, std::string>>{{"Chosen", ""}}));
    EXPECT_EQ(world.world.flow().getCurrentGame(), nullptr);
}

TEST_F(PlayMenuTest, PlayEpisodeShowsThePlanetFirstWhenTheEpisodeAsks) {
    using Requests = std::vector<std::pair<std::string, std::string>>;
    EXPECT_TRUE(menu.handleCommand("play_episode", {}));
    EXPECT_TRUE(world.requested().empty());

    EXPECT_TRUE(menu.handleCommand("play_episode", {"second", "fade"}));
    EXPECT_EQ(world.requested(), (Requests{{"Groups", "fade"}}));
    world.app().getChangeWidgetController().reset();

    EXPECT_TRUE(menu.handleCommand("play_episode", {"first", "fade", "1"}));
    EXPECT_EQ(world.requested(), (Requests{{"Planet", "crossfade"}}));
    EXPECT_TRUE(world.app().messageQueue.hasMessage("planetGoTo"));
    EXPECT_EQ(world.world.flow().getCurrentGame(), world.world.flow().getGame("first"));

    for (const char* other : {"main_menu_play", "layout", "back", ""}) EXPECT_FALSE(menu.handleCommand(other, {"x"}));
}
