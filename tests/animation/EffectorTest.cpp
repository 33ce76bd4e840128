/*
 * Tests the base Effector: the easing curves and their lookup by name, and how update turns delay
 * and duration into an eased progress for apply. They also cover the single end notice to the
 * delegate and to onFinished, finish and reset, and loading timing from XML, including a random
 * duration drawn from the 15-bit source. A Recorder subclass captures every progress value and
 * marks itself finished when endReached() says so. That is how the tests can count applies and
 * ends exactly.
 */
#include "animation/Effector.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/EffectorXml.h"
#include "utils/Random15.h"

namespace {

// Records every progress it gets and finishes the way the concrete kinds do.
class Recorder : public Effector {
public:
    using Effector::Effector;
    // Every progress value is kept in applied; values that come with endReached() also go to ends,
    // so a test can check that the end arrives exactly once.
    void apply(float x) override {
        applied.push_back(x);
        if (endReached()) {
            ends.push_back(x);
            m_finished = true;
        }
    }
    void onFinished() override { ++onFinishedCalls; }
    std::vector<float> applied;
    std::vector<float> ends;
    int onFinishedCalls = 0;
};

// The expected values follow from the sine forms: sinexpand(0.5) = 1 − cos(π/4), sindiminish(0.5)
// = sin(π/4), and fullarc(0.25) = (1 − cos(π/4)) / 2. A tolerance of 0 demands an exact result.
TEST(EasingCurves, MatchThePublishedSineEasingsAndTheBounceShape) {
    struct Case {
        const char* name;
        float t;
        float expected;
        float tolerance;
    } cases[] = {
        {"linear", 0.37f, 0.37f, 0.0f},
        {"sinexpand", 0.5f, 0.2928932f, 1e-6f},
        {"sinexpand", 1.0f, 1.0f, 1e-6f},
        {"sinexpand", 0.0f, 0.0f, 0.0f},
        {"sindiminish", 0.5f, 0.7071068f, 1e-6f},
        {"sindiminish", 1.0f, 1.0f, 1e-6f},
        {"fullarc", 0.25f, 0.1464466f, 1e-6f},
        {"fullarc", 0.5f, 0.5f, 1e-6f},
        {"fullarc", 1.0f, 1.0f, 1e-6f},
        {"bounce", 0.0f, 0.0f, 0.0f},
        {"bounce", 0.1f, 1.0f, 0.0f},
        {"bounce", 0.025f, 0.5f, 1e-6f},
        {"bounce", 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Effector::easingByName(c.name)(c.t), c.expected, c.tolerance) << c.name << "(" << c.t << ")";

    // The bounce overshoots to about 1.26 near 0.21 and dips to about 0.81
    // near 0.43: find both extremes on a fine grid.
    EasingFunction bounce = Effector::easingByName("bounce");
    // The dip starts at 2, above any value checked, so the first qualifying sample replaces it.
    float top = 0, topAt = 0, dip = 2, dipAt = 0;
    // The grid runs from 0.100 to 0.600 in steps of 0.001; the dip is only sought past 0.3, so the
    // climb before the overshoot does not count as a low point.
    for (int i = 100; i <= 600; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        const float v = bounce(t);
        if (v > top) top = v, topAt = t;
        if (t > 0.3f && v < dip) dip = v, dipAt = t;
    }
    EXPECT_NEAR(top, 1.26f, 0.01f);
    EXPECT_NEAR(topAt, 0.21f, 0.01f);
    EXPECT_NEAR(dip, 0.81f, 0.01f);
    EXPECT_NEAR(dipAt, 0.43f, 0.01f);
}

// Lookup ignores letter case; an empty, unknown or spaced name falls back to linear.
TEST(EasingCurves, NamesFoldLetterCaseAndUnknownNamesAreLinear) {
    const struct {
        const char* name;
        EasingFunction curve;
    } cases[] = {
        {"SinExpand", &easeSinExpand}, {"FULLARC", &easeFullArc}, {"sinDiminish", &easeSinDiminish},
        {"Bounce", &easeBounce},       {"Linear", &easeLinear},   {"", &easeLinear},
        {"bouncy", &easeLinear},       {"sin expand", &easeLinear},
    };
    for (const auto& c : cases) EXPECT_EQ(Effector::easingByName(c.name), c.curve) << c.name;
}

// With a 50 ms delay, the first 30 ms apply nothing, and at 75 ms the effector has run for 25 ms,
// giving 0.25 with the default curve. The 400 ms step overshoots and feeds exactly 1, ends the
// effector, and tells the delegate and onFinished once each. A later update applies nothing more.
TEST(Effector, ProgressIsEasedClampedAndTheEndComesOnce) {
    // Updates of a 100 ms effector with a 50 ms delay and the progress each
    // gives; an overshooting step feeds exactly 1.
    Recorder e(100.0);
    e.delay = 50.0;
    CountingDelegate d;
    e.delegate = &d;
    step(e, 30);
    EXPECT_TRUE(e.applied.empty());
    EXPECT_EQ(e.activeTime(), 0.0);
    step(e, 45);  // 25 ms active
    step(e, 400);
    ASSERT_EQ(e.applied.size(), 2u);
    EXPECT_FLOAT_EQ(e.applied[0], 0.25f);
    EXPECT_EQ(e.applied[1], 1.0f);
    EXPECT_TRUE(e.isFinished());
    EXPECT_EQ(d.told, 1);
    EXPECT_EQ(d.last, &e);
    EXPECT_EQ(e.onFinishedCalls, 1);
    step(e, 10);
    EXPECT_EQ(e.applied.size(), 2u);
    EXPECT_EQ(d.told, 1);
}

TEST(Effector, ZeroDurationAppliesTheEndOnceTheDelayHasPassed) {
    Recorder e;
    e.delay = 500.0;
    e.easing = &easeSinExpand;
    // 200 + 299 = 499 ms is still inside the 500 ms delay; the next 1 ms reaches it and, with no
    // duration, applies the end at once.
    for (double ms : {200.0, 299.0}) step(e, ms);
    EXPECT_TRUE(e.applied.empty());
    step(e, 1.0);
    ASSERT_EQ(e.applied.size(), 1u);
    EXPECT_NEAR(e.applied[0], 1.0f, 1e-6f);
    EXPECT_TRUE(e.isFinished());
}

TEST(Effector, FinishEndsAtOnceTellsOnceAndHoldsTheEnd) {
    const struct {
        const char* what;
        double beforeFinish;  // ms of update before finish
    } cases[] = {{"waiting", 10.0}, {"running", 160.0}, {"never updated", -1.0}};
    // finish is tried inside the delay, while running (60 ms into the 200) and before any update;
    // each time it applies 1 once and tells the delegate once.
    for (const auto& c : cases) {
        Recorder e(200.0);
        e.delay = 100.0;
        CountingDelegate d;
        e.delegate = &d;
        if (c.beforeFinish >= 0) step(e, c.beforeFinish);
        e.finish();
        EXPECT_TRUE(e.isFinished()) << c.what;
        ASSERT_EQ(e.ends.size(), 1u) << c.what;
        EXPECT_EQ(e.ends[0], 1.0f) << c.what;
        EXPECT_EQ(d.told, 1) << c.what;
        const size_t applies = e.applied.size();
        // Neither a second finish nor a later update winds it back.
        e.finish();
        step(e, 20.0);
        EXPECT_EQ(e.applied.size(), applies) << c.what;
        EXPECT_EQ(d.told, 1) << c.what;
        EXPECT_EQ(e.onFinishedCalls, 1) << c.what;
    }
}

// The first 150 ms step overshoots and applies 1 once. After reset, 10 ms falls within the 20 ms
// delay, 70 ms in total gives 50 of 100 ms, which is 0.5, and the third step ends it and tells the
// delegate a second time. Name and delay survive the reset.
TEST(Effector, ResetRunsAgainAndTellsAgain) {
    Recorder e(100.0);
    e.delay = 20.0;
    e.name = "kept";
    CountingDelegate d;
    e.delegate = &d;
    step(e, 150.0);
    ASSERT_EQ(d.told, 1);
    e.reset();
    EXPECT_FALSE(e.isFinished());
    EXPECT_EQ(e.activeTime(), 0.0);
    step(e, 10.0);  // inside the delay again
    EXPECT_EQ(e.applied.size(), 1u);
    step(e, 60.0);
    EXPECT_FLOAT_EQ(e.applied.back(), 0.5f);
    step(e, 60.0);
    EXPECT_EQ(d.told, 2);
    EXPECT_EQ(e.name, "kept");
    EXPECT_EQ(e.delay, 20.0);
}

TEST(Effector, LoadReadsSecondsCurveAndName) {
    struct Case {
        const char* xml;
        double delay, duration;
        EasingFunction easing;
        const char* name;
    } cases[] = {
        {"<E delay=\"0.5\" duration=\"1.25\" modifier=\"SinDiminish\" name=\"fade\"/>", 500, 1250, &easeSinDiminish,
         "fade"},
        {"<E/>", 0, 0, &easeLinear, ""},
        {"<E delay=\"0.1\" modifier=\"wobble\"/>", 100, 0, &easeLinear, ""},
        {"<E duration=\"2\"/>", 0, 2000, &easeLinear, ""},
    };
    // Times are read in seconds and stored in milliseconds; an attribute that is missing sets its
    // field to 0, linear or empty rather than keeping the value set before load.
    for (const Case& c : cases) {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        Recorder e(999.0);  // the constructor's duration gives way to the file
        e.delay = 7.0;
        ASSERT_TRUE(e.load(doc.RootElement())) << c.xml;
        EXPECT_DOUBLE_EQ(e.delay, c.delay) << c.xml;
        EXPECT_DOUBLE_EQ(e.duration, c.duration) << c.xml;
        EXPECT_EQ(e.easing, c.easing) << c.xml;
        EXPECT_EQ(e.name, c.name) << c.xml;
    }
}

// Space, comma, or comma and space all separate the two bounds.
TEST(Effector, TwoNumberDurationIsDrawnFromTheRandomSource) {
    // min + r (max - min) / 32768 with r the next 15-bit draw.
    for (const char* xml : {"<E duration=\"1 3\"/>", "<E duration=\"1,3\"/>", "<E duration=\"1, 3\"/>"}) {
        // Reseeding with the same value makes r the very draw that load will use. Since r is below
        // 32768, the duration stays in [1000, 3000) ms.
        srand15(77);
        const int r = rand15();
        srand15(77);
        TiXmlDocument doc;
        doc.Parse(xml);
        Recorder e;
        e.load(doc.RootElement());
        const float seconds = 1.0f + static_cast<float>(r) * 2.0f / 32768.0f;
        EXPECT_NEAR(e.duration, seconds * 1000.0, 1e-3) << xml;
        EXPECT_GE(e.duration, 1000.0);
        EXPECT_LT(e.duration, 3000.0);
    }
}

}  // namespace
