// The widget tree headless: drawing exactly through the recording backend,
// input, layout, geometry and life cycle as tables of the cases worked out by
// hand, and the drawn transform against the matrices in a real OpenGL
// context. The window test (WidgetWindowTest) reads the same tree back from a
// frame buffer.

#include "ui/Widget.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "kit/EglContext.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "ui/ProbeWidget.h"
#include "ui/TreeServices.h"

namespace {

// The parts of the graphics state every test starts from: the scaler of a
// 1024x768 design in a 1366x768 window, and a fresh drawing state.
class WidgetTest : public testing::Test {
protected:
    // The singleton is overwritten with a default scaler so no size or content scale from an
    // earlier test carries over. With a 1024-wide design in a 1366-wide window of the same height,
    // the design is letterboxed (1366 - 1024) / 2 = 171 pixels from the left, the offset the
    // scissor cases rely on.
    void SetUp() override {
        ofResetGraphicsState();
        ScreenScaler& scaler = ScreenScaler::instance();
        scaler = ScreenScaler();
        scaler.setDesignSize(1024, 768);
        scaler.setWindowSize(1366, 768);
    }
    void TearDown() override {
        // Restores the default scaler and drawing state so that tests elsewhere in the binary also
        // start from them.
        ScreenScaler::instance() = ScreenScaler();
        ofResetGraphicsState();
    }
};

// Collects the children's names in getChildren order, which the tests read as the sorted z order.
std::vector<std::string> names(const Widget& w) {
    std::vector<std::string> out;
    for (const Widget* c : w.getChildren()) out.push_back(c->getName());
    return out;
}

TEST_F(WidgetTest, EqualZKeepsInsertionOrderAndHigherZDrawsLaterAndIsHitFirst) {
    Log log;
    Widget root("root");
    root.setFrame(ofRectangle(0, 0, 100, 100));
    // Added first but with the highest z, so it must end up last in the child list.
    Probe* high = add(root, 2001, "high", ofRectangle(0, 0, 50, 50), &log);
    Probe* low = add(root, 100, "low", ofRectangle(0, 0, 50, 50), &log);
    add(root, 100, "low2", ofRectangle(60, 60, 10, 10), &log);
    // Negative z sorts ahead of everything, although it is added last.
    add(root, -5, "first", ofRectangle(60, 60, 10, 10), &log);
    root.addChild(nullptr, 0, true);  // a later sort changes nothing
    // Expected: first (-5), then low and low2 (both 100, in insertion order), then high (2001).
    EXPECT_EQ(names(root), (std::vector<std::string>{"first", "low", "low2", "high"}));

    high->takesTouches = low->takesTouches = true;
    // (10, 10) lies inside both high and low; high is drawn last, so it is tried first and
    // captures the touch.
    EXPECT_TRUE(root.touchDown(ofPoint(10, 10)));
    EXPECT_EQ(root.getCapturedChild(), high);
    // A hidden child is skipped in hit testing, so the same point falls through to low.
    high->setVisible(false);
    EXPECT_TRUE(root.touchDown(ofPoint(10, 10)));
    EXPECT_EQ(root.getCapturedChild(), low);

    // An already parented child, a null one and the root under itself are refused.
    Widget other;
    // low already has root as its parent, so the add is refused and low stays under root.
    other.addChild(low, 0, true);
    EXPECT_EQ(low->getParent(), &root);
    Widget* lone = add<Widget>(*low, 0, "lone");
    // lone is a grandchild of root, so putting root under it would close a cycle; root stays
    // without a parent.
    lone->addChild(&root);
    EXPECT_EQ(root.getParent(), nullptr);
    low->addChild(low);
    EXPECT_EQ(low->getParent(), &root);
}

TEST_F(WidgetTest, OwnedChildrenAreDeletedOnRemovalAndDetachingNeverDeletes) {
    Log log;
    auto root = std::make_unique<Widget>("root");
    // Made through the helper, which the log shows is deleted on removal; kept and marked go in
    // through plain addChild and are not deleted.
    Probe* owned = add(*root, 0, "owned", ofRectangle(), &log);
    Probe* kept = new Probe("kept", ofRectangle(), &log);
    root->addChild(kept);
    Probe* marked = new Probe("marked", ofRectangle(), &log);
    root->addChild(marked);

    root->removeChild(owned);
    // Removing an owned child runs its disappear and leave steps before deleting it, in this
    // order.
    EXPECT_EQ(log, (Log{"owned willDisappear", "owned leave", "owned deleted"}));
    log.clear();

    root->removeChild(kept);  // not owned: unlinked only
    EXPECT_EQ(kept->getParent(), nullptr);
    root->removeChild(kept);  // no longer a child: nothing
    root->removeChild(nullptr);
    // Neither the repeated removal nor the null one logged anything.
    EXPECT_TRUE(log.empty());

    // Owning and marking a widget, then detaching it, runs no life-cycle step and clears neither
    // flag.
    marked->setOwned(true);
    marked->markForRemoval();
    marked->detachFromParent();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(marked->isOwned());
    EXPECT_TRUE(marked->isMarkedForRemoval());
    delete marked;  // a marked widget deleted by its holder leaves its parent alone
    log.clear();

    // The destructor deletes owned children and orphans the rest.
    root->addChild(kept);
    // grandchild belongs to kept, which root holds without owning.
    Probe* grandchild = add(*kept, 0, "grandchild", ofRectangle(), &log);
    Probe* ownedAgain = add(*root, 0, "owned2", ofRectangle(), &log);
    (void)grandchild;
    (void)ownedAgain;
    // Destroying root deletes only owned2; kept is just unlinked, so its subtree survives.
    root.reset();
    EXPECT_EQ(log, (Log{"owned2 willDisappear", "owned2 leave", "owned2 deleted"}));
    EXPECT_EQ(kept->getParent(), nullptr);
    log.clear();
    // The expected order puts kept's own entry before its child's: the derived destructor body
    // runs before the base destructor deletes the owned grandchild.
    delete kept;
    EXPECT_EQ(log, (Log{"kept deleted", "grandchild willDisappear", "grandchild leave", "grandchild deleted"}));
}

TEST_F(WidgetTest, UpdateReachesEveryChildThenRemovesMarkedOnesThenLaysOutOnce) {
    Log log;
    Probe root("root", ofRectangle(0, 0, 100, 100), &log);
    Probe* a = add(root, 0, "a", ofRectangle(), &log);
    Probe* quitter = add(root, 0, "quitter", ofRectangle(), &log);
    Probe* hidden = add(root, 0, "hidden", ofRectangle(), &log);
    Probe* b = add(root, 0, "b", ofRectangle(), &log);
    hidden->setVisible(false);
    // One removes itself during its update, one marks a sibling.
    quitter->onUpdate = [&] { root.removeChild(quitter); };
    // b is only marked here; it still gets its own update and is removed after that, as the log
    // shows.
    a->onUpdate = [&] { b->markForRemoval(); };
    // Taken before the update so it can report b's deletion afterwards.
    LivenessToken bAlive = b->livenessToken();

    double elapsed = 16.0;
    // root updates itself first, then each child in order, hidden ones included.
    root.update(elapsed);
    EXPECT_EQ(log, (Log{"root update", "a update", "quitter update", "quitter willDisappear", "quitter leave",
                        "quitter deleted", "hidden update", "b update", "b willDisappear", "b leave", "b deleted"}));
    EXPECT_FALSE(bAlive.isAlive());
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "hidden"}));
    // The removals changed root's children, so root laid them out exactly once.
    EXPECT_EQ(root.layoutRuns, 1);
    a->onUpdate = nullptr;
    root.update(elapsed);
    EXPECT_EQ(root.layoutRuns, 1);  // nothing changed
    const int aRuns = a->layoutRuns;
    // Resizing a from its empty frame is what makes the next update lay a out.
    a->setFrame(ofRectangle(0, 0, 5, 5));
    root.update(elapsed);
    EXPECT_EQ(root.layoutRuns, 1);  // a's own children need placing, not root's
    EXPECT_EQ(a->layoutRuns, aRuns + 1);
}

TEST_F(WidgetTest, DrawsTransformsTintsAndBlendingInOrderAndSkipsHiddenSubtrees) {
    ScopedRecordingBackend backend;
    Probe root("root", ofRectangle(0, 0, 100, 100));
    // The last argument is the probe's drawn colour, opaque green here.
    Probe* a = add(root, 0, "a", ofRectangle(10, 20, 40, 40), nullptr, 0xFF00FF00u);
    // root is 100 x 100, so its pivot is (50, 50); a's 40 x 40 frame gives pivot (20, 20), and the
    // first translate is 10 + 20, 20 + 20 = 30 40.
    a->getTransform().setRotation(90);
    // 0x80 is 128, and 128 / 255 = 0.501961, the alpha of every tinted colour below.
    a->setColor(0x80FF0000u);  // half-transparent red tint
    Probe* b = add(*a, 0, "b", ofRectangle(0, 0, 10, 10), nullptr, 0xFFFFFFFFu);
    // Additive blending wraps only b's push and pop and is switched back to alpha afterwards.
    b->setAdditiveBlending(true);
    // z 1 sorts hidden after a, but neither it nor its child draws anything.
    Probe* hidden = add(root, 1, "hidden", ofRectangle(0, 0, 10, 10), nullptr, 0xFF0000FFu);
    add(*hidden, 0, "under hidden", ofRectangle(0, 0, 10, 10), nullptr, 0xFF0000FFu);
    hidden->setVisible(false);

    // b's white under a's red tint becomes 1 0 0 at the tint's alpha.
    root.draw();
    EXPECT_EQ(backend->descriptions(), (std::vector<std::string>{
                                           // root: translate to the centre pivot and back
                                           "push", "translate 50 50 0", "translate -50 -50 0",
                                           // a: position + pivot, the turn, back by the pivot
                                           "push", "translate 30 40 0", "rotate 90", "translate -20 -20 0",
                                           // green through the red tint: no green left
                                           "color 0 0 0 0.501961", "quad 0: 0,0 40,0 40,40 0,40",
                                           // b, additive inside a
                                           "blend additive", "push", "translate 5 5 0", "translate -5 -5 0",
                                           "color 1 0 0 0.501961", "quad 0: 0,0 10,0 10,10 0,10",
                                           "color 1 0 0 0.501961", "pop", "blend alpha",
                                           // popping a's tint, then root's
                                           "color 1 1 1 1", "pop", "color 1 1 1 1", "pop"}));
}

TEST_F(WidgetTest, TranslationsAreInContentUnits) {
    ScopedRecordingBackend backend;
    // A 2048 x 1536 content scale is twice the 1024 x 768 design, so every translation below is
    // doubled while the scale factors are not.
    ScreenScaler::instance().setContentScale(2048, 1536);
    Widget root;
    // unsized has no frame size and so no pivot: only its position translate, 10, 20 doubled to 20
    // 40.
    Widget* unsized = add<Widget>(root, 0);
    unsized->setPosition(10, 20);
    unsized->setScale(2);
    Widget* sized = add<Widget>(root, 0);
    // The 10 x 10 frame gives pivot (5, 5): position plus pivot, 15, 25, doubles to 30 50, and
    // minus the pivot doubles to -10 -10.
    sized->setFrame(ofRectangle(10, 20, 10, 10));
    sized->setScale(2);
    // root itself has no size, so it pushes and pops without a translate.
    root.draw();
    EXPECT_EQ(backend->descriptions(),
              (std::vector<std::string>{"push", "push", "translate 20 40 0", "scale 2 2 1", "color 1 1 1 1", "pop",
                                        "push", "translate 30 50 0", "scale 2 2 1", "translate -10 -10 0",
                                        "color 1 1 1 1", "pop", "color 1 1 1 1", "pop"}));
}

TEST_F(WidgetTest, ClipModesPushScissorsInWindowPixels) {
    // Worked numbers for the cases: own bounds give x = 171 + 10 = 181 and y = 768 - (20 + 30) =
    // 718; turned, the box about the centre (30, 35) is 30 x 40, so x = 171 + 15 = 186 and y = 768
    // - 55 = 713; the clip rectangle sits at (15, 25) in design space, so x = 186 and y = 768 - 35
    // = 733; the whole screen is the 1024 x 768 design at x = 171. Every clipping mode closes its
    // subtree with "scissor 0".
    struct Case {
        const char* what;
        int mode;
        float rotation;
        std::vector<std::string> scissors;
    };
    // A 40x30 widget at (10, 20) of a 1024x768 design letterboxed 171 pixels
    // to the right; scissor y counts from the bottom of the 768-pixel window.
    const Case cases[] = {
        {"none", Widget::kClipNone, 0, {}},
        {"off for the subtree", Widget::kClipOff, 0, {"scissor 0", "scissor 0"}},
        {"own bounds", Widget::kClipBounds, 0, {"scissor 1 181 718 40 30", "scissor 0"}},
        // The box around the turned bounds: 30 x 40 about the same centre.
        {"own bounds turned", Widget::kClipBounds, 90, {"scissor 1 186 713 30 40", "scissor 0"}},
        {"clip rectangle", Widget::kClipRect, 0, {"scissor 1 186 733 10 10", "scissor 0"}},
        {"whole screen", Widget::kClipScreen, 0, {"scissor 1 171 0 1024 768", "scissor 0"}},
    };
    // Each case builds its own tree and recording backend, so no scissor state passes from one
    // case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRecordingBackend backend;
        Widget root;
        Widget* clipped = add<Widget>(root, 0);
        clipped->setFrame(ofRectangle(10, 20, 40, 30));
        clipped->getTransform().setRotation(c.rotation);
        // The rectangle is in the widget's local space and matters only for kClipRect.
        clipped->setClip(c.mode, ofRectangle(5, 5, 10, 10));
        root.draw();
        std::vector<std::string> scissors;
        for (const std::string& line : backend->descriptions())
            if (line.rfind("scissor", 0) == 0) scissors.push_back(line);
        EXPECT_EQ(scissors, c.scissors);
    }
}

// In root space the button spans 60 to 80 on both axes (50 + 10, plus 20).
TEST_F(WidgetTest, TouchesHitStrictlyInsideAndTheCapturingChildGetsTheRest) {
    Log log;
    Probe root("root", ofRectangle(0, 0, 200, 200), &log);
    Probe* panel = add(root, 0, "panel", ofRectangle(50, 50, 100, 100), &log);
    Probe* button = add(*panel, 0, "button", ofRectangle(10, 10, 20, 20), &log);
    button->takesTouches = true;

    struct Case {
        ofPoint point;  // in root space
        bool taken;
    } cases[] = {
        {{60, 70}, false},  // on the button's left edge (local x 0)
        {{65, 60}, false},  // on its top edge
        {{80, 70}, false},  // on its right edge
        {{65, 80}, false},  // on its bottom edge
        {{50, 70}, false},  // on the panel's edge, over nothing
        {{65, 70}, true},
    };
    // Only the interior point takes the touch; it arrives at local (65 - 60, 70 - 60) = (5, 10).
    for (const auto& c : cases) EXPECT_EQ(root.touchDown(c.point), c.taken) << xy(c.point);
    // Capture is a chain: root records panel, and panel records button.
    EXPECT_EQ(root.getCapturedChild(), panel);
    EXPECT_EQ(panel->getCapturedChild(), button);

    // The captured child gets the move and the release in its own space,
    // wherever they happen.
    root.touchMoved(ofPoint(500, 500));
    // (70, 75) arrives as (10, 15); the release ends the capture and records that a child took it.
    root.touchUp(ofPoint(70, 75));
    EXPECT_TRUE(root.isTouchUpTakenByChild());
    EXPECT_EQ(root.getCapturedChild(), nullptr);
    EXPECT_EQ(log, (Log{"button down 5,10", "button moved 440,440", "button up 10,15"}));

    // A release on empty space is not taken by a child; a cancel ends the capture.
    log.clear();
    // (190, 190) is inside root but over no child.
    EXPECT_FALSE(root.touchDown(ofPoint(190, 190)));
    root.touchUp(ofPoint(190, 190));
    EXPECT_FALSE(root.isTouchUpTakenByChild());
    EXPECT_TRUE(root.touchDown(ofPoint(65, 70)));
    // The cancel reaches the captured button at a point outside it and clears the capture.
    root.touchCancelled(ofPoint(0, 0));
    EXPECT_EQ(root.getCapturedChild(), nullptr);
    EXPECT_EQ(log, (Log{"button down 5,10", "button cancelled"}));

    // A turned widget is hit through its inverse transform: panel turned a
    // quarter about its centre (100, 100) puts the button's centre at (130, 70).
    log.clear();
    // Measured from the panel's centre, the button's centre is (-30, -30); the quarter turn moves
    // it to (30, -30), which is (130, 70) in root space.
    panel->getTransform().setRotation(90);
    EXPECT_TRUE(root.touchDown(ofPoint(130, 70)));
    // (10, 10) is the centre of the 20 x 20 button, so the inverse turn brought the point back.
    EXPECT_EQ(log, (Log{"button down 10,10"}));
}

TEST_F(WidgetTest, SeveralTouchesMustAllBeInsideAndARootResetsItsTreeFirst) {
    Log log;
    Probe root("root", ofRectangle(0, 0, 100, 100), &log);
    Probe* pad = add(root, 0, "pad", ofRectangle(10, 10, 50, 50), &log);
    pad->takesTouches = true;

    // (70, 20) is outside the pad, which spans 10 to 60, so the whole set is refused; the log
    // still shows root reset, then pad reset.
    EXPECT_FALSE(root.touchesBegan(TouchMap{{1, {20, 20}}, {2, {70, 20}}}));  // the second misses the pad
    EXPECT_EQ(log, (Log{"root reset", "pad reset"}));
    log.clear();
    EXPECT_TRUE(root.touchesBegan(TouchMap{{1, {20, 20}}, {2, {30, 40}}}));
    EXPECT_EQ(root.getCapturedChild(), pad);
    // (15, 25) reaches the pad as (5, 15), and the capture ends.
    root.touchesEnded(TouchMap{{1, {15, 25}}});
    EXPECT_TRUE(root.isTouchUpTakenByChild());
    EXPECT_EQ(root.getCapturedChild(), nullptr);
    EXPECT_EQ(log, (Log{"root reset", "pad reset", "pad began 2", "pad ended 5,15"}));

    // Outside the root itself nothing is offered.
    log.clear();
    // x = 100 is on root's right edge, which counts as outside, so pad is never asked; the reset
    // still runs.
    EXPECT_FALSE(root.touchesBegan(TouchMap{{1, {100, 50}}}));
    EXPECT_EQ(log, (Log{"root reset", "pad reset"}));
}

TEST_F(WidgetTest, HoverAndWheelGoToTheTopmostVisibleChildThatTakesThem) {
    Log log;
    Probe root("root", ofRectangle(0, 0, 100, 100), &log);
    Probe* below = add(root, 0, "below", ofRectangle(0, 0, 100, 100), &log);
    // above has z 1 and is tried first; it covers only the top-left quarter.
    Probe* above = add(root, 1, "above", ofRectangle(0, 0, 50, 50), &log);
    below->takesHover = below->takesWheel = true;
    above->takesHover = above->takesWheel = true;

    // (10, 10) is inside both, and above takes it; (70, 70) is only over below.
    EXPECT_TRUE(root.mouseMoved(ofPoint(10, 10)));
    EXPECT_TRUE(root.mouseMoved(ofPoint(70, 70)));
    above->setVisible(false);
    // Once above is hidden it no longer blocks, and below takes the point.
    EXPECT_TRUE(root.mouseMoved(ofPoint(10, 10)));
    above->setVisible(true);
    EXPECT_FALSE(root.mouseMoved(ofPoint(100, 10)));  // the right edge is outside
    EXPECT_EQ(log, (Log{"above hover", "below hover", "below hover"}));

    // The wheel is tested at the program's last pointer position.
    log.clear();
    // With no TreeServices alive there is no pointer position, so the wheel reaches no one.
    EXPECT_FALSE(root.mouseWheel(ofPoint(0, 64)));  // no services, no pointer
    {
        // Exists only inside this block; the wheel is routed by its pointer field.
        TreeServices services;
        services.pointer = ofPoint(10, 10);
        EXPECT_TRUE(root.mouseWheel(ofPoint(0, 64)));
        services.pointer = ofPoint(70, 70);
        EXPECT_TRUE(root.mouseWheel(ofPoint(0, -64)));
        services.pointer = ofPoint(170, 70);
        // (170, 70) is outside root's 100-wide frame.
        EXPECT_FALSE(root.mouseWheel(ofPoint(0, -64)));
        // Inside a moved parent the pointer is mapped through the whole chain.
        root.setPosition(100, 0);
        EXPECT_TRUE(root.mouseWheel(ofPoint(0, 64)));
    }
    EXPECT_EQ(log, (Log{"above wheel 0,64", "below wheel 0,-64", "below wheel 0,64"}));
}

TEST_F(WidgetTest, PressTapsTheCentreAndSelectabilityFollowsTheAncestors) {
    Log log;
    Probe root("root", ofRectangle(0, 0, 100, 100), &log);
    Probe* panel = add(root, 0, "panel", ofRectangle(10, 10, 80, 80), &log);
    // In its own space the button's centre is (10 / 2, 20 / 2) = (5, 10), where press puts both
    // the down and the up.
    Probe* button = add(*panel, 0, "button", ofRectangle(20, 30, 10, 20), &log);
    button->takesTouches = true;
    button->press();
    EXPECT_EQ(log, (Log{"button down 5,10", "button up 5,10"}));

    EXPECT_TRUE(button->isSelectable());
    EXPECT_FALSE(button->isSelected());
    // Hiding an ancestor by condition makes its descendant unselectable.
    panel->setVisibleByCondition(false);
    EXPECT_FALSE(button->isSelectable());
}

TEST_F(WidgetTest, AnchoredChildrenArePlacedInTwoPasses) {
    struct Child {
        uint32_t anchor;
        ofRectangle frame;
        bool hidden;
    };
    struct Case {
        const char* what;
        bool horizontal;
        std::vector<Child> children;
        std::vector<ofPoint> expected;
    };
    // The rule bits combine by OR with a unit bit that picks whole or fractional placement.
    const uint32_t whole = Widget::kAnchorWholeUnits;
    const uint32_t left = whole | Widget::kAnchorLeft, right = whole | Widget::kAnchorRight;
    const uint32_t centre = whole | Widget::kAnchorCenterX | Widget::kAnchorCenterY;
    const uint32_t top = whole | Widget::kAnchorTop, bottom = whole | Widget::kAnchorBottom;
    // The container is 100 x 80.
    const Case cases[] = {
        {"left ones line up from the left edge", true,
         {{left, {5, 5, 10, 10}, false}, {left, {5, 5, 20, 10}, false}, {left, {5, 5, 30, 10}, false}},
         {{0, 5}, {10, 5}, {30, 5}}},
        {"right ones line up from the right edge inwards", true,
         {{right, {5, 5, 10, 10}, false}, {right, {5, 5, 20, 10}, false}, {right, {5, 5, 30, 10}, false}},
         {{90, 5}, {70, 5}, {40, 5}}},
        {"centred ones as one group, each centred across", true,
         {{centre, {0, 0, 20, 10}, false}, {centre, {0, 0, 30, 20}, false}},
         {{25, 35}, {45, 30}}},
        {"vertical stacking", false,
         {{top, {3, 0, 10, 10}, false}, {top, {3, 0, 10, 15}, false}, {bottom, {3, 0, 10, 5}, false},
          {centre, {0, 0, 20, 10}, false}},
         {{3, 0}, {3, 10}, {3, 75}, {40, 35}}},
        {"no rule bits keep the position", true,
         {{whole, {7, 8, 10, 10}, false}, {0, {9, 10, 10, 10}, false}, {Widget::kAnchorFractional, {1, 2, 3, 4}, false}},
         {{7, 8}, {9, 10}, {1, 2}}},
        {"hidden ones neither move nor take space", true,
         {{left, {5, 5, 10, 10}, true}, {left, {5, 5, 20, 10}, false}},
         {{5, 5}, {0, 5}}},
        {"whole units round down, fractional ones do not", true,
         {{whole | Widget::kAnchorCenterX, {0, 0, 15, 15}, false},
          {Widget::kAnchorFractional | Widget::kAnchorCenterY, {4, 0, 15, 15}, false}},
         {{42, 0}, {4, 32.5f}}},
    };
    // Worked numbers for the 100 x 80 container: right ones take 100 - 10 = 90, 90 - 20 = 70, 70 -
    // 30 = 40; the centred pair is 20 + 30 = 50 wide, starts at (100 - 50) / 2 = 25, and each is
    // centred down on its own, (80 - 10) / 2 = 35 and (80 - 20) / 2 = 30; the bottom one takes 80
    // - 5 = 75; whole units turn (100 - 15) / 2 = 42.5 into 42, fractional ones keep (80 - 15) / 2
    // = 32.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Widget container;
        container.setFrame(ofRectangle(0, 0, 100, 80));
        // Horizontal containers stack edge-anchored children along x, vertical ones along y; in
        // the vertical case each child keeps its x of 3.
        container.setAlignHorizontal(c.horizontal);
        for (const Child& spec : c.children) {
            Widget* child = add<Widget>(container, 0);
            child->setFrame(spec.frame);
            child->setAnchor(spec.anchor);
            child->setVisible(!spec.hidden);
        }
        // Called directly rather than through update, so only this pass moves the children.
        container.layoutChildren();
        // Children are compared by index, which matches insertion order because all share z 0.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(container.getChildren()[i]->getPosition(), c.expected[i]) << "child " << i;
    }
}

TEST_F(WidgetTest, ARowOfCentredChildrenKeepsItsGapAndClosesUpWhenOneHides) {
    // Three buttons of 30 in a row of 200 with a gap of 10: 110 wide in all.
    Widget row;
    row.setFrame(ofRectangle(0, 0, 200, 40));
    row.set("gap", "10");
    std::vector<Widget*> buttons;
    for (int i = 0; i < 3; ++i) {
        Widget* button = add<Widget>(row, 0);
        button->setFrame(ofRectangle(0, 0, 30, 40));
        // Centred in whole units: the row is 3 x 30 + 2 x 10 = 110 wide, so the first button sits
        // at (200 - 110) / 2 = 45, then 45 + 30 + 10 = 85, then 125.
        button->setAnchor(Widget::kAnchorWholeUnits | Widget::kAnchorCenterX | Widget::kAnchorCenterY);
        buttons.push_back(button);
    }
    double elapsed = 0;
    // The layout runs inside update here.
    row.update(elapsed);
    EXPECT_EQ(buttons[0]->getPosition(), ofPoint(45, 0));
    EXPECT_EQ(buttons[1]->getPosition(), ofPoint(85, 0));
    EXPECT_EQ(buttons[2]->getPosition(), ofPoint(125, 0));

    // Hidden after the row was placed, by code or by a condition: the next
    // update centres the two left.
    buttons[0]->setVisible(false);
    // Two buttons are 30 + 10 + 30 = 70 wide: (200 - 70) / 2 = 65, then 65 + 40 = 105. The hidden
    // one takes neither space nor a gap.
    row.update(elapsed);
    EXPECT_EQ(buttons[1]->getPosition(), ofPoint(65, 0));
    EXPECT_EQ(buttons[2]->getPosition(), ofPoint(105, 0));
    // Hiding by condition has the same effect; the last button is centred alone at (200 - 30) / 2
    // = 85.
    buttons[2]->setVisibleByCondition(false);
    row.update(elapsed);
    EXPECT_EQ(buttons[1]->getPosition(), ofPoint(85, 0));
}

TEST_F(WidgetTest, FramesSizesAndFittingToChildren) {
    Probe parent("parent", ofRectangle(0, 0, 100, 100));
    Widget* child = add<Widget>(parent, 0);
    double elapsed = 0;
    // This first update runs the layout the new child needs; later counts are compared with it.
    parent.update(elapsed);
    const int runs = parent.layoutRuns;

    // A child's new size is its own layout's business; a move asks for none.
    child->setFrame(ofRectangle(10, 20, 40, 40));
    parent.update(elapsed);
    EXPECT_EQ(parent.layoutRuns, runs);
    // The 40 x 40 frame gives the automatic pivot (20, 20); the kAutomaticPivot z tells it apart
    // from a pivot set by hand.
    EXPECT_EQ(child->getTransform().getAnchor(), ofPoint(20, 20, WidgetTransform::kAutomaticPivot));
    // Local bounds start at zero, wherever the frame is placed.
    EXPECT_EQ(child->getLocalBounds(), ofRectangle(0, 0, 40, 40));
    child->setFrame(ofRectangle(30, 20, 40, 40));
    // A move alone leaves no layout pending and only changes the position.
    EXPECT_FALSE(child->needsLayout());
    EXPECT_EQ(child->getTransform().getPosition(), ofPoint(30, 20, 0));

    // An explicit pivot stays; setSize tells neither the pivot nor the parent.
    child->getTransform().setAnchor(ofPoint(1, 2, 0));
    // The resize keeps the explicit pivot (1, 2) instead of recomputing it as (30, 30).
    child->setFrame(ofRectangle(30, 20, 60, 60));
    EXPECT_EQ(child->getTransform().getAnchor(), ofPoint(1, 2, 0));
    Widget* other = add<Widget>(parent, 0);
    other->setFrame(ofRectangle(0, 0, 10, 10));
    parent.update(elapsed);
    EXPECT_EQ(parent.layoutRuns, runs + 1);  // for the new child
    // setSize takes only the size: the frame keeps its origin (0, 0) and the pivot stays at the
    // (5, 5) of the old 10 x 10 frame, but the widget's own layout becomes pending.
    other->setSize(ofRectangle(99, 99, 20, 30));
    EXPECT_EQ(other->getFrame(), ofRectangle(0, 0, 20, 30));
    EXPECT_EQ(other->getTransform().getAnchor(), ofPoint(5, 5, WidgetTransform::kAutomaticPivot));
    EXPECT_TRUE(other->needsLayout());

    // A widget entered without a size takes its children's extent; hidden
    // children count unless only visible ones are asked for.
    Widget box;
    box.setPosition(5, 5);
    add<Widget>(box, 0)->setFrame(ofRectangle(10, 10, 20, 20));
    add<Widget>(box, 0)->setFrame(ofRectangle(0, 40, 5, 5));
    Widget* far = add<Widget>(box, 0);
    far->setFrame(ofRectangle(0, 0, 200, 10));
    far->setVisible(false);
    // The visible children reach x 10 + 20 = 30 and y 40 + 5 = 45, measured from the box's local
    // origin, and the position (5, 5) stays; the hidden 200-wide child is left out.
    EXPECT_TRUE(box.fitToChildren(true));
    EXPECT_EQ(box.getFrame(), ofRectangle(5, 5, 30, 45));
    // The same extent again reports no change.
    EXPECT_FALSE(box.fitToChildren(true));
    box.removeChild(far);
    // A zero size is what makes enter fit the box to its children.
    box.setFrame(ofRectangle(5, 5, 0, 0));
    box.enter();
    EXPECT_EQ(box.getFrame(), ofRectangle(5, 5, 30, 45));
    Widget childless;
    // With no children there is nothing to fit.
    EXPECT_FALSE(childless.fitToChildren(false));

    // Fitting upwards stops at the first ancestor whose size stays.
    Widget outer;
    add<Widget>(outer, 0)->setFrame(ofRectangle(0, 0, 500, 500));
    outer.setFrame(ofRectangle(0, 0, 500, 500));
    Widget* middle = add<Widget>(outer, 0);
    Widget* inner = add<Widget>(*middle, 0);
    add<Widget>(*inner, 0)->setFrame(ofRectangle(0, 0, 50, 60));
    // inner fits to its 50 x 60 child and middle then fits to inner; outer's own child already
    // gives 500 x 500, so outer's size stays and the walk stops there.
    inner->fitToChildrenUpwards();
    EXPECT_EQ(inner->getFrame(), ofRectangle(0, 0, 50, 60));
    EXPECT_EQ(middle->getFrame(), ofRectangle(0, 0, 50, 60));
    EXPECT_EQ(outer.getFrame(), ofRectangle(0, 0, 500, 500));
}

TEST_F(WidgetTest, AlphaIsTheTopByteOfTheColour) {
    struct Case {
        float alpha;
        uint32_t byte;
    } cases[] = {{0.5f, 127}, {2.0f, 255}, {-1.0f, 0}, {1.0f, 255}, {0.0f, 0}, {NAN, 0}};
    // 0.5 * 255 = 127.5 becomes 127; values above 1 clamp to 255, and values below 0 and NaN give
    // 0. Reading back gives byte / 255, so 0.5 returns 127 / 255.
    Widget w;
    for (const auto& c : cases) {
        // Reset each round, so only the top byte changes and the low 0x345678 stays.
        w.setColor(0x12345678u);
        w.setAlpha(c.alpha);
        EXPECT_EQ(w.getColor(), (c.byte << 24) | 0x345678u) << c.alpha;
        EXPECT_FLOAT_EQ(w.getAlpha(), static_cast<float>(c.byte) / 255.0f);
    }
    w.setColor(0x00FFFFFFu);  // the whole word, alpha included
    // A top byte of 0x00 reads back as alpha 0.
    EXPECT_EQ(w.getAlpha(), 0.0f);
}

TEST_F(WidgetTest, LookupsPathsAndPointsBetweenWidgets) {
    Widget root("A");
    // A path ends each name with a dot, the root's name included.
    EXPECT_EQ(root.getPath(), "A.");
    Widget* b = add<Widget>(root, 0, "B");
    Widget* c = add<Widget>(*b, 0, "C");
    Widget* deep = add<Widget>(*c, 0, "X");
    Widget* shallow = add<Widget>(root, 0, "X");
    Widget* d = add<Widget>(root, 0, "D");
    EXPECT_EQ(deep->getPath(), "A.B.C.X.");

    // The direct child X is found before the deeper X under B and C.
    EXPECT_EQ(root.findChild("X", false), shallow);  // direct children first
    EXPECT_EQ(root.findChild("C", false), nullptr);
    EXPECT_EQ(root.findChild("C", true), c);
    // From B, the only X is the one under C.
    EXPECT_EQ(b->findChild("X", true), deep);
    EXPECT_EQ(root.findChild("nobody", true), nullptr);

    Widget stranger;
    EXPECT_EQ(Widget::commonAncestor(deep, d), &root);
    EXPECT_EQ(Widget::commonAncestor(deep, b), b);
    // A widget is its own common ancestor; a widget from another tree, or null, has none in
    // common.
    EXPECT_EQ(Widget::commonAncestor(c, c), c);
    EXPECT_EQ(Widget::commonAncestor(deep, &stranger), nullptr);
    EXPECT_EQ(Widget::commonAncestor(deep, nullptr), nullptr);

    // Frame origins only: b at (10, 20), c at (1, 2) inside it, d at (100, 0);
    // b's rotation is ignored.
    b->setPosition(10, 20);
    b->getTransform().setRotation(45);
    c->setPosition(1, 2);
    d->setPosition(100, 0);
    // c's origin in root space is (10 + 1, 20 + 2) = (11, 22), so (5, 5) becomes (16, 27); taking
    // away d's (100, 0) gives (-84, 27).
    EXPECT_EQ(Widget::mapPointFromWidget(ofPoint(5, 5), d, c), ofPoint(-84, 27, 0));  // c's point into d
    EXPECT_EQ(Widget::mapPointToWidget(ofPoint(-84, 27), d, c), ofPoint(5, 5, 0));
    EXPECT_EQ(Widget::mapPointToWidget(ofPoint(0, 0), c, &root), ofPoint(11, 22, 0));
}

TEST_F(WidgetTest, FindNextButtonStepsThroughTheButtonsInChildOrder) {
    Widget root;
    auto button = [](Widget& parent, const char* name) {
        Probe* p = add(parent, 0, name, ofRectangle());
        p->button = true;
        return p;
    };
    Probe* first = button(root, "first");
    Widget* group = add<Widget>(root, 0, "group");
    Probe* inner = button(*group, "inner");
    Probe* last = button(root, "last");

    std::vector<Widget*> visited;
    bool found = true;
    // The first call passes no widget with found set; every later call passes the last visited
    // widget with found cleared, until none is returned.
    for (Widget* w = root.findNextButton(nullptr, true, found); w; w = root.findNextButton(w, true, found)) {
        visited.push_back(w);
        found = false;
    }
    EXPECT_EQ(visited, (std::vector<Widget*>{first, inner, last}));
    found = true;
    EXPECT_EQ(root.findNextButton(nullptr, false, found), first);
    found = false;
    // Without recursion the search stays among root's direct children and skips inner inside
    // group.
    EXPECT_EQ(root.findNextButton(first, false, found), last);  // not into the group
}

TEST_F(WidgetTest, ScreenLifeCycleLoadsOnEnterAndUnloadsOnLeave) {
    Log log;
    Probe screen("screen", ofRectangle(0, 0, 10, 10), &log);
    Probe* a = add(screen, 0, "a", ofRectangle(), &log);
    add(*a, 0, "a1", ofRectangle(), &log);
    add(screen, 0, "b", ofRectangle(), &log);

    // Each widget is entered and then loaded before its children, in child order.
    screen.enter();
    EXPECT_EQ(log, (Log{"screen enter", "screen load", "a enter", "a load", "a1 enter", "a1 load", "b enter",
                        "b load"}));
    EXPECT_FALSE(a->hasAppeared());
    // Appearing is set by didAppear, not by enter.
    screen.didAppear();
    EXPECT_TRUE(a->hasAppeared());
    log.clear();
    // On a second enter every load is skipped, since everything is already loaded.
    screen.enter();  // already loaded
    EXPECT_EQ(log, (Log{"screen enter", "a enter", "a1 enter", "b enter"}));
    log.clear();
    // willDisappear covers the whole tree before any leave, and clears the appeared flag.
    screen.willDisappear();
    EXPECT_FALSE(screen.hasAppeared());
    // Each widget unloads only after its children have left and unloaded: a1 before a, and screen
    // last.
    screen.leave();
    EXPECT_EQ(log, (Log{"screen willDisappear", "a willDisappear", "a1 willDisappear", "b willDisappear",
                        "screen leave", "a leave", "a1 leave", "a1 unload", "a unload", "b leave", "b unload",
                        "screen unload"}));

    // Preloading in the background leaves the load for certain to enter;
    // the queue, taken from its back, goes depth first in child order.
    log.clear();
    // The expected visit order, screen, a, a1, b, is depth first in child order.
    PreloadQueue queue{&screen};
    std::vector<std::string> order;
    while (!queue.empty()) {
        Widget* w = queue.back().get();
        queue.pop_back();
        order.push_back(w->getName());
        w->preload(queue, true);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"screen", "a", "a1", "b"}));
    log.clear();
    // After the preload, entering a still runs the loads of a and a1.
    a->enter();
    EXPECT_EQ(log, (Log{"a enter", "a load", "a1 enter", "a1 load"}));

    // A new layout file asks for the resources again; the same one does not.
    screen.enter();
    // A new file name reports true and marks the XML as not loaded; the same name again reports
    // false.
    EXPECT_TRUE(screen.setXmlFile("screen.xml"));
    EXPECT_FALSE(screen.setXmlFile("screen.xml"));
    EXPECT_EQ(screen.getXmlFile(), "screen.xml");
    EXPECT_FALSE(screen.isXmlLoaded());
    log.clear();
    screen.enter();
    // Entry 0 is "screen enter", so the load follows it directly.
    EXPECT_EQ(log.at(1), "screen load");
}

TEST_F(WidgetTest, ShowIfIsEvaluatedOnEnterAndATypoCountsAsFalseWithALogLine) {
    struct Case {
        const char* condition;
        bool visible;
        bool logged;
    } cases[] = {
        {"", true, false},
        {"a == a", true, false},
        {"a == b", false, false},
        {"( a == a", false, true},
    };
    // Cases: an empty condition keeps the widget visible, a false one hides it without output, and
    // an unbalanced parenthesis hides it and prints a line with the widget's path and the
    // condition.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        Widget root("screen");
        Widget* w = add<Widget>(root, 0, "panel");
        w->setShowIf(c.condition);
        // Standard output is captured around enter alone, because the condition is evaluated
        // there.
        testing::internal::CaptureStdout();
        root.enter();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(w->isVisible(), c.visible);
        if (c.logged) {
            EXPECT_NE(out.find("show_if of widget screen.panel. does not parse"), std::string::npos) << out;
            EXPECT_NE(out.find(c.condition), std::string::npos) << out;
        } else {
            // Nothing may be printed for a condition that parses.
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(WidgetTest, TokensTakenBeforeDeletionReportTheWidgetGone) {
    auto* w = new Widget("w");
    const LivenessToken token = w->livenessToken();
    const WidgetHandle<Widget> handle(w);
    // The copy reports the same result as the token it came from.
    LivenessToken copy = token;
    EXPECT_TRUE(token.isAlive());
    EXPECT_EQ(handle.get(), w);
    // Deleting through the raw pointer makes every token and handle report the widget gone.
    delete w;
    EXPECT_FALSE(token.isAlive());
    EXPECT_FALSE(copy.isAlive());
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_FALSE(handle);
    // A default token and a handle made from null are dead from the start.
    EXPECT_FALSE(LivenessToken().isAlive());
    EXPECT_FALSE(WidgetHandle<Widget>(nullptr));

    // A handle that outlives the tree it points into: the parent deletes its
    // owned child, and the handle goes null with it.
    auto parent = std::make_unique<Widget>();
    WidgetHandle<Widget> child(add<Widget>(*parent, 0));
    EXPECT_TRUE(child);
    // The parent's destructor deletes its owned child, and the handle sees that.
    parent.reset();
    EXPECT_FALSE(child);
}

TEST_F(WidgetTest, DrawnTransformEqualsTheWorldMatrixInOpenGL) {
    EglContext& gl = EglContext::shared();
    // Skips instead of failing when no headless context can be made.
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    // The recording backend is cleared here: the modelview matrix read back below has to be the
    // one the beginDraw calls produced.
    ofSetGraphicsBackend(nullptr);
    // The fixed seed gives the same 50 random trees on every run.
    std::mt19937 random(4101);
    std::uniform_real_distribution<float> offset(-200.0f, 200.0f);
    std::uniform_real_distribution<float> size(0.0f, 100.0f);
    std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
    std::uniform_real_distribution<float> factor(0.25f, 2.0f);
    for (int i = 0; i < 50; ++i) {
        Widget root;
        Widget* middle = add<Widget>(root, 0);
        Widget* leaf = add<Widget>(*middle, 0);
        // Each level gets a random frame, turn and scale, so all three compose.
        for (Widget* w : {&root, middle, leaf}) {
            w->setFrame(ofRectangle(offset(random), offset(random), size(random), size(random)));
            w->getTransform().setRotation(angle(random));
            w->getTransform().setScale(ofPoint(factor(random), factor(random)));
        }
        glMatrixMode(GL_MODELVIEW);
        // The three nested beginDraw calls multiply onto this identity.
        glLoadIdentity();
        root.beginDraw();
        middle->beginDraw();
        leaf->beginDraw();
        float drawn[16];
        // Read while all three levels are pushed, before any endDraw pops.
        glGetFloatv(GL_MODELVIEW_MATRIX, drawn);
        // endDraw runs in reverse order to keep the GL stack balanced for the next case.
        leaf->endDraw();
        middle->endDraw();
        root.endDraw();

        // Flattened into 16 floats in GL's element order so the two matrices compare element by
        // element.
        const std::array<float, 16> world = initTransformMatrix(leaf->getWorldTransform());
        // Elements 12 to 15 hold the translation, which reaches hundreds of units, so they get a
        // looser tolerance than the rotation and scale terms.
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(world[k], drawn[k], k >= 12 ? 5e-3f : 5e-5f) << "case " << i << " element " << k;
    }
}

}  // namespace
