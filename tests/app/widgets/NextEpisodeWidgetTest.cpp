// The next-episode widget over the small edition of the flow tests (alpha ->
// beta -> gamma main chain, an open quest): which button shows, where the
// command and the event lead the player, and what only the event does.

#include "widgets/NextEpisodeWidget.h"

#include <gtest/gtest.h>

#include "app/QueuedBoxes.h"
#include "app/FlowWorld.h"
#include "game/Game.h"
#include "ui/YButton.h"
#include "ui/YMessageBox.h"
#include "widgets/WidgetsWorld.h"

namespace {

class NextEpisodeWidgetTest : public testing::Test {
protected:
    // GameOver is registered so that a request for it shows in requestedScreens.
    NextEpisodeWidgetTest() {
        world.flow().init();
        world.registerScreens({"GameOver"});
    }
    std::unique_ptr<NextEpisodeWidget> toolbar(const std::string& children) {
        return widgetFromLayout<NextEpisodeWidget>("<NextEpisodeWidget>" + children + "</NextEpisodeWidget>");
    }
    // Two digits, hints first: "10" means hints visible and the next-episode button hidden.
    std::string visibility(Widget& widget, const char* first, const char* second) {
        return std::to_string(widget.findChild(first, true)->isVisible()) +
               std::to_string(widget.findChild(second, true)->isVisible());
    }

    FlowWorld world;
    CommandRecorder application{""};
    CommandRecorder screen{"cur_layout"};
};

// hints sits inside another widget, so the lookups search recursively.
const char kButtons[] = R"(<Widget name="bar"><Button name="hints"/></Widget><Button name="next_episode"/>)";

}  // namespace

TEST_F(NextEpisodeWidgetTest, ShowsHintsUntilTheEpisodeIsCompletedThenTheNextEpisodeButton) {
    world.flow().setCurrentGame("alpha");
    std::unique_ptr<NextEpisodeWidget> widget = toolbar(kButtons);
    widget->enter();
    EXPECT_EQ(visibility(*widget, "hints", "next_episode"), "10");
    world.flow().getGame("alpha")->setCompleted(true);
    // Completing the game changes nothing by itself; updateButtons swaps which button shows.
    widget->updateButtons();
    EXPECT_EQ(visibility(*widget, "hints", "next_episode"), "01");
    widget->leave();

    // The base and next properties name the buttons to swap, so buttons under the default names
    // stay as they are.
    std::unique_ptr<NextEpisodeWidget> renamed = toolbar(R"(<Properties>
        <Property key="base">help</Property><Property key="next">onward</Property></Properties>
        <Button name="help"/><Button name="onward"/><Button name="hints"/><Button name="next_episode"/>)");
    renamed->enter();
    EXPECT_EQ(visibility(*renamed, "help", "onward"), "01");
    EXPECT_EQ(visibility(*renamed, "hints", "next_episode"), "11") << "the default names are left alone";
}

TEST_F(NextEpisodeWidgetTest, WithoutOneOfItsButtonsOrAGameNothingChanges) {
    world.flow().setCurrentGame("alpha");
    world.flow().getGame("alpha")->setCompleted(true);
    std::unique_ptr<NextEpisodeWidget> lonely = toolbar(R"(<Button name="hints"/>)");
    lonely->enter();
    // With one of its two buttons missing the widget leaves the other visible even for a completed
    // game.
    EXPECT_TRUE(lonely->findChild("hints", false)->isVisible());

    world.flow().applyKidsSafe();  // no game is current afterwards
    std::unique_ptr<NextEpisodeWidget> widget = toolbar(kButtons);
    widget->enter();
    EXPECT_EQ(visibility(*widget, "hints", "next_episode"), "11");
    // The widget still registers under "next_episode" on enter, but with no current game the
    // command leads nowhere.
    getCommandHandlers()["next_episode"]->handleCommand("next", {});
    EXPECT_TRUE(application.log.empty());
    EXPECT_TRUE(screen.log.empty());
    EXPECT_TRUE(world.requestedScreens().empty());
}

TEST_F(NextEpisodeWidgetTest, LeadsToTheNextEpisodeToGameOverOrBack) {
    struct Case {
        const char* game;
        const char* application;
        const char* screen;
        const char* requested;
    };
    // alpha leads on to beta, gamma ends the main chain with GameOver, and the open quest sends
    // "back " to the current screen.
    const Case cases[] = {
        {"alpha", "play_episode beta|crossfade|1", "", ""},
        {"gamma", "", "", "GameOver"},  // the last main episode
        {"quest", "", "back ", ""},
    };
    for (const Case& c : cases) {
        for (bool byEvent : {false, true}) {
            SCOPED_TRACE(std::string(c.game) + (byEvent ? " event" : " command"));
            FlowWorld& w = world;
            w.flow().setCurrentGame(c.game);
            // Only requests made after this point count, as earlier cases have already requested
            // screens.
            const size_t requestsBefore = w.requestedScreens().size();
            application.log.clear();
            screen.log.clear();
            std::unique_ptr<NextEpisodeWidget> widget = toolbar(kButtons);
            widget->enter();
            // Entering registers the widget as the "next_episode" command handler, and leaving
            // removes it.
            ASSERT_EQ(getCommandHandlers()["next_episode"], widget.get());
            if (byEvent)
                sendEventByName(NextEpisodeWidget::kEvent, nullptr);
            else
                EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("next", {}, "next_episode")));
            EXPECT_EQ(application.log, c.application[0] ? std::vector<std::string>{c.application}
                                                        : std::vector<std::string>{});
            EXPECT_EQ(screen.log, c.screen[0] ? std::vector<std::string>{c.screen} : std::vector<std::string>{});
            const auto requested = w.requestedScreens();
            EXPECT_EQ(requested.size() > requestsBefore ? requested.back().first : std::string(), c.requested);
            widget->leave();
            EXPECT_EQ(getCommandHandlers().count("next_episode"), 0u);
        }
    }
}

TEST_F(NextEpisodeWidgetTest, OnlyTheEventRefreshesShowsTheSwitchNoticeAndAnnouncesItself) {
    world.flow().setCurrentGame("alpha");
    std::unique_ptr<NextEpisodeWidget> widget = toolbar(kButtons);
    widget->enter();
    // Listens only for kAfterEvent, recording each name and sender it hears.
    HeardEvents heard({NextEpisodeWidget::kAfterEvent});
    world.flow().getGame("alpha")->setCompleted(true);
    world.app->messageQueue.addMessage("showLocation", "alpha");

    EXPECT_FALSE(widget->handleCommand("other", {}));
    // The command is claimed only when named "next".
    EXPECT_TRUE(widget->handleCommand("next", {}));
    EXPECT_EQ(visibility(*widget, "hints", "next_episode"), "10") << "the command refreshes nothing";
    EXPECT_TRUE(heard.log.empty());
    EXPECT_TRUE(queuedBoxes(*world.app).empty());

    sendEventByName(NextEpisodeWidget::kEvent, nullptr);
    // The event, unlike the command, refreshes the buttons and queues the switch notice.
    EXPECT_EQ(visibility(*widget, "hints", "next_episode"), "01");
    ASSERT_EQ(queuedBoxes(*world.app).size(), 1u);
    EXPECT_EQ(queuedBoxes(*world.app)[0].box->textKey(), "SWITCHED_TO_EPISODE");
    EXPECT_EQ(heard.log, std::vector<std::string>{NextEpisodeWidget::kAfterEvent});
    EXPECT_EQ(heard.senders, std::vector<void*>{nullptr});
    EXPECT_EQ(application.log.size(), 2u);

    widget->leave();
    // After leave the event no longer reaches the widget, so nothing is added to the log.
    sendEventByName(NextEpisodeWidget::kEvent, nullptr);
    EXPECT_EQ(application.log.size(), 2u) << "deaf after leaving";
}

// The portrait play screen's toolbar as shipped: its hints and next-episode
// buttons sit in a next-episode widget, and the next-episode button's click
// is what leads on.
TEST_F(NextEpisodeWidgetTest, TheShippedPortraitToolbarTradesHintsForTheNextEpisodeButton) {
    TiXmlDocument layout;
    ASSERT_TRUE(layout.LoadFile(PK_DATA_DIR "/aspect/1024x768/groups.xml"));
    // A depth-first search with an explicit stack finds the first NextEpisodeWidget element, which
    // is printed back to text to build the widget.
    std::vector<const TiXmlElement*> pending{layout.RootElement()};
    const TiXmlElement* found = nullptr;
    while (!pending.empty() && !found) {
        const TiXmlElement* element = pending.back();
        pending.pop_back();
        if (element->ValueStr() == "NextEpisodeWidget") found = element;
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.push_back(child);
    }
    ASSERT_NE(found, nullptr);
    TiXmlPrinter printer;
    found->Accept(&printer);

    world.flow().setCurrentGame("alpha");
    std::unique_ptr<NextEpisodeWidget> widget = widgetFromLayout<NextEpisodeWidget>(printer.CStr());
    ASSERT_NE(widget, nullptr);
    widget->enter();
    EXPECT_EQ(visibility(*widget, "hints", "next_episode"), "10");
    widget->leave();

    world.flow().getGame("alpha")->setCompleted(true);
    // Entering again after completion shows the next-episode button without a call to
    // updateButtons, so enter refreshes the buttons.
    widget->enter();
    EXPECT_EQ(visibility(*widget, "hints", "next_episode"), "01");
    auto* next = dynamic_cast<YButton*>(widget->findChild("next_episode", true));
    ASSERT_NE(next, nullptr);
    next->performClick();
    EXPECT_EQ(application.log, std::vector<std::string>{"play_episode beta|crossfade|1"});
    widget->leave();
}
