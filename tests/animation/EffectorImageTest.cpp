// The free-running kinds that code gives to a picture: a steady turn that
// ignores any delay, a rocking turn paused while hidden, a drift, a growth
// measured in the picture's own width (and none for a widget without one),
// and a breathing scale that stays within its amplitude.

#include "animation/EffectorImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>

#include "kit/ScopedRecordingBackend.h"
#include "media/ScalingImage.h"
#include "ui/LayoutEnvironment.h"
#include "ui/YImage.h"

namespace {

// Each step gets a fresh copy of the delta, so whatever update does to it never carries into the
// next step; 1000 ms in 50 ms steps makes 20 updates.
void run(Effector& e, double totalMs, double stepMs) {
    for (double t = 0.0; t < totalMs; t += stepMs) {
        double ms = stepMs;
        e.update(ms);
    }
}

}  // namespace

TEST(ImageEffectors, ASteadyTurnIsAQuarterTurnASecondWhateverTheDelay) {
    YImage image;
    // The turn adds 90 degrees per second to the image's rotation; the 5000 ms delay set below is
    // not waited for.
    EffectorImageRotateSpeed turn(&image, 90.0f);
    turn.delay = 5000.0;
    // The probes run one after another on the same turn: 1 s gives 90, a further 2 s gives 270, 1
    // s more reaches 360, which wraps to 0, and a final 0.5 s gives 45.
    struct Probe {
        double totalMs;
        float degrees;
    } probes[] = {{1000.0, 90.0f}, {2000.0, 270.0f}, {1000.0, 0.0f}, {500.0, 45.0f}};
    for (const Probe& p : probes) {
        run(turn, p.totalMs, 50.0);
        EXPECT_NEAR(image.getTransform().getRotation(), p.degrees, 1e-3);
    }
    // Backwards wraps too.
    EffectorImageRotateSpeed back(&image, -90.0f);
    // Starting from the 45 degrees left above, one second at −90 gives −45, which wraps to 315.
    run(back, 1000.0, 100.0);
    EXPECT_NEAR(image.getTransform().getRotation(), 315.0f, 1e-3);
}

TEST(ImageEffectors, ARockingTurnPivotsOnItsCentreAndPausesWhileHidden) {
    Widget w("w");
    w.setFrame(ofRectangle(0, 0, 100, 50));
    w.getTransform().setRotation(100.0f);
    // The rock swings about the widget's existing 100 degrees with an amplitude of 30; at 0.5 s it
    // reaches its peak of 130.
    EffectorImageRotateSin rock(ofPoint(10, 20, 0), &w, 1.0f, 30.0f);
    double ms = 500.0;
    rock.update(ms);
    // A centre with no negative coordinate becomes the transform's anchor.
    EXPECT_EQ(w.getTransform().getAnchor(), ofPoint(10, 20, 0));
    EXPECT_NEAR(w.getTransform().getRotation(), 130.0f, 1e-3);
    w.setVisible(false);
    ms = 1000.0;
    rock.update(ms);
    // While the widget is hidden the elapsed time still counts, but the rotation is not written.
    EXPECT_NEAR(w.getTransform().getRotation(), 130.0f, 1e-3) << "paused while hidden";
    w.setVisible(true);
    ms = 0.0;
    rock.update(ms);
    EXPECT_NEAR(w.getTransform().getRotation(), 70.0f, 1e-3) << "the time ran on: 1.5 s, the bottom";
    // A negative centre leaves the pivot alone.
    Widget other("other");
    // The negative x in the centre means no anchor is set, so the widget keeps its automatic
    // pivot.
    EffectorImageRotateSin free(ofPoint(-1, 5, 0), &other, 1.0f, 30.0f);
    free.update(ms);
    EXPECT_TRUE(other.getTransform().hasAutomaticPivot());
}

TEST(ImageEffectors, ADriftMovesByItsVelocity) {
    Widget w("w");
    w.setFrame(ofRectangle(10, 20, 5, 5));
    // The velocity is in units per second: after 0.5 s x moves from 10 to 60 and y from 20 to −5.
    EffectorImageMoveSpeed drift(ofPoint(100, -50, 0), &w);
    run(drift, 500.0, 50.0);
    EXPECT_NEAR(w.getFrame().x, 60.0f, 1e-3);
    EXPECT_NEAR(w.getFrame().y, -5.0f, 1e-3);
}

TEST(ImageEffectors, AGrowthAddsItsSizeToThePicturesWidthEachSecond) {
    // The recording backend and the layout environment are what let the image load its texture
    // from the data directory.
    ScopedRecordingBackend backend;
    LayoutEnvironment environment{PK_DATA_DIR, "1024x768"};
    TiXmlDocument doc;
    doc.Parse("<Image image='sparkle_3.png'/>");
    YImage image;
    image.loadFromXml("fx/screen.xml", doc.RootElement());
    image.enter();
    ASSERT_NE(image.getTexture(), nullptr);
    ASSERT_EQ(image.getTexture()->getWidth(), 64.0f);
    // The rate is the size divided by the texture width, 32 / 64 = 0.5 per second, so after one
    // second the scale is 1.5 and the picture is 96 pixels wide.
    EffectorImageScaleSpeed grow(&image, 32.0f);
    EXPECT_EQ(grow.rate, 0.5f);
    run(grow, 1000.0, 100.0);
    EXPECT_NEAR(image.getTransform().getScale().x * 64.0f, 96.0f, 1e-3);
    image.leave();

    // No picture, or no widget: no rate, no division by zero.
    YImage empty;
    // With no texture, or no widget at all, the rate is 0 and updates leave the scale at 1.
    EffectorImageScaleSpeed none(&empty, 32.0f);
    EffectorImageScaleSpeed nobody(nullptr, 32.0f);
    EXPECT_EQ(none.rate, 0.0f);
    EXPECT_EQ(nobody.rate, 0.0f);
    run(none, 1000.0, 100.0);
    run(nobody, 1000.0, 100.0);
    EXPECT_EQ(empty.getTransform().getScale().x, 1.0f);
}

TEST(ImageEffectors, ABreathingScaleStaysWithinItsAmplitude) {
    Widget w("w");
    // 400 steps of 10 ms sample four seconds of breathing; the scale must stay within 1 ± 0.1 and
    // reach both bounds to within 1e-4.
    EffectorImageScaleSin breathe(&w, 1.0f, 0.1f);
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        double ms = 10.0;
        breathe.update(ms);
        lowest = std::min(lowest, w.getTransform().getScale().x);
        highest = std::max(highest, w.getTransform().getScale().x);
    }
    EXPECT_GE(lowest, 0.9f);
    EXPECT_LE(highest, 1.1f);
    EXPECT_NEAR(lowest, 0.9f, 1e-4);
    EXPECT_NEAR(highest, 1.1f, 1e-4);
    // finish() does not end a free-running scale.
    breathe.finish();
    EXPECT_FALSE(breathe.isFinished());
}

// Every kind is bound to an image that is deleted before any update; the test passes when all the
// updates return without touching it.
TEST(ImageEffectors, AWidgetThatHasGoneIsLeftAlone) {
    auto* w = new YImage();
    EffectorImageRotateSpeed turn(w, 90.0f);
    EffectorImageRotateSin rock(ofPoint(1, 1, 0), w, 1.0f, 10.0f);
    EffectorImageMoveSpeed drift(ofPoint(1, 1, 0), w);
    EffectorImageScaleSpeed grow(w, 10.0f);
    EffectorImageScaleSin breathe(w, 1.0f, 0.1f);
    delete w;
    for (Effector* e : std::initializer_list<Effector*>{&turn, &rock, &drift, &grow, &breathe}) run(*e, 100.0, 50.0);
    SUCCEED();
}
