// The idle swings read from layout files: a sway about the position the
// widget had, which with a limit stops back on it and leaves its group in
// that frame; a rocking rotation that wraps through 0; neither minds
// finish().

#include "animation/EffectorWidgetMoveSin.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "animation/EffectorGroup.h"
#include "animation/EffectorXml.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Widget.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

}  // namespace

TEST(SwingEffectors, AMoveSinSwaysAboutWhereTheWidgetStood) {
    struct Case {
        const char* xml;
        double atMs;
        float x, y;
    } cases[] = {
        {"<EfxMoveSin speed_x='1' amp_x='10'/>", 500.0, 60.0f, 20.0f},
        {"<EfxMoveSin speed_x='1' amp_x='10'/>", 1000.0, 50.0f, 20.0f},
        {"<EfxMoveSin speed_x='1' amp_x='10'/>", 1500.0, 40.0f, 20.0f},
        // Half a swing a second up and down, a quarter of the way in.
        {"<EfxMoveSin speed_y='0.5' amp_y='-8'/>", 1000.0, 50.0f, 12.0f},
        // Time counts from the end of the delay; the duration is not looked at.
        {"<EfxMoveSin speed_x='1' amp_x='10' delay='1' duration='0.1'/>", 1500.0, 60.0f, 20.0f},
        {"<EfxMoveSin speed_x='1' amp_x='10' delay='1'/>", 800.0, 50.0f, 20.0f},
    };
    for (const Case& c : cases) {
        Widget w("w");
        w.setPosition(50, 20);
        auto sway = fromXml(c.xml);
        sway->bindTarget(nullptr, &w);
        for (double t = 0.0; t < c.atMs; t += 100.0) {
            double ms = 100.0;
            sway->update(ms);
        }
        EXPECT_NEAR(w.getFrame().x, c.x, 1e-4) << c.xml << " at " << c.atMs;
        EXPECT_NEAR(w.getFrame().y, c.y, 1e-4) << c.xml << " at " << c.atMs;
        EXPECT_FALSE(sway->isFinished());
        sway->finish();
        EXPECT_FALSE(sway->isFinished()) << "finish means nothing to it";
    }
}

TEST(SwingEffectors, WithALimitItStopsOnItsOriginAndLeavesItsGroupThatFrame) {
    Widget w("w");
    w.setPosition(50, 20);
    CountingDelegate delegate;
    auto* sway = new EffectorWidgetMoveSin(&w, ofPoint(1, 0, 0), ofPoint(10, 0, 0), ofPoint(2, 0, 0));
    sway->delegate = &delegate;
    EffectorGroup group;
    group.add(sway);
    double now = 0.0;
    while (!group.empty() && now < 5000.0) {
        double ms = 100.0;
        group.update(ms);
        now += 100.0;
        if (now == 1500.0) {
            EXPECT_NEAR(w.getFrame().x, 40.0f, 1e-4) << "still swinging";
        }
    }
    EXPECT_EQ(now, 2100.0) << "the first frame past two half-swings";
    EXPECT_EQ(w.getFrame().x, 50.0f);
    EXPECT_EQ(w.getFrame().y, 20.0f);
    EXPECT_EQ(delegate.told, 0) << "the stop comes after the frame's base update";
}

TEST(SwingEffectors, AResetSwingsAgainAboutTheSameOrigin) {
    Widget w("w");
    w.setPosition(50, 20);
    auto sway = fromXml("<EfxMoveSin speed_x='1' amp_x='10'/>");
    sway->bindTarget(nullptr, &w);
    double ms = 500.0;
    sway->update(ms);
    EXPECT_NEAR(w.getFrame().x, 60.0f, 1e-4);
    sway->reset();
    ms = 1500.0;
    sway->update(ms);
    EXPECT_NEAR(w.getFrame().x, 40.0f, 1e-4);
}

TEST(SwingEffectors, ARotateSinWrapsThroughZero) {
    Widget w("w");
    auto rock = fromXml("<EfxRotateSin speed='1' amp='20' original='350'/>");
    rock->bindTarget(nullptr, &w);
    struct Probe {
        double stepMs;
        float degrees;
    } probes[] = {{0.0, 350.0f}, {500.0, 10.0f}, {500.0, 350.0f}, {500.0, 330.0f}};
    for (const Probe& p : probes) {
        double ms = p.stepMs;
        rock->update(ms);
        const float r = w.getTransform().getRotation();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 360.0f);
        // 350 itself may come back as a hair under it.
        EXPECT_NEAR(r, p.degrees, 1e-3);
    }
    // A phase of pi/2 starts at the top.
    auto shifted = fromXml("<EfxRotateSin speed='1' amp='20' original='350' phase='1.5707964'/>");
    shifted->bindTarget(nullptr, &w);
    double none = 0.0;
    shifted->update(none);
    EXPECT_NEAR(w.getTransform().getRotation(), 10.0f, 1e-3);
}
