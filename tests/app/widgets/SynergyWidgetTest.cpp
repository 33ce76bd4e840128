// The light gauge over a build with limited light: a rise shows at the next
// entry, a drop eases towards the new value once its animation is asked for,
// and the gauge hears the power for its whole life.

#include "widgets/SynergyWidget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/EventManager.h"
#include "app/FlowWorld.h"
#include "game/LightPower.h"

namespace {

const int kLimited = 16;

// A gauge with its mask, as a layout makes it.
struct Gauge {
    Gauge() {
        mask = new ProgressBarWidget;
        mask->setName("_mask");
        mask->setOwned(true);
        widget.addChild(mask);
    }
    double maskValue() const { return mask->ProgressBar::getValue(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            double elapsed = 16.0;
            widget.update(elapsed);
        }
    }

    SynergyWidget widget;
    ProgressBarWidget* mask;
};

TEST(SynergyWidget, DropEasesTheMaskTowardsTheNewValueOnceAnimated) {
    FlowWorld world(kLimited);
    setLightPower(80);
    ASSERT_EQ(getLightPowerPercent(), 80);
    Gauge gauge;
    gauge.widget.enter();
    EXPECT_NEAR(gauge.maskValue(), 0.2, 1e-6);

    setLightPower(50);
    gauge.frames(3);
    EXPECT_NEAR(gauge.maskValue(), 0.2, 1e-6) << "a drop waits for its animation";

    sendEventByName(pentagram_power_changed_d, nullptr);
    // Each frame closes 2.6 % of the gap: after n frames the gauge shows
    // 50 + 30 * 0.974^n percent.
    int done = 0;
    for (int n : {1, 10, 100}) {
        gauge.frames(n - done);
        done = n;
        const double shown = 50.0 + 30.0 * std::pow(0.974, n);
        EXPECT_NEAR(gauge.maskValue(), 1.0 - shown * 0.01, 1e-4) << "after " << n << " frames";
    }

    gauge.widget.willDisappear();
    gauge.widget.leave();
    gauge.widget.enter();
    EXPECT_NEAR(gauge.maskValue(), 0.5, 1e-6) << "leaving settles on the target";
    gauge.frames(5);
    EXPECT_NEAR(gauge.maskValue(), 0.5, 1e-6) << "the animation ended with the screen";
}

TEST(SynergyWidget, RiseShowsAtTheNextEntryWithoutAnimation) {
    FlowWorld world(kLimited);
    setLightPower(50);
    Gauge gauge;
    gauge.widget.enter();
    EXPECT_NEAR(gauge.maskValue(), 0.5, 1e-6);

    setLightPower(80);
    gauge.frames(5);
    EXPECT_NEAR(gauge.maskValue(), 0.5, 1e-6) << "nothing moves while entered";
    gauge.widget.leave();
    gauge.widget.enter();
    EXPECT_NEAR(gauge.maskValue(), 0.2, 1e-6);
}

TEST(SynergyWidget, HearsThePowerWhileNotEntered) {
    FlowWorld world(kLimited);
    setLightPower(50);
    Gauge gauge; // never entered yet
    setLightPower(90);
    EXPECT_EQ(gauge.widget.getShownValue(), 90);
    gauge.widget.enter();
    EXPECT_NEAR(gauge.maskValue(), 0.1, 1e-6);
}

TEST(SynergyWidget, WithoutMaskTheValuesStillFollowThePower) {
    FlowWorld world(kLimited);
    setLightPower(80);
    SynergyWidget widget;
    widget.enter();
    setLightPower(40);
    sendEventByName(pentagram_power_changed_d, nullptr);
    double elapsed = 16.0;
    widget.update(elapsed);
    EXPECT_EQ(widget.getMask(), nullptr);
    EXPECT_NEAR(widget.getDisplayedValue(), 80.0f - 40.0f * 0.026f, 1e-4);
}

} // namespace
