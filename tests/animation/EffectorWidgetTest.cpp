/*
 * Tests the widget effectors: their creation from XML keys with the file's defaults, and
 * visibility. It also covers move modes and slide-ins, scale, alpha and its dip, the scale pulse,
 * reverse, spline moves, binding a target by path, and targets deleted mid-run. A fixture sets the
 * shared ScreenScaler to a 1366x768 window over a 1024x768 design, so slide-ins see 171-unit side
 * bars, and restores it after each test. Widgets are made through child(), which hands each to a
 * parent marked as its owner.
 */
#include "animation/EffectorWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetRectangle.h"
#include "animation/EffectorWidgetScale.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "animation/EffectorWidgetSplineMove.h"
#include "animation/EffectorXml.h"
#include "media/ScreenScaler.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Widget.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

// A widget owned by its parent.
Widget* child(Widget& parent, const std::string& name, const ofRectangle& frame) {
    auto* w = new Widget(name);
    w->setFrame(frame);
    w->setOwned(true);
    parent.addChild(w);
    return w;
}

// A 1366x768 window showing the 1024x768 design with 171-pixel side bars:
// the visible screen is (-171, 0, 1366, 768) in design units.
class WidgetEffectors : public testing::Test {
protected:
    void SetUp() override {
        // Replacing the shared instance first ensures no earlier test's sizes carry into this one.
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        ScreenScaler::instance().setWindowSize(1366, 768);
    }
    // Restoring a default scaler keeps this window setup from leaking into later tests.
    void TearDown() override { ScreenScaler::instance() = ScreenScaler(); }
};

// Keys match regardless of letter case; note that "Move_Up" makes the bottom slide-in. Every kind
// read from a file starts with duration 0 and no target.
TEST_F(WidgetEffectors, KeysCreateTheirKindsWithTheFileDefaults) {
    struct Case {
        const char* xml;
        const std::type_info& kind;
    } cases[] = {
        {"<EfxVisible/>", typeid(EffectorWidgetSetVisible)},
        {"<efxalpha/>", typeid(EffectorWidgetAlpha)},
        {"<EfxAlphaAmp/>", typeid(EffectorWidgetAlphaAmp)},
        {"<EfxMove/>", typeid(EffectorWidgetMove)},
        {"<move_left/>", typeid(EffectorWidgetMoveLeft)},
        {"<Move_Up/>", typeid(EffectorWidgetMoveBottom)},
        {"<EfxScale/>", typeid(EffectorWidgetScale)},
        {"<EfxScaleAmp/>", typeid(EffectorWidgetScaleAmp)},
    };
    for (const Case& c : cases) {
        auto e = fromXml(c.xml);
        ASSERT_TRUE(e) << c.xml;
        EXPECT_EQ(typeid(*e), c.kind) << c.xml;
        // The file's defaults replace the constructors' 250 ms.
        EXPECT_EQ(e->duration, 0.0) << c.xml;
        EXPECT_EQ(e->getTarget(), nullptr);
    }
    EXPECT_EQ(createEffectorByName("EfxNothing"), nullptr);
    EXPECT_EQ(createEffectorByName("Widget"), nullptr) << "a widget is not an effector";

    auto alpha = fromXml("<EfxAlpha/>");
    // The file's alpha defaults are 1 to 1. The pulse ignores from and to attributes, keeping 1
    // and reading only amp. The move reads single coordinates with the rest at 0, stores the mode
    // in lower case and keeps the path.
    EXPECT_EQ(static_cast<EffectorWidgetAlpha&>(*alpha).from, 1.0f);
    EXPECT_EQ(static_cast<EffectorWidgetAlpha&>(*alpha).to, 1.0f);
    auto pulse = fromXml("<EfxScaleAmp from=\"0.2\" to=\"0.4\" amp=\"0.3\"/>");
    const auto& amp = static_cast<EffectorWidgetScaleAmp&>(*pulse);
    EXPECT_EQ(amp.from, 1.0f);
    EXPECT_EQ(amp.to, 1.0f);
    EXPECT_FLOAT_EQ(amp.amp, 0.3f);
    auto move = fromXml("<EfxMove from_x=\"1\" to_y=\"2\" mode=\"FTO\" path=\"a/b\"/>");
    const auto& m = static_cast<EffectorWidgetMove&>(*move);
    EXPECT_EQ(m.from, ofPoint(1, 0, 0));
    EXPECT_EQ(m.to, ofPoint(0, 2, 0));
    EXPECT_EQ(m.mode, "fto");
    EXPECT_EQ(m.getPath(), "a/b");
    EXPECT_FALSE(static_cast<EffectorWidgetSetVisible&>(*fromXml("<EfxVisible visible=\"0\"/>")).visible);
    EXPECT_TRUE(static_cast<EffectorWidgetSetVisible&>(*fromXml("<EfxVisible/>")).visible);

    // Constructors' own defaults, for kinds made by code.
    EXPECT_EQ(EffectorWidgetAlpha().from, 0.0f);
    // Kinds built by code keep their own defaults: alpha from 0, and 250 ms for move, scale and
    // rectangle.
    EXPECT_EQ(EffectorWidgetMove().duration, 250.0);
    EXPECT_EQ(EffectorWidgetScale().duration, 250.0);
    EXPECT_EQ(EffectorWidgetRectangle().duration, 250.0);
}

// The widget is hidden when the 1 s delay ends, and the effector finishes in that same update; the
// 5 s duration is never waited for.
TEST_F(WidgetEffectors, VisibleWithADelayHidesWhenTheDelayEndsAndFinishesThen) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(0, 0, 10, 10));
    auto e = fromXml("<EfxVisible visible=\"0\" delay=\"1\" duration=\"5\"/>");
    e->setTarget(w);
    step(*e, 999.0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(e->isFinished());
    step(*e, 1.0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(e->isFinished());
}

// From (−40, 120) to (30, −10). "to" runs (100, 50) to (130, 40), half (115, 45); "ftx" takes x
// from −40 to 30, half −5. Upper-case "FTY" takes y from 120 to −10, half 55. "f" runs from the
// file point to where the widget stands, half (30, 85). "ft" uses both file points.
TEST_F(WidgetEffectors, MoveModesResolveFromWhereTheWidgetStandsOnEachRun) {
    struct Case {
        const char* mode;
        ofPoint stand;
        ofPoint half;  // after half the duration
        ofPoint end;
    } cases[] = {
        // "to" is an offset from wherever the widget stands.
        {"to", {100, 50, 0}, {115, 45, 0}, {130, 40, 0}},
        // x runs from from_x to to_x, y stays where it stands.
        {"ftx", {100, 50, 0}, {-5, 50, 0}, {30, 50, 0}},
        {"FTY", {100, 50, 0}, {100, 55, 0}, {100, -10, 0}},
        // No "t": the end is where it stands.
        {"f", {100, 50, 0}, {30, 85, 0}, {100, 50, 0}},
        {"ft", {100, 50, 0}, {-5, 55, 0}, {30, -10, 0}},
    };
    for (const Case& c : cases) {
        Widget root("root");
        Widget* w = child(root, "w", ofRectangle(c.stand.x, c.stand.y, 10, 10));
        auto e = fromXml(std::string("<EfxMove from_x=\"-40\" from_y=\"120\" to_x=\"30\" to_y=\"-10\" duration=\"1\""
                                     " mode=\"") + c.mode + "\"/>");
        // Offsets for "to": (30, -10).
        e->setTarget(w);
        // The second step overshoots the 1 s duration and lands on the end.
        step(*e, 500.0);
        EXPECT_EQ(w->getPosition(), c.half) << c.mode;
        step(*e, 600.0);
        EXPECT_EQ(w->getPosition(), c.end) << c.mode;
        EXPECT_TRUE(e->isFinished());
    }

    // After a reset the offset applies again from the new place.
    Widget root("root");
    // The reset reads the position again: (7, 8) + (30, −10) = (37, −2).
    Widget* w = child(root, "w", ofRectangle(100, 50, 10, 10));
    auto e = fromXml("<EfxMove to_x=\"30\" to_y=\"-10\" duration=\"1\" mode=\"to\"/>");
    e->setTarget(w);
    step(*e, 1000.0);
    ASSERT_EQ(w->getPosition(), ofPoint(130, 40, 0));
    w->setPosition(7, 8);
    e->reset();
    step(*e, 1000.0);
    EXPECT_EQ(w->getPosition(), ofPoint(37, -2, 0));
}

TEST_F(WidgetEffectors, FinishOnARunningMoveHoldsTheEnd) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(0, 0, 10, 10));
    // The create arguments are target, end point, delay and duration in seconds, and easing. A
    // quarter of the way in the widget is at (50, 25); finish jumps to the end, and a later step
    // keeps it there.
    std::unique_ptr<EffectorWidgetMove> move(EffectorWidgetMove::create(w, ofPoint(200, 100, 0), 0.0f, 1.0f, nullptr));
    step(*move, 250.0);
    ASSERT_EQ(w->getPosition(), ofPoint(50, 25, 0));
    move->finish();
    EXPECT_TRUE(move->isFinished());
    EXPECT_EQ(w->getPosition(), ofPoint(200, 100, 0));
    step(*move, 16.0);
    EXPECT_EQ(w->getPosition(), ofPoint(200, 100, 0));
}

TEST_F(WidgetEffectors, CreateAndCreateToStartWhereTheWidgetStands) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(10, 20, 10, 10));
    // The start is the widget's current position, and the seconds become 500 ms and 2000 ms. 1500
    // ms is 1000 ms active, half way, so x is 10 + 0.5 × 100 = 60.
    std::unique_ptr<EffectorWidgetMove> to(EffectorWidgetMove::create(w, ofPoint(110, 20, 0), 0.5f, 2.0f, &easeFullArc));
    EXPECT_EQ(to->from, ofPoint(10, 20, 0));
    EXPECT_EQ(to->delay, 500.0);
    EXPECT_EQ(to->duration, 2000.0);
    EXPECT_EQ(to->easing, &easeFullArc);
    step(*to, 1500.0);  // half way, where the full arc gives 0.5
    EXPECT_NEAR(w->getPosition().x, 60.0f, 1e-4f);

    // With no easing given, createTo uses linear, and its end is the current position plus the
    // offset.
    std::unique_ptr<EffectorWidgetMove> by(EffectorWidgetMove::createTo(nullptr, w, 0.0f, 1.0f, ofPoint(-5, 5, 0)));
    EXPECT_EQ(by->easing, &easeLinear);
    EXPECT_EQ(by->to, w->getPosition() + ofPoint(-5, 5, 0));
}

// The scale keeps the centre (200, 150) of the 200x100 frame: 0.5 gives 100x50 at (150, 125), and
// 0.75 gives 150x75 at (125, 112.5).
TEST_F(WidgetEffectors, ScaleGrowsAboutTheCentreFromTheSameBaseOnEveryRun) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(100, 100, 200, 100));
    auto e = fromXml("<EfxScale from=\"0.5\" to=\"1\" duration=\"1\"/>");
    e->setTarget(w);
    double zero = 0.0;
    e->update(zero);
    EXPECT_EQ(w->getFrame(), ofRectangle(150, 125, 100, 50));
    step(*e, 500.0);
    EXPECT_EQ(w->getFrame(), ofRectangle(125, 112.5f, 150, 75));
    step(*e, 500.0);
    EXPECT_EQ(w->getFrame(), ofRectangle(100, 100, 200, 100));
    EXPECT_TRUE(e->isFinished());
    e->reset();
    // After the reset, a zero update gives the same half-size frame as the first run.
    e->update(zero);
    EXPECT_EQ(w->getFrame(), ofRectangle(150, 125, 100, 50)) << "not half of the grown frame";
}

TEST_F(WidgetEffectors, AlphaValuesAreClampedOnTheWayAndTheEndIsWrittenAsGiven) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(0, 0, 10, 10));
    // The line is 0.2 + 1.2 × t / 300: 100 ms gives 0.6 and 150 ms gives 0.8. 210 ms gives 1.04
    // and 240 ms gives 1.16, both written as 1, and at 300 ms the 1.4 end is written and clamped
    // to byte 255.
    EffectorWidgetAlpha alpha(w, 0.0f, 0.3f, 0.2f, 1.4f);
    // Below two thirds the alpha follows the line; from there on the line is
    // above 1 and 1 is written; the end writes 1.4, which the widget clamps.
    const struct {
        double stepMs;
        float alpha;
    } steps[] = {{0, 0.2f}, {100, 0.6f}, {50, 0.8f}, {60, 1.0f}, {30, 1.0f}, {60, 1.0f}};
    for (const auto& s : steps) {
        step(alpha, s.stepMs);
        // The alpha is stored as a byte, so one byte step is the tolerance.
        EXPECT_NEAR(w->getAlpha(), s.alpha, 1.0f / 255.0f) << alpha.activeTime();
        if (s.alpha == 1.0f) {
            EXPECT_EQ(w->getColor() >> 24, 255u) << alpha.activeTime();
        }
    }
    EXPECT_TRUE(alpha.isFinished());

    // The dip: from - sin(x pi) amp, clamped, then the end value.
    EffectorWidgetAlphaAmp dip;
    // At half time the dip gives 1 − sin(π/2) × 0.5 = 0.5; at the end the to value of 0.6 is
    // written instead.
    dip.setTarget(w);
    dip.from = 1.0f;
    dip.to = 0.6f;
    dip.amp = 0.5f;
    dip.duration = 1000.0;
    step(dip, 500.0);
    EXPECT_NEAR(w->getAlpha(), 0.5f, 1.0f / 255.0f);
    step(dip, 500.0);
    EXPECT_NEAR(w->getAlpha(), 0.6f, 1.0f / 255.0f);
}

TEST_F(WidgetEffectors, ScalePulseStaysAtOrBelowOne) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(0, 0, 10, 10));
    const struct {
        float amp;
        float half;
    } cases[] = {{0.25f, 0.75f}, {-0.5f, 1.0f}, {2.0f, 0.0f}};
    for (const auto& c : cases) {
        EffectorWidgetScaleAmp pulse;
        pulse.setTarget(w);
        pulse.amp = c.amp;
        pulse.duration = 200.0;
        step(pulse, 100.0);
        EXPECT_FLOAT_EQ(w->getTransform().getScale().x, c.half) << c.amp;
        step(pulse, 100.0);
        EXPECT_EQ(w->getTransform().getScale().x, 1.0f) << c.amp;
    }
}

TEST_F(WidgetEffectors, SlideInsStartOneFrameOutsideTheVisibleScreenInTheParentsSpace) {
    // A scrolled content widget: its origin is 200 units left of the design
    // origin, so the visible left edge (-171) lies at x 29 in its space.
    Widget root("root");
    // The content's origin sits at 100 − 300 = −200 in design units across and 50 − 150 = −100
    // down. So the screen's left edge is x 29 and its top and bottom are y 100 and 868 in content
    // space; each slide-in starts one widget size outside them and ends where the widget stands.
    Widget* scroll = child(root, "scroll", ofRectangle(100, 50, 600, 400));
    Widget* content = child(*scroll, "content", ofRectangle(-300, -150, 1200, 800));
    Widget* w = child(*content, "w", ofRectangle(400, 10, 80, 40));
    const struct {
        std::unique_ptr<EffectorWidgetMove> move;
        ofPoint from;
    } cases[] = {
        {std::make_unique<EffectorWidgetMoveLeft>(), {29 - 80, 10, 0}},
        {std::make_unique<EffectorWidgetMoveTop>(), {400, 100 - 40, 0}},
        {std::make_unique<EffectorWidgetMoveBottom>(), {400, 100 + 768, 0}},
    };
    for (const auto& c : cases) {
        c.move->setTarget(w);
        EXPECT_EQ(c.move->from, c.from);
        EXPECT_EQ(c.move->to, ofPoint(400, 10, 0));
    }
    // A widget without a parent works in design units.
    Widget alone("alone");
    // Without a parent the start is the visible left edge −171 minus the width 50.
    alone.setFrame(ofRectangle(300, 200, 50, 50));
    EffectorWidgetMoveLeft left;
    left.setTarget(&alone);
    EXPECT_EQ(left.from, ofPoint(-171 - 50, 200, 0));
}

TEST_F(WidgetEffectors, BindTargetResolvesAPathOrKeepsTheFallback) {
    Widget root("root");
    Widget* panel = child(root, "panel", ofRectangle(0, 0, 500, 500));
    Widget* icon = child(*panel, "icon", ofRectangle(10, 20, 30, 30));
    Widget* other = child(root, "other", ofRectangle(0, 0, 1, 1));

    // A slide-in bound by its path gets its start points from the target.
    auto byPath = fromXml("<move_left path=\"panel/icon\" from_x=\"5\" to_x=\"6\"/>");
    // The path is resolved from the root, and the slide-in takes its end point from the found
    // widget rather than the file.
    EXPECT_EQ(byPath->bindTarget(&root, other), icon);
    EXPECT_EQ(static_cast<EffectorWidgetMove&>(*byPath).to, ofPoint(10, 20, 0));

    // Only through the fallback: the file's points stay.
    auto byFallback = fromXml("<move_left from_x=\"5\" to_x=\"6\"/>");
    // Bound through the fallback, the slide-in keeps the file's from and to.
    EXPECT_EQ(byFallback->bindTarget(&root, icon), icon);
    EXPECT_EQ(static_cast<EffectorWidgetMove&>(*byFallback).from, ofPoint(5, 0, 0));
    EXPECT_EQ(static_cast<EffectorWidgetMove&>(*byFallback).to, ofPoint(6, 0, 0));

    auto lost = fromXml("<EfxAlpha path=\"panel/nothing\"/>");
    // A path that finds nothing leaves the fallback; a "*" segment matches any child name.
    EXPECT_EQ(lost->bindTarget(&root, other), other);
    auto wild = fromXml("<EfxAlpha path=\"*/icon\"/>");
    EXPECT_EQ(wild->bindTarget(&root, other), icon);

    // A target set by code without a path is kept.
    EffectorWidgetAlpha byCode;
    // A target set by code is kept over the fallback, and with no path, target or fallback the
    // result is null.
    byCode.setTarget(panel);
    EXPECT_EQ(byCode.bindTarget(&root, other), panel);
    EffectorWidgetAlpha none;
    EXPECT_EQ(none.bindTarget(nullptr, nullptr), nullptr);
}

TEST_F(WidgetEffectors, ATargetThatHasGoneIsWrittenNoMore) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(0, 0, 10, 10));
    std::unique_ptr<EffectorWidgetMove> move(EffectorWidgetMove::create(w, ofPoint(100, 0, 0), 0.0f, 1.0f, nullptr));
    EffectorWidgetAlpha alpha(w, 0.0f, 1.0f, 0.0f, 1.0f);
    EffectorWidgetScale scale;
    scale.setTarget(w);
    step(*move, 100.0);
    root.removeChild(w);  // owned: deleted
    // Removing the owned child deletes it, and the effectors must then stop writing to it.
    EXPECT_EQ(move->getTarget(), nullptr);
    for (Effector* e : std::initializer_list<Effector*>{move.get(), &alpha, &scale}) {
        step(*e, 2000.0);  // would write into freed memory
        EXPECT_TRUE(e->isFinished());
    }
}

// Reverse swaps from and to. The scale's default to of 1 becomes its start, so it runs from 1 to
// 0.5.
TEST_F(WidgetEffectors, ReverseSwapsStartAndEnd) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(0, 0, 10, 10));
    EffectorWidgetAlpha alpha(w, 0.0f, 1.0f, 0.2f, 0.8f);
    alpha.reverse();
    EXPECT_EQ(alpha.from, 0.8f);
    EXPECT_EQ(alpha.to, 0.2f);
    EffectorWidgetScale scale;
    scale.from = 0.5f;
    scale.reverse();
    EXPECT_EQ(scale.from, 1.0f);
    EXPECT_EQ(scale.to, 0.5f);

    EffectorWidgetRectangle rect;
    rect.setTarget(w);
    rect.from = ofRectangle(0, 0, 10, 10);
    rect.to = ofRectangle(100, 50, 30, 20);
    rect.duration = 100.0;
    // Reversed, the rectangle runs from (100, 50, 30, 20) back to (0, 0, 10, 10), giving (50, 25,
    // 20, 15) half way.
    rect.reverse();
    step(rect, 50.0);
    EXPECT_EQ(w->getFrame(), ofRectangle(50, 25, 20, 15));
    step(rect, 50.0);
    EXPECT_EQ(w->getFrame(), ofRectangle(0, 0, 10, 10));

    // The 0.1 s duration is 100 ms; reversed, the move runs from (40, 0) back to the widget's
    // start at the origin.
    std::unique_ptr<EffectorWidgetMove> move(EffectorWidgetMove::create(w, ofPoint(40, 0, 0), 0.0f, 0.1f, nullptr));
    move->reverse();
    step(*move, 100.0);
    EXPECT_EQ(w->getPosition(), ofPoint(0, 0, 0)) << "runs from the point back to where it stood";
}

TEST_F(WidgetEffectors, SplineMoveFollowsItsPointsAndEndsAtProgressOne) {
    Widget root("root");
    Widget* w = child(root, "w", ofRectangle(0, 0, 10, 10));
    EffectorWidgetSplineMove spline;
    spline.setTarget(w);
    // At half progress the widget is on the middle point (100, 200), so the path passes through
    // its points. The overshooting step ends at progress 1, within 0.1 of the last point.
    spline.points = {ofPoint(0, 0, 0), ofPoint(100, 200, 0), ofPoint(200, 0, 0)};
    spline.duration = 1000.0;
    step(spline, 500.0);
    EXPECT_NEAR(w->getPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(w->getPosition().y, 200.0f, 1e-3f);
    EXPECT_FALSE(spline.isFinished());
    step(spline, 600.0);
    EXPECT_TRUE(spline.isFinished());
    EXPECT_NEAR(w->getPosition().x, 200.0f, 0.1f);

    EffectorWidgetSplineMove empty;
    empty.setTarget(w);
    // A spline with no points still finishes, and the widget does not move.
    empty.finish();
    EXPECT_TRUE(empty.isFinished());
    EXPECT_EQ(w->getPosition(), ofPoint(0, 0, 0));
}

}  // namespace
