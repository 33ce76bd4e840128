// One real crossfade, heard as a sound card would play it: OpenAL's "wave"
// driver writes the mix to a file in real time while the music manager runs
// frame by frame, then sox band-passes each tone out of the file and measures
// it. List A plays 440 Hz, list B 660 Hz; the switch fades over 500 ms.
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
        runFrames(music, start, 0.5);
        switchAt = secondsSince(start);
        music.playList("B");
        runFrames(music, start, switchAt + 1.0);
    }
    ofSoundShutdown();  // the driver finishes the file

    const double window = 0.04;
    const double lowFull = bandLevel("400-480", switchAt - 0.3, 0.2);
    const double highFull = bandLevel("620-700", switchAt + 0.75, 0.2);
    ASSERT_GT(lowFull, 0.05);
    ASSERT_GT(highFull, 0.05);
    EXPECT_NEAR(highFull / lowFull, 0.5 / 0.8, 0.05);
    // The driver starts writing a little after the frames' clock, by however
    // long the machine kept it waiting: the file's switch is found where the
    // two tones cross, half-way through the fade, and the ramp is measured
    // from there.
    auto lowOverHigh = [&](double from) {
        return bandLevel("400-480", from, window) / lowFull - bandLevel("620-700", from, window) / highFull;
    };
    double before = switchAt - 0.1, after = switchAt + 0.6;
    for (int i = 0; i < 10; ++i) {
        const double middle = (before + after) / 2;
        (lowOverHigh(middle) > 0 ? before : after) = middle;
    }
    const double fileSwitch = (before + after) / 2 + window / 2 - 0.25;
    EXPECT_NEAR(fileSwitch, switchAt, 0.2) << "the file's switch lies far from the frames' one";
    for (double t : {0.1, 0.2, 0.25, 0.3, 0.4}) {
        double centre = t + window / 2;
        EXPECT_NEAR(bandLevel("400-480", fileSwitch + t, window) / lowFull, 1.0 - centre / 0.5, 0.12) << t;
        EXPECT_NEAR(bandLevel("620-700", fileSwitch + t, window) / highFull, centre / 0.5, 0.12) << t;
    }
    EXPECT_LT(bandLevel("400-480", switchAt + 0.75, 0.2) / lowFull, 0.02);
    EXPECT_LT(bandLevel("620-700", switchAt - 0.3, 0.2) / highFull, 0.02);
}
