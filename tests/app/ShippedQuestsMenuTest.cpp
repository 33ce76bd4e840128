// The shipped quests menu tells its quests apart: each row shows its quest's
// story under its name and an open quest's play button counts the elements
// found of it. On the quests and the puzzles menu alike, a press anywhere on
// a locked episode's row, its name included, offers that episode for mana as
// its padlock does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ShellCreators.h"
#include "app/ShippedScreensWorld.h"
#include "core/EventManager.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Label.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Registered during static initialisation, so the shipped layouts' widgets are built by the same
// factory keys that start-up enters.
const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

// The games whose unlock a press asked for.
struct UnlockRequests : EventListener {
    // Only requests sent while this listener exists are recorded, so each test counts the presses
    // made in its own scope.
    UnlockRequests() { EventManager::instance()->addListener("quest_unlock", this); }
    ~UnlockRequests() override {
        // The manager may already be torn down at process exit, so removal is skipped then.
        if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    }
    bool onEvent(Event* event) override {
        // Each JSON request adds one entry, even for a game already listed; two presses on one
        // locked row therefore give that game twice.
        if (JsonDocument* request = event->parameter.asJson()) games.push_back(request->child("game").asString());
        return false;
    }
    std::vector<std::string> games;
};

TEST(ShippedQuestsMenu, RowsShowTheirStoryAndTheCountOfAnOpenQuest) {
    ShippedScreensWorld world;
    GameFlow& flow = *world.app().getGameFlow();
    // Opened before the screen is shown, so the menu lays out this row as an open quest.
    flow.unlockGame("quest_2", true);
    Layout* screen = world.show("QuestsMenu", 2);
    ASSERT_NE(screen, nullptr);
    Widget* open = screen->findChild("quest_2", true);
    Widget* locked = screen->findChild("quest_3", true);
    ASSERT_TRUE(open && locked);

    for (Widget* row : {open, locked}) {
        auto* story = dynamic_cast<Label*>(row->findChild("story", true));
        ASSERT_NE(story, nullptr) << row->getName();
        EXPECT_TRUE(story->isVisible()) << row->getName();
        // The expected story key is built from the row's name: "quest_2" gives
        // "QUEST_STORY_QUEST_2".
        EXPECT_EQ(story->getText(), "QUEST_STORY_" + std::string(row->getName() == "quest_2" ? "QUEST_2" : "QUEST_3"));
    }
    Game& game = *flow.getGame("quest_2");
    auto* count = dynamic_cast<Label*>(open->findChild("statsElements", true));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isVisible());
    const std::string shown = count->getText();
    // The label's text is searched for both counts as substrings, so a text such as "12/340"
    // passes for 12 opened and 340 visible elements.
    EXPECT_NE(shown.find(std::to_string(game.openedElements().size())), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::to_string(game.visibleElements().size())), std::string::npos) << shown;
    world.app().getChangeWidgetController().switchNow("MainMenu");
}

TEST(ShippedEpisodeMenus, ALockedRowOffersItsEpisodeWherePressedAndAnOpenRowsNameAsksNothing) {
    struct Case {
        const char* screen;
        const char* open;
        const char* locked;
    };
    for (const Case& c : {Case{"QuestsMenu", "quest_2", "quest_3"},
                          Case{"PuzzlesMenu", "puzzle_safecracker", "puzzle_jailbreak"}}) {
        SCOPED_TRACE(c.screen);
        // Each case gets a fresh world, so one menu's unlocked episode cannot carry over into the
        // next.
        ShippedScreensWorld world;
        world.app().getGameFlow()->unlockGame(c.open, true);
        Layout* screen = world.show(c.screen, 2);
        ASSERT_NE(screen, nullptr);
        Widget* open = screen->findChild(c.open, true);
        Widget* locked = screen->findChild(c.locked, true);
        ASSERT_TRUE(open && locked);
        // Only the row's origin is added to the child's frame, so the point is correct only when
        // the child's frame is in the row's units. A missing child yields (-1,-1), a press off the
        // screen that asks for nothing.
        const auto middle = [](Widget* row, const char* child) {
            const Widget* found = row->findChild(child, true);
            if (!found) {
                ADD_FAILURE() << row->getName() << " has no " << child;
                return ofPoint(-1, -1, 0);
            }
            const ofRectangle at = row->getFrame();
            const ofRectangle place = found->getFrame();
            return ofPoint(at.x + place.x + place.width / 2, at.y + place.y + place.height / 2, 0);
        };
        UnlockRequests asked;
        // The presses go in this order: the locked row's name, its padlock, then the open row's
        // name.
        for (const ofPoint& at : {middle(locked, "caption"), middle(locked, "padlock"), middle(open, "caption")}) {
            screen->touchDown(at);
            screen->touchUp(at);
        }
        // Exactly two requests are expected, both for the locked episode; any request from the
        // open row's name would add a third.
        EXPECT_EQ(asked.games, (std::vector<std::string>{c.locked, c.locked}));
        world.app().getChangeWidgetController().switchNow("MainMenu");
    }
}

}  // namespace
