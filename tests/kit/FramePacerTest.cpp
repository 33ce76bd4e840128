// The frame cap driven by a simulated clock: a loop that waits as the pacer
// says, then spends its frame's work, counted over one second.

#include "kit/FramePacer.h"

#include <gtest/gtest.h>

namespace {

// Frames that start within the first second of a loop whose every frame
// takes workMillis after its wait; the wait may overshoot by lateMillis, as
// a real sleep does.
int framesInOneSecond(FramePacer& pacer, double workMillis, double lateMillis = 0.0) {
    double now = 0.0;
    int frames = 0;
    while (true) {
        const int wait = pacer.millisToWait(now);
        if (wait > 0) now += wait + lateMillis;
        if (now >= 1000.0) return frames;
        pacer.frameStarted(now);
        ++frames;
        now += workMillis;
    }
}

}  // namespace

TEST(FramePacerCap, FramesInASecondStayAtOrUnderTheRate) {
    struct Case {
        float rate;
        double work;
        double late;
        int atLeast;
        int atMost;
    };
    const Case cases[] = {
        {60.0f, 0.0, 0.0, 59, 60},   // a still screen costs nothing to draw
        {60.0f, 2.0, 0.0, 59, 60},   // a cheap frame
        {60.0f, 2.0, 0.4, 58, 60},   // sleeps that wake a little late
        {60.0f, 16.0, 0.0, 59, 60},  // just under the budget
        {60.0f, 25.0, 0.0, 40, 40},  // slower than the cap: never waits, no catch-up burst
        {30.0f, 1.0, 0.0, 29, 30},
        {144.0f, 0.5, 0.0, 140, 144},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.rate);
        const int frames = framesInOneSecond(pacer, c.work, c.late);
        EXPECT_GE(frames, c.atLeast) << c.rate << " fps, " << c.work << " ms work, " << c.late << " ms late";
        EXPECT_LE(frames, c.atMost) << c.rate << " fps, " << c.work << " ms work, " << c.late << " ms late";
    }
}

TEST(FramePacerCap, ALongStallIsNotFollowedByABurst) {
    FramePacer pacer(60.0f);
    pacer.frameStarted(0.0);
    // One frame took half a second (a loading step, a dragged window).
    pacer.frameStarted(500.0);
    EXPECT_EQ(pacer.millisToWait(500.0), 17);
    EXPECT_EQ(pacer.millisToWait(510.0), 7);
    EXPECT_EQ(pacer.millisToWait(517.0), 0);
}

TEST(FramePacerCap, NoRateLiftsTheCapAndANewRateStartsAfresh) {
    FramePacer pacer(60.0f);
    EXPECT_EQ(pacer.millisToWait(0.0), 0) << "the first frame never waits";
    pacer.frameStarted(0.0);
    EXPECT_EQ(pacer.millisToWait(1.0), 16);

    pacer.setFrameRate(0.0f);
    EXPECT_FALSE(pacer.isCapped());
    EXPECT_EQ(framesInOneSecond(pacer, 1.0), 1000);

    pacer.setFrameRate(10.0f);
    EXPECT_EQ(pacer.millisToWait(3.0), 0);
    pacer.frameStarted(3.0);
    EXPECT_EQ(pacer.millisToWait(3.0), 100);
}

TEST(FramePacerCap, AScreenLeftAloneRestsAtTheSlowerRateAndInputBringsTheFullRateBack) {
    FramePacer pacer(60.0f);
    pacer.setRestingRate(30.0f, 2000.0);
    pacer.inputAt(0.0);
    EXPECT_EQ(framesInOneSecond(pacer, 1.0), 60) << "within the first seconds after input";

    // Frames from 3 s on: the player has been away for more than two.
    auto framesBetween = [&](double from, double to) {
        double now = from;
        int frames = 0;
        while (true) {
            const int wait = pacer.millisToWait(now);
            if (wait > 0) now += wait;
            if (now >= to) return frames;
            pacer.frameStarted(now);
            ++frames;
            now += 1.0;
        }
    };
    framesBetween(1000.0, 3000.0);
    EXPECT_TRUE(pacer.isResting(3000.0));
    const int resting = framesBetween(3000.0, 4000.0);
    EXPECT_GE(resting, 29);
    EXPECT_LE(resting, 31);

    // A click: the next frame need not wait out the slow beat, and the full
    // rate holds again.
    pacer.frameStarted(4000.0);
    pacer.inputAt(4001.0);
    EXPECT_FALSE(pacer.isResting(4001.0));
    EXPECT_EQ(pacer.millisToWait(4001.0), 0);
    const int awake = framesBetween(4001.0, 5001.0);
    EXPECT_GE(awake, 59);
    EXPECT_LE(awake, 61);

    // No resting rate, or one no slower than the cap: never resting.
    pacer.setRestingRate(0.0f, 2000.0);
    EXPECT_FALSE(pacer.isResting(100000.0));
    pacer.setRestingRate(120.0f, 2000.0);
    EXPECT_FALSE(pacer.isResting(100000.0));
}
