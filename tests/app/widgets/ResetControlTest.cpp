// The reset mode's controller: the events of the mode changes, the
// animations that hold them back, the "reset" widgets it collects, its
// handler name and the "unlock" command it hands to the game flow.

#include "widgets/ResetControl.h"

#include <gtest/gtest.h>

#include "app/FlowWorld.h"
#include "game/Game.h"
#include "widgets/WidgetsWorld.h"

namespace {

// A screen holding the control and an episode list "episodes" of three items,
// two with a "reset" widget somewhere inside.
struct ResetScreen {
    // The attributes are spliced into the ResetControl tag, so each case decides the handler,
    // container, events and start mode.
    explicit ResetScreen(const std::string& controlAttributes) {
        screen = widgetFromLayout<Widget>(R"(<Widget name="screen">
            <Widget name="episodes">
                <Widget name="alpha"><Widget name="row"><Widget name="reset"/></Widget></Widget>
                <Widget name="beta"/>
                <Widget name="gamma"><Widget name="reset"/></Widget>
            </Widget>
            <ResetControl name="control" )" + controlAttributes + R"(/>
        </Widget>)");
        // The control is a direct child of the screen. dynamic_cast leaves it null if the layout
        // made another type.
        control = dynamic_cast<ResetControl*>(screen->findChild("control", false));
    }
    // Walks from episodes to the item, then searches the item's whole subtree, because alpha's
    // reset widget sits under "row".
    Widget* reset(const char* item) { return screen->findChild("episodes", false)->findChild(item, false)->findChild("reset", true); }

    std::unique_ptr<Widget> screen;
    ResetControl* control = nullptr;
};

// The handler name that commands are routed by, the container to search and the two event names
// the mode changes send.
const char kAttributes[] = R"(handler="reset_mode" container="episodes" show="reset_show" hide="reset_hide")";

}  // namespace

// Commands go through the handler table under "reset_mode". The first toggle shows and sends
// "reset_show"; the second hides and sends "reset_hide". Each event is tagged with play and sent
// by the control itself.
TEST(ResetControl, ToggleTwiceSendsTheShowThenTheHideEventWithPlay) {
    FlowWorld world;
    ResetScreen screen(kAttributes);
    screen.control->enter();
    HeardEvents heard({"reset_show", "reset_hide"});
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("toggle", {}, "reset_mode")));
    EXPECT_TRUE(screen.control->isShown());
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("toggle", {}, "reset_mode")));
    EXPECT_EQ(heard.log, (std::vector<std::string>{"reset_show[play]", "reset_hide[play]"}));
    EXPECT_EQ(heard.senders, (std::vector<void*>{screen.control, screen.control}));

    // Show and hide are no-ops in the mode they would reach.
    EXPECT_TRUE(screen.control->handleCommand("hide", {}));
    EXPECT_TRUE(screen.control->handleCommand("show", {}));
    EXPECT_TRUE(screen.control->handleCommand("show", {}));
    EXPECT_FALSE(screen.control->handleCommand("whatever", {}));
    EXPECT_EQ(heard.log.size(), 3u);
}

TEST(ResetControl, RunningAnimationsHoldTheModeAndASurplusFinishKeepsZero) {
    FlowWorld world;
    ResetScreen screen(kAttributes);
    screen.control->enter();
    HeardEvents heard({"reset_show", "reset_hide"});
    ResetControl& control = *screen.control;
    // Animation starts are counted but not consumed, so the command returns false.
    EXPECT_FALSE(control.handleCommand("eff_start", {}));
    EXPECT_FALSE(control.handleCommand("eff_start", {}));
    // Trace: two starts make the count 2, so this toggle and the later show are dropped. They are
    // not replayed when the count falls to 0: the final toggle is the one that shows.
    control.handleCommand("toggle", {});
    EXPECT_FALSE(control.handleCommand("eff_finished", {}));
    control.handleCommand("show", {});
    EXPECT_TRUE(heard.log.empty());
    EXPECT_FALSE(control.isShown());
    control.handleCommand("eff_finished", {});
    control.handleCommand("eff_finished", {});
    EXPECT_EQ(control.getRunningEffects(), 0);
    control.handleCommand("eff_start", {});
    EXPECT_EQ(control.getRunningEffects(), 1) << "the surplus finish did not swallow the next start";
    control.handleCommand("eff_finished", {});
    control.handleCommand("toggle", {});
    EXPECT_EQ(heard.log, std::vector<std::string>{"reset_show[play]"});

    // Leaving with an animation still counted, then entering again, must reset the count and the
    // mode.
    control.handleCommand("eff_start", {});
    control.willDisappear();
    control.enter();
    EXPECT_EQ(control.getRunningEffects(), 0) << "every enter starts without animations";
    EXPECT_FALSE(control.isShown());
}

// Each case gives the collected reset widgets in tree order and the visibility they start with.
// Hidden is the default, showStartup="1" shows them, and widgets outside a missing container keep
// their own visible state.
TEST(ResetControl, EnterGivesTheContainersResetWidgetsTheStartMode) {
    FlowWorld world;
    struct Case {
        std::string attributes;
        std::vector<const char*> items;  // whose "reset" widget is collected
        bool visible;
    };
    const Case cases[] = {
        {R"(container="episodes")", {"alpha", "gamma"}, false},
        {R"(container="episodes" showStartup="1")", {"alpha", "gamma"}, true},
        {R"(container="missing")", {}, true},
        // The top of the tree: its child "episodes" holds alpha's first.
        {"", {"alpha"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ResetScreen screen(c.attributes);
        screen.control->enter();
        // ASSERT stops the case before indexing past the collected list.
        ASSERT_EQ(screen.control->getResetWidgets().size(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(screen.control->getResetWidgets()[i].get(), screen.reset(c.items[i]));
        EXPECT_EQ(screen.reset("alpha")->isVisible(), c.visible);
        // Gamma is checked only in the cases where it is collected.
        EXPECT_TRUE(screen.reset("gamma")->isVisible() == c.visible || c.items.size() < 2);
    }
}

TEST(ResetControl, HoldsItsHandlerNameOnlyWhileShownAndHandsUnlockToTheGameFlow) {
    FlowWorld world;
    // The game flow is set up first so that "beta" is a game the unlock command can reach.
    world.flow().init();
    ResetScreen screen(kAttributes);
    // The control takes the handler name on enter, not on construction.
    EXPECT_EQ(getCommandHandlers().count("reset_mode"), 0u);
    screen.control->enter();
    EXPECT_EQ(getCommandHandlers()["reset_mode"], screen.control);

    EXPECT_FALSE(world.flow().getGame("beta")->isUnlocked());
    // Unlocking the named episode reaches the flow's game, yet the command returns false.
    EXPECT_FALSE(dispatchCommand(getCommandHandlers(), Command("unlock", {"beta"}, "reset_mode")));
    EXPECT_TRUE(world.flow().getGame("beta")->isUnlocked());
    screen.control->handleCommand("unlock", {});  // no episode named: nothing

    // The recorder takes the name while the control still holds it. The control's willDisappear
    // then leaves it in place, and only a name the control still holds is removed.
    CommandRecorder successor("reset_mode");
    screen.control->willDisappear();
    EXPECT_EQ(getCommandHandlers()["reset_mode"], &successor) << "a successor under the name stays";
    screen.control->enter();
    screen.control->willDisappear();
    EXPECT_EQ(getCommandHandlers().count("reset_mode"), 0u);
}
