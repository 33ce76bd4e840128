// One real crossfade, heard as a sound card would play it: OpenAL's "wave"
// driver writes the mix to a file in real time while the music manager runs
// frame by frame, then sox band-passes each tone out of the file and measures
// it on the file's own timeline. List A plays 440 Hz, list B 660 Hz; the
// switch fades over 500 ms.
// The frames keep the mixer's time, read from how much of the file it has
// written, so a mixer that falls behind on a busy machine holds the frames
// back with it. What a starved mixer cannot keep is the fade's exact shape
// (it mixes late stretches in one go, at one gain), so the shape is left to
// the loopback test, which mixes in step with the frames; here the file shows
// each tone at its level where it plays alone, and the tones crossing once,
// near the switch.
// OpenAL reads its driver choice once per process, when the first device
// opens; nothing in this program opens one before the test's set-up.

#include "media/MusicManager.h"

#include "TwoToneLists.h"
#include "../utils/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace soundtest;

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

// Frames of the game until the mixer has written `until` seconds of file:
// each frame the manager gets the mix time that passed since the last one.
// False when the mixer has not got that far within a minute (a plain
// build's, scaled to this build).
bool runFrames(MusicManager& music, double until) {
    double last = writtenMixSeconds();
    const auto end = waiting::deadline(std::chrono::seconds(60));
    while (last < until) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double now = writtenMixSeconds();
        double elapsed = (now - last) * 1000.0;
        music.update(elapsed);
        ofSoundUpdate();
        last = now;
    }
    return true;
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

TEST_F(MusicManagerWaveTest, EachToneSoundsAloneAtItsLevelAndTheyCrossNearTheSwitch) {
#if defined(__SANITIZE_THREAD__)
    // The wave driver mixes in real time; under ThreadSanitizer on a busy
    // machine the frames that feed the music's stream fall so far behind it
    // that the tone drops out of the file. The other builds hear the
    // crossfade.
    GTEST_SKIP() << "the real-time mix cannot be fed under ThreadSanitizer";
#endif
    double switchAt = 0.0;
    {
        MusicManager music;
        music.load(m_lists->file, m_sounds.dir());
        music.playList("A");
        // List A starts on the next mix; the file's own time is counted from
        // there, as the measures below count it from the first sound.
        const double start = writtenMixSeconds();
        ASSERT_TRUE(runFrames(music, start + 0.8)) << "the mixer stopped writing";
        switchAt = writtenMixSeconds() - start;
        music.playList("B");
        ASSERT_TRUE(runFrames(music, start + switchAt + 1.5)) << "the mixer stopped writing";
    }
    ofSoundShutdown();  // the driver finishes the file

    // Where each tone plays alone: A well before the switch, B well after
    // the fade. The levels are those of the lists (0.8 and 0.5).
    const double lowFull = bandLevel("400-480", switchAt - 0.6, 0.4);
    const double highFull = bandLevel("620-700", switchAt + 0.9, 0.4);
    ASSERT_GT(lowFull, 0.05);
    ASSERT_GT(highFull, 0.05);
    EXPECT_NEAR(highFull / lowFull, 0.5 / 0.8, 0.05);
    EXPECT_LT(bandLevel("620-700", switchAt - 0.6, 0.4) / highFull, 0.02) << "B sounds before the switch";
    EXPECT_LT(bandLevel("400-480", switchAt + 0.9, 0.4) / lowFull, 0.02) << "A sounds after the fade";

    // The tones cross once, where the fade is half-way; the frames keep the
    // mix's time, so that lies about a quarter of a second after the switch.
    const double window = 0.04;
    auto lowOverHigh = [&](double from) {
        return bandLevel("400-480", from, window) / lowFull - bandLevel("620-700", from, window) / highFull;
    };
    double before = switchAt - 0.3, after = switchAt + 0.8;
    ASSERT_GT(lowOverHigh(before), 0.0);
    ASSERT_LT(lowOverHigh(after), 0.0);
    for (int i = 0; i < 10; ++i) {
        const double middle = (before + after) / 2;
        (lowOverHigh(middle) > 0 ? before : after) = middle;
    }
    const double crossing = (before + after) / 2 + window / 2;
    EXPECT_NEAR(crossing, switchAt + 0.25, 0.15) << "the tones cross far from the fade's middle";
}
