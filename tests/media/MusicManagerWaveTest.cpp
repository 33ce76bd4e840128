// One real crossfade, heard as a sound card would play it: OpenAL's "wave"
// driver writes the mix to a file in real time while the music manager runs
// frame by frame, then sox band-passes each tone out of the file and measures
// it on the file's own timeline. List A plays 440 Hz, list B 660 Hz; the
// switch fades over 500 ms.
// OpenAL reads its driver choice once per process, when the first device
// opens; nothing in this program opens one before the test's set-up.

#include "media/MusicManager.h"

#include "TwoToneLists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace soundtest;
using Clock = std::chrono::steady_clock;

namespace {

// The amplitude (linear, from sox's RMS level) of one band of the left
// channel over a window given in seconds after the music starts in the file.
double bandLevel(const std::string& band, double from, double length) {
    std::string out = shellOutput("sox '" + waveMixPath() + "' -n silence 1 0.005 1% remix 1 sinc -t 40 " + band +
                                  " trim " + std::to_string(from) + " " + std::to_string(length) +
                                  " stats 2>&1 | grep 'RMS lev dB'");
    size_t pos = out.find_last_of(' ');
    return pos == std::string::npos ? 0.0 : std::pow(10.0, std::atof(out.c_str() + pos + 1) / 20.0);
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames of the game in real time until the clock passes `until` seconds
// after `start`: the manager gets each frame's real elapsed milliseconds.
void runFrames(MusicManager& music, Clock::time_point start, double until) {
    Clock::time_point last = Clock::now();
    while (secondsSince(start) < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Clock::time_point now = Clock::now();
        double elapsed = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        music.update(elapsed);
        ofSoundUpdate();
    }
}

class MusicManagerWaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
        static const bool wave = useWaveDriver();
        ASSERT_TRUE(wave);
        m_lists = std::make_unique<TwoToneLists>(m_sounds, "4");
        m_lists->device->flags["canPlayMusic"] = true;
    }
    void TearDown() override {
        m_lists.reset();
        ofSoundShutdown();
        std::remove(waveMixPath().c_str());
        std::remove(waveConfPath().c_str());
    }

    SoundFolder m_sounds;
    std::unique_ptr<TwoToneLists> m_lists;
};

}  // namespace

TEST_F(MusicManagerWaveTest, EachToneFollowsItsRampThroughARealCrossfade) {
#if defined(__SANITIZE_THREAD__)
    // The wave driver writes the mix in real time; under ThreadSanitizer its
    // mixer falls behind the frames' clock, so the file's times are not the
    // session's. The other builds hear the crossfade.
    GTEST_SKIP() << "the real-time mix cannot keep up under ThreadSanitizer";
#endif
    double switchAt = 0.0;
    {
        MusicManager music;
        music.load(m_lists->file, m_sounds.dir());
        Clock::time_point start = Clock::now();
        music.playList("A");
        runFrames(music, start, 0.8);
        switchAt = secondsSince(start);
        music.playList("B");
        runFrames(music, start, switchAt + 1.0);
    }
    ofSoundShutdown();  // the driver finishes the file

    // The file keeps its own time: the driver starts writing after the
    // frames' clock and, on a loaded machine, mixes late or in bursts, so a
    // gain set at a frame lands wherever the mixer stood. Everything is
    // measured on the file's timeline, from where the two tones cross
    // (half-way through the fade), found afresh with levels taken well
    // outside the fade until it settles.
    const double window = 0.04;
    double lowFull = bandLevel("400-480", switchAt - 0.6, 0.2);
    double highFull = bandLevel("620-700", switchAt + 0.6, 0.2);
    double crossing = switchAt + 0.25;
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_GT(lowFull, 0.05) << pass;
        ASSERT_GT(highFull, 0.05) << pass;
        auto lowOverHigh = [&](double from) {
            return bandLevel("400-480", from, window) / lowFull - bandLevel("620-700", from, window) / highFull;
        };
        double before = crossing - 0.5, after = crossing + 0.5;
        for (int i = 0; i < 10; ++i) {
            const double middle = (before + after) / 2;
            (lowOverHigh(middle) > 0 ? before : after) = middle;
        }
        crossing = (before + after) / 2 + window / 2;
        lowFull = bandLevel("400-480", crossing - 0.55, 0.2);
        highFull = bandLevel("620-700", crossing + 0.35, 0.2);
    }
    EXPECT_NEAR(crossing - 0.25, switchAt, 0.3) << "the file's switch lies far from the frames' one";
    EXPECT_NEAR(highFull / lowFull, 0.5 / 0.8, 0.05);
    // Across the fade each tone takes what the other gives up (the two gains
    // always add up to one), the old one falling and the new one rising.
    double lastLow = 2.0, lastHigh = -1.0;
    for (double t : {-0.15, -0.05, 0.0, 0.05, 0.15}) {
        const double low = bandLevel("400-480", crossing + t - window / 2, window) / lowFull;
        const double high = bandLevel("620-700", crossing + t - window / 2, window) / highFull;
        EXPECT_NEAR(low + high, 1.0, 0.15) << t;
        EXPECT_NEAR(high, 0.5 + t / 0.5, 0.15) << "the fade takes half a second, at " << t;
        EXPECT_LT(low, lastLow + 0.05) << t;
        EXPECT_GT(high, lastHigh - 0.05) << t;
        lastLow = low;
        lastHigh = high;
    }
    // Before the fade only the old tone sounds, after it only the new one.
    EXPECT_LT(bandLevel("400-480", crossing + 0.35, 0.2) / lowFull, 0.02);
    EXPECT_LT(bandLevel("620-700", crossing - 0.55, 0.2) / highFull, 0.02);
}
