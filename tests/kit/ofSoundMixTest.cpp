// The sound player through a real OpenAL output: the "wave" driver writes the
// mix to a file as a sound card would play it, and sox measures the file.
// OpenAL reads its driver choice once per process, when the first device
// opens; nothing in this program opens one before the first test's set-up.

#include "kit/ofSoundPlayer.h"

#include "SoundFixtures.h"
#include "../utils/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace soundtest;

namespace {

// sox's RMS level in dB of one channel of the mix, measured from `from`
// seconds after the sound starts; not a number when sox finds no sound
// there. The driver writes in its own time, which a busy machine can delay,
// so the window is found by where the sound begins.
double channelRmsDb(const std::string& path, int channel, double from, double length) {
    std::string out = shellOutput("sox '" + path + "' -n silence 1 0.005 1% trim " + std::to_string(from) + " " +
                            std::to_string(length) + " remix " + std::to_string(channel) +
                            " stats 2>&1 | grep 'RMS lev dB'");
    size_t pos = out.find_last_of(' ');
    return pos == std::string::npos ? std::nan("") : std::atof(out.c_str() + pos + 1);
}

// Starts the player's channels, made paused so that their pan and volume
// hold from their first frame, and keeps the mixer updated, as the frame
// loop would, until the driver has written the given length of mix after
// that start; then closes the device so that the driver finishes the file.
// The driver writes on its own thread from the moment the device opens, and
// a busy machine can take longer than the whole length to get from there to
// the start, so the length counts from what was written once the channels
// play, not from the file's beginning. False when the driver had not
// written it within the time.
bool playUntilWritten(ofSoundPlayer& player, double seconds) {
    player.setPaused(false);
    const double wanted = writtenMixSeconds() + seconds;
    const bool written = waiting::waitUntil(
        [&] {
            ofSoundUpdate();
            return writtenMixSeconds() >= wanted;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(16));
    ofSoundShutdown();
    return written;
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
    player.setPaused(true);
    ASSERT_NE(player.play(), 0u);
    ASSERT_TRUE(playUntilWritten(player, 1.5)) << "the driver stopped writing";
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
    player.setPaused(true);
    ofSoundChannel ch = player.play();
    ASSERT_NE(ch, 0u);
    ofSoundGetSystem().setPan(ch, -1.0f);
    ASSERT_TRUE(playUntilWritten(player, 1.5)) << "the driver stopped writing";
    double left = channelRmsDb(waveMixPath(), 1, 0.1, 0.4);
    double right = channelRmsDb(waveMixPath(), 2, 0.1, 0.4);
    EXPECT_NEAR(left, m_sourceDb - 6.02, 0.3);
    EXPECT_LT(right, left - 40.0);
}
