/*
 * Checks the hint page over a page tree built by hand rather than loaded from a layout: the
 * fixture puts the script world into "main_game_1", then adds a "result" image, a "glow" image,
 * two plain widgets "e1" and "e2", and a "whatif" label. Each entry takes the oldest queued
 * HINT_ELEMENT message, or falls back to the stored "lastElementName" when none is queued. It
 * fills the label's "%s" format with that name and puts one element image under "result", which
 * leave empties. Updates pulse "e1" and "e2" out of step and turn "glow". handleCommand takes
 * every non-empty command and turns "back" into a switcher request only when the switcher allows
 * it.
 */
#include "screens/LayoutHint1.h"

#include <gtest/gtest.h>

#include <string>

#include "game/FirstEpisode.h"
#include "app/ScriptWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "widgets/ElementImage.h"

namespace {

// The page with the parts it looks for, made in code: the sentence is a
// plain format since no translation is loaded.
class HintPage : public ::testing::Test {
protected:
    HintPage() : world(firstEpisodeFixture()) {
        world.play("main_game_1");
        // Every child is a direct child of the page, so the helpers below find them with a
        // non-recursive findChild.
        add(page, new YImage(), "result");
        add(page, new YImage(), "glow");
        add(page, new Widget(), "e1");
        add(page, new Widget(), "e2");
        auto* label = new Label();
        // The label holds a bare format with "%s" because no translation is loaded; the page must
        // keep this format and fill a copy on each entry, or a second entry would find no "%s"
        // left.
        label->setText(false, "What if %s?");
        add(page, label, "whatif");
    }
    static void add(Widget& parent, Widget* child, const char* name) {
        // The name set here is what the page and the helpers look the child up by, and the owned
        // flag marks the child as the parent's to keep.
        child->setName(name);
        child->setOwned(true);
        parent.addChild(child, 0, true);
    }
    // The elapsed time goes to update through a local copy, so a literal such as 300.0 can be
    // passed.
    void step(double ms) {
        double elapsed = ms;
        page.update(elapsed);
    }
    size_t resultChildren() { return page.findChild("result", false)->getChildren().size(); }
    std::string sentence() { return dynamic_cast<Label*>(page.findChild("whatif", false))->getText(); }
    float scaleOf(const char* name) { return page.findChild(name, false)->getTransform().getScale().x; }

    // Members are built in declaration order (backend, then world, then page) and destroyed in
    // reverse, so the page goes before the world and backend it works against.
    ScopedRecordingBackend backend;
    ScriptWorld world;
    LayoutHint1 page;
};

TEST_F(HintPage, EachEntryTakesTheOldestHintOrShowsTheLastOne) {
    page.enter();
    // With no message queued and no stored name yet, the name stays empty and no element image is
    // made.
    EXPECT_TRUE(page.elementName().empty());
    EXPECT_EQ(resultChildren(), 0u);
    // The "%s" is filled with the empty name, which leaves "What if ?".
    EXPECT_EQ(sentence(), "What if ?") << "the very first entry fills an empty name";
    page.leave();

    world.app->messageQueue.addMessage("HINT_ELEMENT", "Steam");
    world.app->messageQueue.addMessage("HINT_ELEMENT", "Cloud");
    page.enter();
    EXPECT_EQ(page.elementName(), "Steam");
    EXPECT_EQ(sentence(), "What if Steam?") << "the format is kept, not the filled sentence";
    // A second enter with no leave in between takes the next queued message, "Cloud", and replaces
    // the image instead of adding one, so "result" still has one child.
    page.enter();  // entered again without leaving
    EXPECT_EQ(page.elementName(), "Cloud");
    EXPECT_EQ(resultChildren(), 1u);
    ASSERT_NE(page.resultImage(), nullptr);
    EXPECT_EQ(page.resultImage()->getElementName(), "Cloud");
    page.leave();
    // Leave removes the element image, so the next entry starts from an empty "result".
    EXPECT_EQ(resultChildren(), 0u);

    // The queue is empty now, so the name comes from the stored value that the last entry saved.
    page.enter();
    EXPECT_EQ(page.elementName(), "Cloud") << "from lastElementName";
    EXPECT_EQ(page.getValue("lastElementName", std::string()), "Cloud");
    EXPECT_EQ(resultChildren(), 1u);
    EXPECT_EQ(sentence(), "What if Cloud?");
}

// The glow starts just below the wrap at 360 degrees, so the single turn of one update crosses it.
TEST_F(HintPage, PulsesAQuarterBeatApartAndTheGlowTurns) {
    page.enter();
    page.findChild("glow", false)->getTransform().setRotation(359.5f);
    step(300.0);
    EXPECT_NEAR(scaleOf("e1"), 0.95f, 1e-5);
    EXPECT_NEAR(scaleOf("e2"), 1.2f, 1e-5);
    // One update of 300 ms moves the glow from 359.5 to 0.22: 359.5 + 0.72 = 360.22, which wraps
    // to 0.22.
    EXPECT_NEAR(page.findChild("glow", false)->getTransform().getRotation(), 0.22f, 1e-4);
    // At 300 ms "e1" is small (0.95) and "e2" large (1.2); 16 ms later they have swapped, because
    // the two pulses run a quarter beat apart.
    step(16.0);
    EXPECT_NEAR(scaleOf("e1"), 1.2f, 1e-5);
    EXPECT_NEAR(scaleOf("e2"), 0.95f, 1e-5);
    // Entering again starts the clock again.
    page.leave();
    page.enter();
    // A zero step after re-entering reads the same 0.95 that "e1" showed at 300 ms on the old
    // clock, so the clock was reset on entry.
    step(0.0);
    EXPECT_NEAR(scaleOf("e1"), 0.95f, 1e-5);
}

TEST_F(HintPage, CommandsAreTakenAndBackFollowsTheSwitchersFlag) {
    ChangeWidgetController& switcher = world.app->getChangeWidgetController();
    // The empty command is the only one refused; any other name counts as handled.
    EXPECT_FALSE(page.handleCommand("", {}));
    EXPECT_TRUE(page.handleCommand("anything", {}));
    switcher.backEnabled = false;
    // "back" is handled even while the switcher's flag is off, but then nothing is queued.
    EXPECT_TRUE(page.handleCommand("back", {}));
    EXPECT_TRUE(switcher.pendingRequests().empty());
    switcher.backEnabled = true;
    EXPECT_TRUE(page.handleCommand("back", {}));
    ASSERT_EQ(switcher.pendingRequests().size(), 1u);
    // With the flag on, "back" queues exactly one request, of kind kBack.
    EXPECT_EQ(switcher.pendingRequests()[0].first, ChangeWidgetController::kBack);
}

}  // namespace
