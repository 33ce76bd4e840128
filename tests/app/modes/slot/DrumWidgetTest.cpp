// The slot machine's reels: when each stops after "e_sm_drum_start", frame by
// frame; their sounds from the shipped table; and a roll that finishes even
// when the layout lacks a reel.

#include "modes/slot/DrumWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modes/slot/SlotWorld.h"
#include "ui/AnimatedImage.h"
#include "utils/Random15.h"

namespace {

class DrumWidgetTest : public testing::Test {
protected:
    // Stop times are gaps after the previous stop, so the defaults stop the reels at 1200, 1900
    // and 2800 ms after the start.
    void make(const char* layout, const DrumWidget::StopTimes& stopTimes = {1200, 700, 900}) {
        drum = std::make_unique<DrumWidget>(stopTimes);
        drum->loadFromFile(layout);
        ASSERT_TRUE(drum->isXmlLoaded());
        drum->enter();
    }
    // The sender is the address of `screen`, an int used only as a pointer.
    void start() { sendEventByName(e_sm_drum_start, &screen); }
    // Runs frames of `step` ms until `until` ms have passed; the journal
    // gets "t=<ms>" before what each frame did.
    void run(double step, double until) {
        // The 1e-9 lets a frame land exactly on `until`. The clock carries over between calls, so
        // run(100, 2400) after run(100, 1500) adds nine frames.
        for (; clock + step <= until + 1e-9;) {
            clock += step;
            world.journal.push_back("t=" + std::to_string(static_cast<int>(clock)));
            double elapsed = step;
            drum->update(elapsed);
        }
    }
    // The journal without the frames in which nothing happened.
    Journal happenings() const {
        Journal out;
        for (size_t i = 0; i < world.journal.size(); ++i) {
            const std::string& entry = world.journal[i];
            const bool quietFrame = entry.compare(0, 2, "t=") == 0 &&
                                    (i + 1 == world.journal.size() || world.journal[i + 1].compare(0, 2, "t=") == 0);
            if (!quietFrame) out.push_back(entry);
        }
        return out;
    }
    // A missing reel counts as not shown.
    std::vector<bool> reelsShown() const {
        std::vector<bool> shown;
        for (int i = 0; i < 3; ++i) shown.push_back(drum->getReel(i) && drum->getReel(i)->isVisible());
        return shown;
    }

    SlotWorld world;
    // Declared after `world`, so the journal it writes to already exists when the listener is
    // built.
    JournalListener finish{world.journal, {e_sm_drum_finish}};
    std::unique_ptr<DrumWidget> drum;
    int screen = 0;
    double clock = 0.0;
};

}  // namespace

TEST_F(DrumWidgetTest, TheReelsStopAtTheirTimesAfterTheStartEachWithItsSound) {
    make("drum.xml");
    EXPECT_EQ(reelsShown(), (std::vector<bool>{false, false, false})) << "standing after entering";
    start();
    EXPECT_TRUE(drum->isRolling());
    EXPECT_EQ(reelsShown(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(drum->getReel(1)->playing);
    run(100, 3000);
    // The roll's handle is that of its playback: whatever it is, the stop names it.
    const Journal sounds = world.entries("stop sm_drum_roll #");
    ASSERT_EQ(sounds.size(), 1u);
    const Journal expected = {"play sm_drum_roll",  "t=1200", "play sm_drum_stop",    "t=1900", "play sm_drum_stop",
                              "t=2800",             "play sm_drum_stop", "event e_sm_drum_finish", sounds[0]};
    EXPECT_EQ(happenings(), expected);
    EXPECT_EQ(finish.senders, std::vector<void*>{drum.get()});
    EXPECT_FALSE(drum->isRolling());
    EXPECT_EQ(reelsShown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(drum->getReel(2)->playing);
}

TEST_F(DrumWidgetTest, AFrameLongerThanAStopTimeStopsOneReelAndTheRestCarriesOn) {
    make("drum.xml");
    start();
    double elapsed = 5000;
    // At 5000 ms the frame passes all three stop times, yet only the first reel stops, at 1200.
    drum->update(elapsed);
    EXPECT_EQ(drum->getCurrent(), 1);
    EXPECT_EQ(reelsShown(), (std::vector<bool>{false, true, true}));
    elapsed = 1;
    drum->update(elapsed);
    EXPECT_EQ(drum->getCurrent(), 2) << "the 3800 ms left over stop the middle reel in the next frame";
    // The 3100 ms still left cover the last reel's 900, so this frame finishes the roll.
    drum->update(elapsed);
    EXPECT_FALSE(drum->isRolling());
    EXPECT_EQ(world.entries("event ").size(), 1u);
}

TEST_F(DrumWidgetTest, ASecondStartWhileRollingBeginsAgainAtTheFirstReelKeepingTheTimeAndTheNewRoll) {
    make("drum.xml");
    start();
    run(100, 1500);  // the left reel stopped at 1200; 300 ms count towards the middle one
    ASSERT_EQ(drum->getCurrent(), 1);
    // The restart goes back to reel 0 but keeps the 300 ms already counted: 900 more are needed,
    // which puts the stop at 2400.
    start();
    EXPECT_EQ(drum->getCurrent(), 0);
    EXPECT_EQ(reelsShown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(world.entries("play sm_drum_roll").size(), 2u);
    run(100, 2400);  // 300 + 900 ms: the left reel stops again
    EXPECT_EQ(drum->getCurrent(), 1);
    run(100, 5000);
    EXPECT_EQ(world.entries("event e_sm_drum_finish").size(), 1u);
    EXPECT_EQ(world.entries("stop sm_drum_roll").size(), 1u) << "only the newer roll is stopped by its handle";
}

TEST_F(DrumWidgetTest, ADrumMissingAReelStillTimesItsStopsAndFinishes) {
    // Reels 1 and 2 are null, yet each stop time still passes in turn: rolling at 2700, done at
    // 2800, with one stop sound per reel.
    make("drum_missing_reels.xml");
    EXPECT_NE(drum->getReel(0), nullptr);
    EXPECT_EQ(drum->getReel(1), nullptr) << "absent";
    EXPECT_EQ(drum->getReel(2), nullptr) << "a plain image";
    start();
    run(100, 2700);
    EXPECT_TRUE(drum->isRolling());
    run(100, 2800);
    EXPECT_FALSE(drum->isRolling());
    EXPECT_EQ(world.entries("play sm_drum_stop").size(), 3u);
    EXPECT_EQ(world.entries("event e_sm_drum_finish").size(), 1u);
}

TEST_F(DrumWidgetTest, WithSoundsOffTheReelsRollSilently) {
    world.sounds().soundsEnabled = false;
    make("drum.xml");
    start();
    run(100, 3000);
    EXPECT_EQ(world.entries("event e_sm_drum_finish").size(), 1u);
    EXPECT_TRUE(world.entries("play ").empty());
    EXPECT_TRUE(world.entries("stop ").empty());
}

TEST_F(DrumWidgetTest, LeavingSilencesTheRollAndHearsNoMoreStarts) {
    make("drum.xml");
    start();
    run(100, 500);
    // Leaving stops the roll sound at once, and starts sent while left start nothing.
    drum->leave();
    EXPECT_EQ(world.entries("stop sm_drum_roll").size(), 1u);
    start();
    EXPECT_EQ(world.entries("play sm_drum_roll").size(), 1u);
    drum->enter();
    EXPECT_FALSE(drum->isRolling()) << "entering stands the reels still";
}

TEST_F(DrumWidgetTest, StopTimesAreDrawnOncePerObjectWithinTheirRanges) {
    // A fixed seed makes the 200 draws the same on every run. The first reel falls in [1000, 1500]
    // ms and the other two in [500, 1000].
    srand15(3);
    for (int i = 0; i < 200; ++i) {
        const DrumWidget made;
        const DrumWidget::StopTimes& times = made.getStopTimes();
        EXPECT_GE(times[0], 1000.0);
        EXPECT_LE(times[0], 1500.0);
        for (int reel : {1, 2}) {
            EXPECT_GE(times[reel], 500.0);
            EXPECT_LE(times[reel], 1000.0);
        }
    }
    DrumWidget drawn;
    const DrumWidget::StopTimes first = drawn.getStopTimes();
    drawn.loadFromFile("drum.xml");
    drawn.enter();
    sendEventByName(e_sm_drum_start, &screen);
    double elapsed = 10000;
    // Four 10000 ms frames are enough to finish a whole spin before the times are compared again.
    for (int i = 0; i < 4; ++i) drawn.update(elapsed);
    EXPECT_EQ(drawn.getStopTimes(), first) << "the same for every spin of the object";
}
