// The sound player through a real OpenAL output: the "wave" driver writes the
// mix to a file as a sound card would play it, and sox measures the file.
// OpenAL reads its driver choice once per process, when the first device
// opens; nothing in this program opens one before the first test's set-up.

#include "kit/ofSoundPlayer.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

using namespace soundtest;

namespace {

// sox's RMS level in dB of one channel of the mix, measured from `from`
// seconds after the sound starts. The driver writes in its own time, which a
// busy machine can delay, so the window is found by where the sound begins.
double channelRmsDb(const std::string& path, int channel, double from, double length) {
    std::string out = shellOutput("sox '" + path + "' -n silence 1 0.005 1% trim " + std::to_string(from) + " " +
                            std::to_string(length) + " remix " + std::to_string(channel) +
                            " stats 2>&1 | grep 'RMS lev dB'");
    size_t pos = out.find_last_of(' ');
    return pos == std::string::npos ? 0.0 : std::atof(out.c_str() + pos + 1);
}

// Keeps the mixer updated, as the frame loop would, until the driver has
// written the given length of the mix (16-bit stereo at 44.1 kHz), then closes
// the device so that the driver finishes the file. The driver runs on its own
// thread, which a busy machine can starve, so the wait is for what it wrote,
// not for a span of real time.
void playUntilWritten(double seconds) {
    const double wanted = seconds + 44.0 / (44100 * 4);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        ofSoundUpdate();
        if (writtenMixSeconds() >= wanted) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ofSoundShutdown();
}

class ofSoundMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
        static const bool wave = useWaveDriver();
        ASSERT_TRUE(wave);
        m_tone = m_sounds.make("tone.wav", "-r 44100 -c 1 -b 16", "2 sine 441 vol 0.5");
        m_sourceDb = channelRmsDb(m_tone, 1, 0.1, 0.4);
    }
    void TearDown() override {
        ofSoundShutdown();
        std::remove(waveMixPath().c_str());
        // OpenAL has read its configuration by now.
        std::remove(waveConfPath().c_str());
    }

    SoundFolder m_sounds;
    std::string m_tone;
    double m_sourceDb = 0.0;
};

}  // namespace

TEST_F(ofSoundMixTest, CentredToneReachesBothSpeakersAlike) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_tone));
    ASSERT_NE(player.play(), 0u);
    playUntilWritten(1.5);
    double left = channelRmsDb(waveMixPath(), 1, 0.1, 0.4);
    double right = channelRmsDb(waveMixPath(), 2, 0.1, 0.4);
    EXPECT_NEAR(left, right, 0.1);
    // Between the linear and the equal-power pan law below the source.
    EXPECT_LT(left, m_sourceDb - 2.9);
    EXPECT_GT(left, m_sourceDb - 6.1);
}

TEST_F(ofSoundMixTest, HalfVolumeHardLeftIsSixDecibelsDownInTheLeftSpeakerOnly) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_tone));
    player.setVolume(0.5f);
    ofSoundChannel ch = player.play();
    ASSERT_NE(ch, 0u);
    ofSoundGetSystem().setPan(ch, -1.0f);
    playUntilWritten(1.5);
    double left = channelRmsDb(waveMixPath(), 1, 0.1, 0.4);
    double right = channelRmsDb(waveMixPath(), 2, 0.1, 0.4);
    EXPECT_NEAR(left, m_sourceDb - 6.02, 0.3);
    EXPECT_LT(right, left - 40.0);
}
