// The value model of the progress widgets: clamping by each setter, the
// minimum and maximum pushing each other, the percentage over valid and
// invalid ranges, and how often the change hook runs.

#include "ui/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class CountingBar : public ProgressBar {
public:
    void onValueChanged() override { ++hooks; }
    int hooks = 0;
};

TEST(ProgressBar, StartsEmptyBetweenZeroAndOne) {
    CountingBar bar;
    EXPECT_EQ(bar.getMin(), 0.0);
    EXPECT_EQ(bar.getMax(), 1.0);
    EXPECT_EQ(bar.getValue(), 0.0);
    EXPECT_EQ(bar.getPercent(), 0.0);
    EXPECT_EQ(bar.hooks, 0);
}

TEST(ProgressBar, SettersClampAndRunTheHookWhenTheirArgumentChanges) {
    enum Op { kValue, kMax, kMin };
    struct Step {
        Op op;
        double x;
    };
    struct Case {
        const char* what;
        double startValue;
        std::vector<Step> steps;
        double min, max, value, percent;
        int hooks;  // after the start value was set
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a value inside", 0.0, {{kValue, 0.4}}, 0, 1, 0.4, 40, 1},
        {"the same value again", 0.4, {{kValue, 0.4}}, 0, 1, 0.4, 40, 0},
        {"above the maximum", 0.0, {{kValue, 3.0}}, 0, 1, 1, 100, 1},
        {"below the minimum", 0.5, {{kValue, -2.0}}, 0, 1, 0, 0, 1},
        // The argument, not the clamped value, is compared with the last value.
        {"above the maximum while full", 1.0, {{kValue, 3.0}}, 0, 1, 1, 100, 1},
        {"not a number lands on the minimum", 0.5, {{kValue, nan}}, 0, 1, 0, 0, 1},
        {"a lower maximum clamps the value, one hook", 0.8, {{kMax, 0.5}}, 0, 0.5, 0.5, 100, 1},
        {"the same maximum", 0.8, {{kMax, 1.0}}, 0, 1, 0.8, 80, 0},
        {"a maximum under the minimum pulls it down", 0.8, {{kMax, -1.0}}, -1, -1, -1, 0, 1},
        {"a minimum over the maximum pushes it up", 0.5, {{kMin, 2.0}}, 2, 2, 2, 0, 1},
        {"a wider range keeps the value", 0.5, {{kMax, 2.0}, {kMin, -2.0}}, -2, 2, 0.5, 62.5, 2},
        {"a raised minimum clamps the value", 0.25, {{kMin, 0.5}}, 0.5, 1, 0.5, 0, 1},
    };
    for (const Case& c : cases) {
        CountingBar bar;
        bar.setValue(c.startValue);
        bar.hooks = 0;
        for (const Step& step : c.steps) {
            if (step.op == kValue) bar.setValue(step.x);
            if (step.op == kMax) bar.setMax(step.x);
            if (step.op == kMin) bar.setMin(step.x);
        }
        EXPECT_EQ(bar.getMin(), c.min) << c.what;
        EXPECT_EQ(bar.getMax(), c.max) << c.what;
        EXPECT_EQ(bar.getValue(), c.value) << c.what;
        EXPECT_DOUBLE_EQ(bar.getPercent(), c.percent) << c.what;
        EXPECT_EQ(bar.hooks, c.hooks) << c.what;
    }
}

}  // namespace
