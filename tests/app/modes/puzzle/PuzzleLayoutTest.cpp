// The puzzle screens over a fixture screen whose "left" pane controller has
// the pages "game", "hints" and "log_panel": the handler "puzzle", the hints
// pane toggle, the refusal boxes, the win box with its picture and the
// promotion after it, the target left for the help screen, and what the
// portrait screen leaves to its base.

#include "modes/puzzle/PuzzleLayout.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PuzzleWorld.h"
#include "app/QueuedBoxes.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "modes/puzzle/PuzzlePortraitLayout.h"
#include "promo/FullscreenPromoFixture.h"
#include "screens/PaneControllerWidget.h"
#include "screens/StatusBarItems.h"
#include "ui/Label.h"
#include "ui/OwnedChild.h"
#include "ui/FactoryKeys.h"
#include "ui/YImage.h"

namespace {

// A screen holding the left pane controller and its three pages, parsed in place of a layout file.
const char kScreen[] =
    "<Layout name=\"Puzzle\" width=\"1024\" height=\"768\">"
    "<PaneController name=\"left\" width=\"500\" height=\"700\">"
    "<Widget name=\"game\" width=\"500\" height=\"700\"/>"
    "<Widget name=\"hints\" width=\"500\" height=\"700\"/>"
    "<Widget name=\"log_panel\" width=\"500\" height=\"700\"/>"
    "</PaneController></Layout>";

// Records the commands it is given, then handles them.
template <class Base>
class Recording : public Base {
public:
    // Records the command name and its first parameter, if any, before the base handles it.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override
    {
        commands.push_back(name + (params.empty() ? "" : " " + params[0]));
        return Base::handleCommand(name, params);
    }
    std::vector<std::string> commands;
};

class PuzzleScreen : public testing::Test {
protected:
    // Registers widget and transition classes and sets up an image manager at 1024x768 before the
    // screen is loaded. Then it enters the screen and runs three 16 ms frames.
    PuzzleScreen()
    {
        registerWidgetClasses();
        registerTransitionClasses();
        world.world.app->createImageManager();
        world.world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        TiXmlDocument document;
        document.Parse(kScreen);
        screen.loadFromXml("puzzle/screen.xml", document.RootElement());
        screen.enter();
        step(3);
    }
    ~PuzzleScreen() override { screen.leave(); }

    void step(int count)
    {
        for (int i = 0; i < count; ++i) {
            double elapsed = 16.0;
            screen.update(elapsed);
        }
    }
    PaneControllerWidget& left() { return *dynamic_cast<PaneControllerWidget*>(screen.findChild("left", true)); }
    Application& app() { return *world.world.app; }
    void win()
    {
        // Wins in two combines. If a combine is refused, the failure shows the queued box's text
        // key.
        ASSERT_TRUE(world.combine("key", "lock")) << (queuedBoxes(app()).empty() ? "" : queuedBoxes(app())[0].box->textKey());
        ASSERT_TRUE(world.combine("oil", "unlocked"));
        ASSERT_TRUE(world.game().isCompleted());
    }

    // Members are built in declaration order, so the recording backend and the world exist before
    // the screen and outlive it.
    ScopedRecordingBackend backend;
    PuzzleWorld world;
    Recording<PuzzleLayout> screen;
};

TEST_F(PuzzleScreen, IsTheHandlerPuzzleOnlyWhileEntered)
{
    EXPECT_EQ(getCommandHandlers()["puzzle"], &screen);
    // Leaving removes the "puzzle" and "layout_groups" handlers. Entering again keeps the fixture
    // destructor's leave paired with an enter.
    screen.leave();
    EXPECT_EQ(getCommandHandlers().count("puzzle"), 0u);
    EXPECT_EQ(getCommandHandlers().count("layout_groups"), 0u);
    screen.enter();
}

TEST_F(PuzzleScreen, ChangePaneTogglesTheHintsPane)
{
    ASSERT_EQ(left().getCurrentPageName(), "game");
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("change_pane", {"hints"}, "puzzle")));
    // 60 frames of 16 ms, 960 ms in all, give the pane switch time to finish.
    step(60);
    EXPECT_EQ(left().getCurrentPageName(), "hints");
    // Without a page name, change_pane toggles, so the open hints pane closes back to game.
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("change_pane", {}, "puzzle")));
    step(60);
    EXPECT_EQ(left().getCurrentPageName(), "game") << "asked again, the hints pane closes";
}

TEST_F(PuzzleScreen, MessageBoxCommandsShowOnlyThePuzzlesRefusals)
{
    struct Case {
        std::vector<std::string> params;
        bool handled;
        const char* box;  // "" for none
    };
    const std::vector<Case> cases = {
        {{"no_free_slot"}, true, "PUZ_NO_FREE_SLOT_MSG"},
        {{"no_enough_ele"}, true, "PUZ_NO_ENOUGH_ELE_MSG"},
        {{"no_enough_light"}, true, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        const std::string what = c.params.empty() ? "none" : c.params[0];
        // Calls the base handler directly, bypassing the recording wrapper.
        EXPECT_EQ(screen.PuzzleLayout::handleCommand("msg_box", c.params), c.handled) << what;
        std::vector<QueuedBox> boxes = queuedBoxes(app());
        // no_enough_light is handled but shows no box; with no parameters the command is not
        // handled and no box appears.
        ASSERT_EQ(boxes.size(), c.box[0] ? 1u : 0u) << what;
        if (boxes.empty())
            continue;
        EXPECT_EQ(boxes[0].box->textKey(), c.box) << what;
        EXPECT_EQ(boxes[0].box->middleButton(), "CONTINUE") << what;
        // The screen is the box's delegate; the box is then answered to clear the queue.
        EXPECT_EQ(boxes[0].delegate, static_cast<DialogDelegate*>(&screen)) << what;
        answerOldestBox(app(), YMessageBox::kMiddle);
    }
}

TEST_F(PuzzleScreen, ComingIntoViewShowsTheWinOnceAndOpensTheLogOfAWonPuzzle)
{
    // An unwon puzzle opens the game page and queues no box.
    screen.didAppear();
    EXPECT_EQ(screen.commands.back(), "left_pane game");
    EXPECT_TRUE(queuedBoxes(app()).empty());

    win();
    screen.commands.clear();
    screen.didAppear();
    // Once won, coming into view opens log_panel and queues the win box.
    EXPECT_EQ(screen.commands, std::vector<std::string>{"left_pane log_panel"});
    std::vector<QueuedBox> boxes = queuedBoxes(app());
    ASSERT_EQ(boxes.size(), 1u);
    YMessageBox& box = *boxes[0].box;
    EXPECT_EQ(box.textKey(), "PUZZLE_WIN_VAULT");

    // Shown, the box gets the episode's picture in place of the layout's.
    box.enter();
    // dialogDidShow with the win tag places a YImage named "img" under "icon", showing the
    // episode's vault_win.png.
    screen.dialogDidShow(&box, PuzzleCommon::kWinTag);
    Widget* icon = box.findChild("icon", true);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->getChildren().size(), 1u);
    auto* picture = dynamic_cast<YImage*>(icon->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getName(), "img");
    EXPECT_EQ(picture->getImagePath(), "/interface/vault_win.png");

    promotest::FullscreenPromoOffer offer;
    // Answering the win box asks the promotion fixture for one box.
    answerOldestBox(app(), YMessageBox::kMiddle);
    EXPECT_EQ(offer.boxes.size(), 1u) << "the won puzzle asks for the full-screen promotion";
    box.leave();

    // Coming into view a second time shows no box.
    screen.didAppear();
    EXPECT_TRUE(queuedBoxes(app()).empty()) << "the win was shown";
}

// The status bar names the target while the puzzle is open and says it is
// solved once won; taking the win back names the target again. The bar is
// filled as it comes into view, which a win and an undo both lead through.
TEST_F(PuzzleScreen, TheStatusBarGoalSaysSolvedOnceWonAndNamesTheTargetAgainAfterTheUndo)
{
    TiXmlElement element("StatusBarGoal");
    element.SetAttribute("msg_alias", "Make %s");
    element.SetAttribute("done_alias", "Solved");
    StatusBarGoal goal;
    goal.loadFromXml("", &element);
    Label* text = addOwnedChild<Label>(goal, "text");
    // Entering fills the bar and leaving lets the next call fill it again, so each call reads the
    // current state.
    const auto shown = [&] {
        goal.enter();
        const std::string line = text->getText();
        goal.leave();
        return line;
    };
    EXPECT_EQ(shown(), "Make vault_open");
    win();
    EXPECT_EQ(shown(), "Solved");
    world.game().undoLastReaction();
    EXPECT_EQ(shown(), "Make vault_open");
}

TEST_F(PuzzleScreen, LeavingViewLeavesTheTargetForTheHelpScreenOnce)
{
    // Two departures leave only one message; popping it leaves none.
    screen.willDisappear();
    screen.willDisappear();
    SimpleMessageQueue& queue = app().getMessageQueue();
    EXPECT_EQ(queue.popMessage(PuzzleCommon::kHelpTargetKey), "vault_open");
    EXPECT_FALSE(queue.hasMessage(PuzzleCommon::kHelpTargetKey));
}

TEST(PuzzlePortraitLayout, LeavesChangePaneToThePlayScreenAndItsBoxesToTheWinBox)
{
    ScopedRecordingBackend backend;
    PuzzleWorld world;
    Recording<PuzzlePortraitLayout> screen;
    screen.enter();
    // The portrait screen refuses change_pane but handles msg_box by queuing a box.
    EXPECT_FALSE(screen.handleCommand("change_pane", {"hints"})) << "the portrait play screen knows no such command";
    EXPECT_TRUE(screen.handleCommand("msg_box", {"no_free_slot"}));
    ASSERT_EQ(queuedBoxes(*world.world.app).size(), 1u);
    answerOldestBox(*world.world.app, YMessageBox::kMiddle);

    // A closed box of the play screen with the win box's tag is not the win.
    promotest::FullscreenPromoOffer offer;
    YMessageBox other;
    // A box that is not the win box closes with the win tag, and no promotion follows.
    screen.dialogDidClose(&other, PuzzleCommon::kWinTag);
    EXPECT_TRUE(offer.boxes.empty());
    screen.leave();
}

}  // namespace
