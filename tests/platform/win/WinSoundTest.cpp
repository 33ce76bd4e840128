// The platform's sound effect on the kit's mixer, opened as a loopback
// device so that channels start and end exactly with the frames mixed.

#include "platform/win/WinSound.h"

#include "kit/SoundFixtures.h"

#include <gtest/gtest.h>

using namespace soundtest;

namespace {

// Each test gets a fresh sound system on the loopback output at 44100, and TearDown shuts it down,
// so no channel carries over between tests; without sox the sound files cannot be made and the
// test is skipped.
class WinSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
        ASSERT_TRUE(ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100));
        // Both files are mono 441 Hz sines at 44100 frames a second: the tone lasts one second and
        // the short one 0.2 seconds.
        m_tone = m_sounds.make("tone.ogg", "-r 44100 -c 1", "1 sine 441 vol 0.5");
        m_short = m_sounds.make("short.wav", "-r 44100 -c 1 -b 16", "0.2 sine 441 vol 0.5");
    }
    void TearDown() override { ofSoundShutdown(); }

    // The handle from playInstance is read back as the mixer's channel id.
    static bool playing(SoundHandle handle) {
        return ofSoundGetSystem().isPlaying(static_cast<AudioChannelId>(handle));
    }

    SoundFolder m_sounds;
    std::string m_tone;
    std::string m_short;
};

}  // namespace

TEST_F(WinSoundTest, PlaysOverlapEachWithItsOwnHandleAndStopEndsThemAll) {
    WinSound sound(m_tone);
    EXPECT_EQ(sound.name, m_tone);
    SoundHandle first = sound.playInstance(0);
    // A tenth of a second is mixed between the two plays, so the first instance is already under
    // way when the second one starts.
    renderMix(4410);
    SoundHandle second = sound.playInstance(0);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(playing(first));
    EXPECT_TRUE(playing(second));

    // stopInstance(0) must leave the second instance playing.
    sound.stopInstance(0);
    sound.stopInstance(first);
    EXPECT_FALSE(playing(first));
    EXPECT_TRUE(playing(second));

    sound.play();  // not paused: one more instance
    EXPECT_EQ(ofSoundGetSystem().busyChannelCount(), 2);
    sound.stop();
    EXPECT_EQ(ofSoundGetSystem().busyChannelCount(), 0);
    // After stop, a further tenth of a second mixes to near silence.
    EXPECT_LT(rms(renderMix(4410)).left, 0.001);
}

TEST_F(WinSoundTest, VolumeReachesLiveAndLaterPlaysButNotTheConfiguredLevel) {
    WinSound sound(m_tone);
    sound.volume = 0.7f;
    sound.playInstance(0);
    double full = rms(renderMix(4410), 441).left;
    ASSERT_GT(full, 0.1);

    // setVolume leaves the volume field at 0.7, yet the live instance, and the one started after
    // stop, both sound at a quarter of the level measured first.
    sound.setVolume(0.25f);
    EXPECT_FLOAT_EQ(sound.volume, 0.7f);
    EXPECT_NEAR(rms(renderMix(4410), 441).left / full, 0.25, 0.01);
    sound.stop();
    sound.playInstance(0);
    EXPECT_NEAR(rms(renderMix(4410), 441).left / full, 0.25, 0.01);
}

TEST_F(WinSoundTest, ALoopedInstancePlaysOnAndAnUnloopedOneEnds) {
    WinSound sound(m_short);
    SoundHandle looped = sound.playInstance(1);
    SoundHandle once = sound.playInstance(0);
    // 22050 frames is half a second, past the 0.2 seconds of the short file, so only the looped
    // instance still holds a channel.
    renderMix(22050);
    EXPECT_TRUE(playing(looped));
    EXPECT_FALSE(playing(once));
}

TEST_F(WinSoundTest, AMissingFileGivesASoundThatPlaysNothing) {
    // Loading a missing file prints a line naming it; every later call on the sound is then
    // harmless and takes no channel.
    testing::internal::CaptureStdout();
    WinSound sound(m_sounds.path("missing.ogg"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("missing.ogg"), std::string::npos) << out;
    EXPECT_EQ(sound.playInstance(0), 0);
    sound.play();
    sound.setVolume(0.5f);
    sound.stopInstance(7);
    sound.stop();
    EXPECT_EQ(ofSoundGetSystem().busyChannelCount(), 0);
}
