// The reset slider over the small edition of the flow tests: its threshold,
// the drag that never leaves its row, the confirmation asked for on a release
// near the target, the glide back (including frames long enough to overshoot
// an uncapped step), the fading widget and what yes and no do.

#include "widgets/DragResetWidget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/QueuedBoxes.h"
#include "app/FlowWorld.h"
#include "game/Game.h"
#include "ui/YMessageBox.h"
#include "widgets/WidgetsWorld.h"

namespace {

// The slider at (10, 20) in its parent; the handle rests at (200, 5), the
// target is 100 wide at x 0, the fading widget 300 wide.
std::unique_ptr<DragResetWidget> slider(const std::string& threshold) {
    // Built from an inline layout so the geometry is known. drag, target and alpha name the
    // handle, the target and the fading widget, and reset names the game that Yes restarts.
    return widgetFromLayout<DragResetWidget>(
        R"(<DragResetWidget x="10" y="20" width="400" height="60" drag="knob" target="slot" alpha="glow" reset="beta" )" +
        threshold + R"(>
            <Widget name="slot" x="0" y="5" width="100" height="40"/>
            <Widget name="knob" x="200" y="5" width="50" height="40"/>
            <Widget name="glow" width="300" height="10"/>
        </DragResetWidget>)");
}

// Drags the handle from its middle (in the slider's parent space) by dx, dy.
void drag(DragResetWidget& widget, float dx, float dy) {
    // The handle's middle is (225, 25) in the slider plus the slider's (10, 20) offset. The move
    // is split in two, so the widget sees a halfway position before the final one.
    const ofPoint grab(10 + 225, 20 + 25, 0);
    ASSERT_TRUE(widget.touchDown(grab));
    widget.touchMoved(grab + ofPoint(dx / 2, dy, 0));
    widget.touchMoved(grab + ofPoint(dx, dy, 0));
    widget.touchUp(grab + ofPoint(dx, dy, 0));
}

// Milliseconds, as the glide figures below assume.
void frame(Widget& widget, double ms) { widget.update(ms); }

class DragResetWidgetTest : public testing::Test {
protected:
    // The flow is initialised before any slider is built, so the games the reset works on exist.
    DragResetWidgetTest() { world.flow().init(); }

    FlowWorld world;
    // Records the commands the application is asked to run, so tests can check that No runs none
    // and Yes plays the episode.
    CommandRecorder application{""};
};

}  // namespace

TEST_F(DragResetWidgetTest, AThresholdOfAtMostOneIsAThirdOfTheTargetsWidth) {
    // Values of 1 or less, including no attribute, 0.5 and negative ones, all give 30; above 1 the
    // value is used as written.
    const std::pair<const char*, float> cases[] = {
        {"", 30.0f}, {R"(threshold="1")", 30.0f}, {R"(threshold="0.5")", 30.0f}, {R"(threshold="-4")", 30.0f},
        {R"(threshold="1.5")", 1.5f}, {R"(threshold="45")", 45.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::unique_ptr<DragResetWidget> widget = slider(c.first);
        widget->enter();
        EXPECT_FLOAT_EQ(widget->getThreshold(), c.second);
        EXPECT_EQ(widget->getRestPosition(), ofPoint(200, 5, 0));
    }
}

TEST_F(DragResetWidgetTest, TheHandleFollowsOnlyHorizontallyAndAFarReleaseGlidesBackAndSnaps) {
    std::unique_ptr<DragResetWidget> widget = slider("");
    widget->enter();
    Widget* knob = widget->getDrag();
    const ofPoint grab(235, 45, 0);
    ASSERT_TRUE(widget->touchDown(grab));
    EXPECT_EQ(widget->getState(), DragResetWidget::kDragging);
    // The move is by (-5, 70), yet only x follows. Releasing at 195, far past the threshold from
    // the target at 0, glides back without asking.
    widget->touchMoved(grab + ofPoint(-5, 70, 0));
    EXPECT_EQ(knob->getPosition(), ofPoint(195, 5, 0)) << "never vertically";
    widget->touchUp(grab + ofPoint(-5, 70, 0));
    EXPECT_EQ(widget->getState(), DragResetWidget::kReturning);
    EXPECT_TRUE(queuedBoxes(*world.app).empty());

    // 5 units away at 10 per second: 16 ms frames close 16% of it each.
    std::vector<float> xs;
    // At most 20 frames. The loop ends once the state leaves kReturning, so xs also records the
    // snapping frame.
    for (int i = 0; i < 20 && widget->getState() == DragResetWidget::kReturning; ++i) {
        frame(*widget, 16);
        xs.push_back(knob->getPosition().x);
        EXPECT_FLOAT_EQ(knob->getPosition().y, 5);
    }
    // 5 x 0.84^10 is the first distance within one unit: ten steps, one snap.
    ASSERT_EQ(xs.size(), 11u);
    // 195 + 0.16 * 5 = 195.8, then 195.8 + 0.16 * 4.2 = 196.472.
    EXPECT_NEAR(xs[0], 195.8f, 1e-4);
    EXPECT_NEAR(xs[1], 196.472f, 1e-4);
    for (size_t i = 1; i + 1 < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]);
    EXPECT_NEAR(xs[9], 200.0f - 5.0f * std::pow(0.84f, 10.0f), 1e-3);
    EXPECT_EQ(xs.back(), 200.0f) << "snaps once within one unit";
    EXPECT_EQ(widget->getState(), DragResetWidget::kIdle);

    EXPECT_FALSE(widget->touchDown(ofPoint(15, 25, 0))) << "beside the handle: nothing takes it";
}

TEST_F(DragResetWidgetTest, ALongFrameNeverCarriesTheHandlePastItsRest) {
    // Dragging by 60 leaves the handle at 260. Since 16 ms closes 16% of the gap, each of these
    // frames would close all of it or more, yet the handle must land exactly on 200 and go idle on
    // the next frame.
    for (double ms : {100.0, 150.0, 250.0, 1000.0}) {
        SCOPED_TRACE(ms);
        std::unique_ptr<DragResetWidget> widget = slider("");
        widget->enter();
        drag(*widget, 60, 0);
        ASSERT_EQ(widget->getState(), DragResetWidget::kReturning);
        frame(*widget, ms);
        EXPECT_EQ(widget->getDrag()->getPosition().x, 200.0f);
        frame(*widget, ms);
        EXPECT_EQ(widget->getState(), DragResetWidget::kIdle);
    }
}

TEST_F(DragResetWidgetTest, TheFadingWidgetFollowsTheDistanceToTheTarget) {
    std::unique_ptr<DragResetWidget> widget = slider("");
    widget->enter();
    Widget* glow = widget->findChild("glow", false);
    // The handle ends at x 120. With the target at 0, the alpha is 120 / 300 = 0.4, checked to
    // within one 8-bit step.
    drag(*widget, -80, 0);  // 120 from the target, under the 300 width
    frame(*widget, 0);
    EXPECT_NEAR(glow->getAlpha(), 120.0f / 300.0f, 1.0f / 255.0f);
    glow->setAlpha(0.0f);
    // Placing the handle directly at 450, beyond the fading widget's 300 width, gives full alpha.
    widget->getDrag()->setPosition(450, 5);
    frame(*widget, 0);
    EXPECT_FLOAT_EQ(glow->getAlpha(), 1.0f) << "farther than its width: opaque";
}

TEST_F(DragResetWidgetTest, AReleaseNearTheTargetAsksAndNoGlidesBack) {
    std::unique_ptr<DragResetWidget> widget = slider("");
    widget->enter();
    // The handle ends at x 25. A single confirmation box is queued with the widget as its delegate
    // and tag 0, and until it is answered, frames leave the handle where it is.
    drag(*widget, -175, 0);  // 25 from the target, under 30
    EXPECT_EQ(widget->getState(), DragResetWidget::kConfirming);
    const std::vector<QueuedBox> boxes = queuedBoxes(*world.app);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->textKey(), "MESSAGEBOX_RESET_CONFIRM");
    EXPECT_EQ(boxes[0].box->leftButton(), "MESSAGEBOX_YES");
    EXPECT_EQ(boxes[0].box->rightButton(), "MESSAGEBOX_NO");
    EXPECT_EQ(boxes[0].delegate, widget.get());
    EXPECT_EQ(boxes[0].tag, 0);

    frame(*widget, 16);
    EXPECT_EQ(widget->getDrag()->getPosition().x, 25.0f) << "the handle waits for the answer";
    // The right button, No, sends the slider back to gliding, and 100 frames bring it home without
    // any command being run.
    ASSERT_NE(answerOldestBox(*world.app, YMessageBox::kRight), nullptr);
    EXPECT_EQ(widget->getState(), DragResetWidget::kReturning);
    for (int i = 0; i < 100; ++i) frame(*widget, 16);
    EXPECT_EQ(widget->getDrag()->getPosition().x, 200.0f);
    EXPECT_TRUE(application.log.empty());
}

TEST_F(DragResetWidgetTest, YesRestartsTheEpisodeMakesItCurrentAndPlaysIt) {
    GameFlow& flow = world.flow();
    Game* beta = flow.getGame("beta");
    beta->setCompleted(true);
    flow.setCurrentGame("alpha");
    std::unique_ptr<DragResetWidget> widget = slider("");
    widget->enter();
    // The handle ends at x 10. The left button, Yes, puts it back at rest at once, clears beta's
    // completion, makes beta current in place of alpha and sends one play_episode command.
    drag(*widget, -190, 0);
    ASSERT_EQ(queuedBoxes(*world.app).size(), 1u);
    ASSERT_NE(answerOldestBox(*world.app, YMessageBox::kLeft), nullptr);
    EXPECT_EQ(widget->getState(), DragResetWidget::kIdle);
    EXPECT_EQ(widget->getDrag()->getPosition(), ofPoint(200, 5, 0));
    EXPECT_FALSE(flow.getGame("beta")->isCompleted()) << "started anew";
    EXPECT_EQ(flow.getCurrentGameName(), "beta");
    EXPECT_EQ(application.log, std::vector<std::string>{"play_episode beta||1"});
}
