// The actions that animate a property of their target, read from XML
// through their keys and run on the test's clock: rotations with their
// modes, transform and press scales, colours, frames of an animated image,
// spline moves and the pop-up, each against values worked out by hand (the
// spline against the kit's own curve); then what a run captures on each
// reset, reversing, targets of the wrong type and targets that go away.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "animation/ActionAniImage.h"
#include "animation/ActionColor.h"
#include "animation/ActionMoveSpline.h"
#include "animation/ActionRotate.h"
#include "animation/ActionScale.h"
#include "animation/EffectorWidgetPopup.h"
#include "animation/EffectorXml.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofxMSASpline2D.h"
#include "ui/AnimatedImage.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/LayoutEnvironment.h"
#include "ui/YButton.h"
#include "utils/Random15.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

std::string num(double v) {
    char out[32];
    std::snprintf(out, sizeof out, "%g", v);
    return out;
}

// An animated image with four frames; without an image cache each frame is
// one whose picture did not load, which is enough to count frames.
Widget* fourFrameImage() {
    TiXmlDocument doc;
    doc.Parse("<Animation stopped='1'><Frame image='a.png'/><Frame image='b.png'/>"
              "<Frame image='c.png'/><Frame image='d.png'/></Animation>");
    auto* image = new AnimatedImage();
    image->loadFromXml("fx/test.xml", doc.RootElement());
    image->enter();
    return image;
}

std::string rotation(Widget& w) { return num(w.getTransform().getRotation()); }
std::string scale(Widget& w) { return num(w.getTransform().getScale().x) + "," + num(w.getTransform().getScale().y); }
std::string pressScale(Widget& w) {
    const ofPoint p = static_cast<YButton&>(w).getPressScale();
    return num(p.x) + "," + num(p.y) + " / " + scale(w);
}
std::string shownFrame(Widget& w) {
    return num(static_cast<AnimatedImage&>(w).getCurrentFrame());
}
// The alpha byte and the scale.
std::string alphaAndScale(Widget& w) { return num(w.getColor() >> 24) + " " + scale(w); }

}  // namespace

TEST(PropertyActions, EachKindWritesItsPropertyFromTheEasedProgress) {
    struct Probe {
        double atMs;
        std::string reading;
    };
    struct Case {
        const char* name;
        const char* xml;
        std::function<Widget*()> make;
        std::function<std::string(Widget&)> read;
        std::vector<Probe> probes;
        // Dialogs hand their widget over; controllers bind by the fallback.
        bool setTarget = false;
        double endMs = 1000.0;
    };
    auto plain = [] { return new Widget("w"); };
    auto at = [](float degrees) {
        return [degrees] {
            auto* w = new Widget("w");
            w->getTransform().setRotation(degrees);
            return w;
        };
    };
    auto button = [] { return static_cast<Widget*>(new YButton("b")); };
    auto colourWord = [](Widget& w) {
        char out[16];
        std::snprintf(out, sizeof out, "%08X", w.getColor());
        return std::string(out);
    };
    const Case cases[] = {
        // Both ends given: followed as written, the long way through 180.
        {"rotate both ends", "<EfxRotate from='350' to='10' duration='1'/>", plain, rotation,
         {{0, "350"}, {500, "180"}, {1000, "10"}}},
        // No "f": from the widget's 350, the short way through 0.
        {"rotate from the widget", "<EfxRotate to='10' mode='t' duration='1'/>", at(350), rotation,
         {{0, "350"}, {250, "355"}, {500, "0"}, {1000, "10"}}},
        // No "t": from 10 to the widget's 350 becomes -10, written wrapped.
        {"rotate to the widget", "<EfxRotate from='10' mode='f' duration='1'/>", at(350), rotation,
         {{0, "10"}, {500, "0"}, {750, "355"}, {1000, "350"}}},
        {"rotate by", "<EfxRotate from='30' by='90' duration='1'/>", plain, rotation,
         {{500, "75"}, {1000, "120"}}},
        {"rotate by from the widget", "<EfxRotateBy angle='90' duration='1'/>", at(300), rotation,
         {{0, "300"}, {500, "345"}, {1000, "30"}}},
        // "o" over a captured start: from 1 by 0.5.
        {"scale offset", "<EfxScaleXY to_x='0.5' to_y='0.5' mode='to' duration='1'/>", plain, scale,
         {{0, "1,1"}, {500, "1.25,1.25"}, {1000, "1.5,1.5"}}},
        // "x" keeps the y scale the widget has.
        {"scale along x", "<EfxScaleXY from_x='2' to_x='3' from_y='7' to_y='9' mode='ftx' duration='1'/>", plain,
         scale, {{500, "2.5,1"}, {1000, "3,1"}}},
        // The press scale moves; the transform's scale stays.
        {"button press scale", "<EfxButtonScaleXY to_x='0.9' to_y='0.8' duration='1'/>", button, pressScale,
         {{0, "1,1 / 1,1"}, {500, "0.95,0.9 / 1,1"}, {1000, "0.9,0.8 / 1,1"}}},
        // Each channel on its own, truncated: 127.5 is 7F.
        {"colour", "<EfxColor from='FF000000' to='0xFFFFFFFF' duration='1'/>", plain, colourWord,
         {{0, "FF000000"}, {500, "FF7F7F7F"}, {1000, "FFFFFFFF"}}},
        {"colour from bad text", "<EfxColor from='FF00GG00' to='00FFFFFF' duration='1'/>", plain, colourWord,
         {{0, "FFFFFFFF"}, {500, "7FFFFFFF"}, {1000, "00FFFFFF"}}},
        // Four indexes cut the run in three: the last shows at the end only.
        {"frames",
         "<EfxAniImg duration='0.3'><Frame idx='3'/><Frame idx='2'/><Frame idx='1'/><Frame idx='0'/></EfxAniImg>",
         fourFrameImage, shownFrame,
         {{0, "3"}, {99, "3"}, {100, "2"}, {199, "2"}, {200, "1"}, {299, "1"}, {300, "0"}},
         false,
         300.0},
        // A delay of 2 s is not the popup's: both parts start at once.
        {"popup", "<EfxPopup delay='2' duration='1'/>", plain, alphaAndScale,
         {{0, "0 0.5,0.5"}, {500, "127 0.75,0.75"}, {1000, "255 1,1"}},
         true},
        // Bound by the fallback only, the parts have no target, nor the
        // popup's duration: they end at once, having moved nothing.
        {"popup by fallback", "<EfxPopup duration='1'/>", plain, alphaAndScale,
         {{0, "255 1,1"}, {500, "255 1,1"}, {1000, "255 1,1"}},
         false,
         0.0},
        // Targets of the wrong type are left alone.
        {"press scale of no button", "<EfxButtonScaleXY to_x='0.5' duration='1'/>", plain, scale,
         {{500, "1,1"}, {1000, "1,1"}}},
        {"frames of a plain image", "<EfxAniImg duration='1'><Frame idx='1'/><Frame idx='2'/></EfxAniImg>",
         [] { return static_cast<Widget*>(new YImage()); }, scale, {{1000, "1,1"}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Widget> target(c.make());
        auto action = fromXml(c.xml);
        ASSERT_TRUE(action) << c.name;
        if (c.setTarget) {
            action->setTarget(target.get());
        } else {
            action->bindTarget(nullptr, target.get());
        }
        double now = 0.0;
        for (const Probe& p : c.probes) {
            double delta = p.atMs - now;
            action->update(delta);
            now = p.atMs;
            EXPECT_EQ(c.read(*target), p.reading) << c.name << " at " << p.atMs << " ms";
            EXPECT_EQ(action->isFinished(), p.atMs >= c.endMs)
                << c.name << " at " << p.atMs << " ms";
        }
    }
}

TEST(PropertyActions, KeysCreateTheirKindsAndReadTheirAttributes) {
    struct Case {
        const char* xml;
        const std::type_info& kind;
    } cases[] = {
        {"<EfxRotate/>", typeid(ActionRotate)},          {"<efxrotateby/>", typeid(ActionRotateBy)},
        {"<EfxScaleXY/>", typeid(ActionScale)},          {"<EfxButtonScaleXY/>", typeid(ActionButtonScale)},
        {"<EfxColor/>", typeid(ActionColor)},            {"<EfxAniImg/>", typeid(ActionAniImage)},
        {"<EfxMoveSpline/>", typeid(ActionMoveSpline)},  {"<EfxPopup/>", typeid(EffectorWidgetPopup)},
    };
    for (const Case& c : cases) {
        auto e = fromXml(c.xml);
        ASSERT_TRUE(e) << c.xml;
        EXPECT_EQ(typeid(*e), c.kind) << c.xml;
    }
    auto rotate = fromXml("<EfxRotate mode='FxT' to='5'/>");
    EXPECT_EQ(static_cast<ActionRotate&>(*rotate).mode, "fxt");
    EXPECT_EQ(static_cast<ActionRotate&>(*rotate).to, 5.0f);
    // Two numbers, by a blank or a comma, draw the start from the 15-bit source.
    for (const char* range : {"10 20", "10,20"}) {
        srand15(3);
        const float expected = 10.0f + static_cast<float>(rand15()) * 10.0f / 32768.0f;
        srand15(3);
        auto drawn = fromXml(std::string("<EfxRotate from='") + range + "' by='5'/>");
        EXPECT_EQ(static_cast<ActionRotate&>(*drawn).from, expected) << range;
        EXPECT_EQ(static_cast<ActionRotate&>(*drawn).to, expected + 5.0f) << range;
    }
    auto scaleXY = fromXml("<EfxScaleXY from_y='2'/>");
    const auto& s = static_cast<ActionScale&>(*scaleXY);
    EXPECT_EQ(s.from, ofPoint(1, 2, 0));
    EXPECT_EQ(s.to, ofPoint(1, 1, 0));
    EXPECT_EQ(s.mode, "ft");
    // A second read replaces the lists.
    TiXmlDocument doc;
    doc.Parse("<EfxMoveSpline center='0'><Point coor_x='1'/><Point coor_y='2'/></EfxMoveSpline>");
    ActionMoveSpline spline;
    spline.load(doc.RootElement());
    spline.load(doc.RootElement());
    EXPECT_EQ(spline.points, (std::vector<ofPoint>{ofPoint(1, 0, 0), ofPoint(0, 2, 0)}));
    EXPECT_FALSE(spline.center);
    auto frames = fromXml("<EfxAniImg><Frame idx='4'/><Frame/><Frame idx='x'/></EfxAniImg>");
    EXPECT_EQ(static_cast<ActionAniImage&>(*frames).frames, (std::vector<int>{4, 0, 0}));
}

TEST(PropertyActions, ASplineMoveKeepsTheCornerOrTheCentreOnTheCurve) {
    const char points[] = "<Point coor_x='100' coor_y='100'/><Point coor_x='300' coor_y='150'/>"
                          "<Point coor_x='200' coor_y='400'/></EfxMoveSpline>";
    ofxMSASpline2D curve;
    curve.addPoint(100, 100);
    curve.addPoint(300, 150);
    curve.addPoint(200, 400);
    for (bool centred : {false, true}) {
        Widget w("w");
        w.setFrame(ofRectangle(0, 0, 40, 20));
        auto move = fromXml(std::string("<EfxMoveSpline duration='1' center='") + (centred ? "1" : "0") + "'>" + points);
        move->bindTarget(nullptr, &w);
        double now = 0.0;
        for (double t : {0.0, 250.0, 500.0, 900.0}) {
            double delta = t - now;
            now = t;
            move->update(delta);
            const ofPoint expected = curve.sampleAt(static_cast<float>(t / 1000.0));
            const ofPoint shown = centred ? ofPoint(w.getFrame().x + 20, w.getFrame().y + 10, 0) : w.getPosition();
            EXPECT_NEAR(shown.x, expected.x, 1e-3) << centred << " at " << t;
            EXPECT_NEAR(shown.y, expected.y, 1e-3) << centred << " at " << t;
            EXPECT_FALSE(move->isFinished());
        }
        double rest = 100.0;
        move->update(rest);
        EXPECT_TRUE(move->isFinished());
        // The curve is kept across a reset: moving the list changes nothing.
        static_cast<ActionMoveSpline&>(*move).points.clear();
        move->reset();
        double none = 0.0;
        move->update(none);
        EXPECT_NEAR(w.getFrame().x, centred ? 80.0f : 100.0f, 1e-3);
    }
}

TEST(PropertyActions, EachRunStartsFromWhereTheWidgetStands) {
    Widget w("w");
    // A rotation by 90, run twice; then an offset scale run twice.
    auto by = fromXml("<EfxRotateBy angle='90' duration='1'/>");
    by->bindTarget(nullptr, &w);
    auto scaleUp = fromXml("<EfxScaleXY to_x='0.5' to_y='0.5' mode='to' duration='1'/>");
    scaleUp->bindTarget(nullptr, &w);
    for (int run = 1; run <= 2; ++run) {
        double ms = 1000.0;
        by->update(ms);
        EXPECT_EQ(w.getTransform().getRotation(), 90.0f * static_cast<float>(run));
        by->reset();
        ms = 1000.0;
        scaleUp->update(ms);
        EXPECT_EQ(w.getTransform().getScale().x, 1.0f + 0.5f * static_cast<float>(run)) << "the offset, not a growing one";
        scaleUp->reset();
    }
    // A rotation from the widget recaptures it after a reset.
    auto turn = fromXml("<EfxRotate to='0' mode='t' duration='1'/>");
    turn->bindTarget(nullptr, &w);
    w.getTransform().setRotation(90);
    double half = 500.0;
    turn->update(half);
    EXPECT_EQ(w.getTransform().getRotation(), 45.0f);
    turn->reset();
    w.getTransform().setRotation(270);
    half = 500.0;
    turn->update(half);
    EXPECT_EQ(w.getTransform().getRotation(), 315.0f) << "from 270 the short way to 360";
}

TEST(PropertyActions, AReversedScaleRunsBackAndFinishWritesTheEnd) {
    Widget w("w");
    auto zoom = fromXml("<EfxScaleXY from_x='0.5' from_y='0.5' to_x='2' to_y='2' duration='1'/>");
    zoom->bindTarget(nullptr, &w);
    zoom->reverse();
    double ms = 250.0;
    zoom->update(ms);
    EXPECT_EQ(w.getTransform().getScale(), ofPoint(1.625f, 1.625f, 0));
    zoom->finish();
    EXPECT_TRUE(zoom->isFinished());
    EXPECT_EQ(w.getTransform().getScale(), ofPoint(0.5f, 0.5f, 0));
}

TEST(PropertyActions, ATargetThatHasGoneIsWrittenNoMoreAndTheEndStillComes) {
    const char* scripts[] = {
        "<EfxRotate from='0' to='90' duration='1'/>",  "<EfxRotateBy angle='90' duration='1'/>",
        "<EfxScaleXY to_x='2' duration='1'/>",         "<EfxButtonScaleXY to_x='2' duration='1'/>",
        "<EfxColor from='0' to='FFFFFFFF' duration='1'/>", "<EfxAniImg duration='1'><Frame idx='1'/></EfxAniImg>",
        "<EfxMoveSpline duration='1'><Point coor_x='5'/></EfxMoveSpline>", "<EfxPopup duration='1'/>",
    };
    for (const char* xml : scripts) {
        auto action = fromXml(xml);
        auto* target = fourFrameImage();
        action->setTarget(target);
        double ms = 100.0;
        action->update(ms);
        delete target;
        ms = 900.0;
        action->update(ms);
        EXPECT_TRUE(action->isFinished()) << xml;
        EXPECT_EQ(action->getTarget(), nullptr) << xml;
    }
}

TEST(PropertyActions, TheShippedPressAnimationsShrinkAPressedButtonAndRestoreIt) {
    ScopedRecordingBackend backend;
    LayoutEnvironment environment{PK_DATA_DIR, "1024x768"};
    TiXmlDocument doc;
    // A scale from the layout survives the press.
    doc.Parse("<Button image='interface/button.png' width='200' height='64' scale='1.25'/>");
    Widget screen;
    auto* button = new YButton();
    button->loadFromXml("main_menu.xml", doc.RootElement());
    button->setOwned(true);
    screen.addChild(button);
    screen.enter();
    ASSERT_NE(button->getDownEffect(), nullptr);
    const ofPoint centre(100, 32, 0);
    ASSERT_TRUE(button->touchDown(centre));
    struct Probe {
        double stepMs;
        float press;
    } held[] = {{0.0, 1.0f}, {60.0, 1.0f - 0.1f * std::sin(3.14159265f / 4.0f)}, {60.0, 0.9f}, {500.0, 0.9f}};
    for (const Probe& p : held) {
        double ms = p.stepMs;
        screen.update(ms);
        EXPECT_NEAR(button->getPressScale().x, p.press, 1e-5) << "held for " << p.stepMs;
        EXPECT_NEAR(button->getPressScale().y, p.press, 1e-5);
        EXPECT_EQ(button->getTransform().getScale().x, 1.25f);
    }
    button->touchUp(centre);
    for (int i = 0; i < 10; ++i) {
        double ms = 16.0;
        screen.update(ms);
    }
    EXPECT_EQ(button->getPressScale(), ofPoint(1, 1, 0));
    EXPECT_EQ(button->getTransform().getScale().x, 1.25f);
    screen.leave();
}
