// The platform's music track on the kit's mixer, opened as a loopback
// device: positions follow the frames mixed exactly.

#include "platform/win/WinMusic.h"

#include "kit/SoundFixtures.h"

#include <gtest/gtest.h>

using namespace soundtest;

namespace {

// Counts onMusicFinished calls, so a test can show that the track never calls its delegate.
class NoisyDelegate : public MusicDelegate {
public:
    void onMusicFinished(BaseSound*) override { ++calls; }
    int calls = 0;
};

class WinMusicTest : public ::testing::Test {
protected:
    // Skips the test when sox is missing. The loopback mixer runs at 44100 Hz, so mixing N frames
    // moves a track N/44100 s: 22050 frames is 500 ms. The track is a 3 s mono sine.
    void SetUp() override {
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
        ASSERT_TRUE(ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100));
        m_track = m_sounds.make("track.ogg", "-r 44100 -c 1", "3 sine 441 vol 0.5");
    }
    // Shuts the sound system down, so each test's SetUp initialises it afresh.
    void TearDown() override { ofSoundShutdown(); }

    SoundFolder m_sounds;
    std::string m_track;
};

}  // namespace

TEST_F(WinMusicTest, PausedAndPlayedAgainItGoesOnWhereItStopped) {
    WinMusic music(m_track);
    EXPECT_EQ(music.name, m_track);
    music.play();
    EXPECT_TRUE(music.isPlaying());
    // 22050 frames at 44100 Hz is 500 ms, checked within 15 ms.
    renderMix(22050);
    EXPECT_NEAR(music.getPosition(), 500.0, 15.0);

    music.pause();
    EXPECT_FALSE(music.isPlaying());
    const double paused = music.getPosition();
    // While paused, mixing 8820 frames (200 ms) gives near silence and leaves the position where
    // it was.
    EXPECT_LT(rms(renderMix(8820), 2205).left, 0.001);
    EXPECT_DOUBLE_EQ(music.getPosition(), paused);

    music.play();
    EXPECT_TRUE(music.isPlaying());
    renderMix(8820);
    // Playing again adds the 200 ms to the paused position rather than starting from zero.
    EXPECT_NEAR(music.getPosition(), paused + 200.0, 15.0);
}

TEST_F(WinMusicTest, StoppedAndPlayedAgainItStartsOver) {
    WinMusic music(m_track);
    music.play();
    renderMix(22050);
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    music.play();
    EXPECT_TRUE(music.isPlaying());
    // After stop, play starts near zero instead of at the 500 ms already mixed.
    EXPECT_LT(music.getPosition(), 15.0);
}

TEST_F(WinMusicTest, ItSeeksInMilliseconds) {
    WinMusic music(m_track);
    EXPECT_TRUE(music.canSeek());
    music.play();
    // Seeking to 1200 ms and then mixing 4410 frames (100 ms) gives 1300 ms.
    music.setPosition(1200.0);
    renderMix(4410);
    EXPECT_NEAR(music.getPosition(), 1300.0, 15.0);
}

TEST_F(WinMusicTest, VolumeHoldsForTheNextChannelAndLeavesTheConfiguredLevel) {
    WinMusic music(m_track);
    music.volume = 0.6f;
    // Muting silences the mix but leaves the volume field at 0.6.
    music.setVolume(0.0f);
    music.play();
    EXPECT_LT(rms(renderMix(4410), 441).left, 0.001);
    EXPECT_FLOAT_EQ(music.volume, 0.6f);
    music.setVolume(0.5f);
    // The 0.5 set before stop holds for the new channel; raising it to 1.0 afterwards doubles the
    // RMS, so the ratio is 0.5.
    music.stop();
    music.play();
    double half = rms(renderMix(4410), 441).left;
    music.setVolume(1.0f);
    EXPECT_NEAR(half / rms(renderMix(4410), 441).left, 0.5, 0.01);
}

TEST_F(WinMusicTest, ItEndsByItselfWithoutTellingItsDelegate) {
    std::string shortTrack = m_sounds.make("short.ogg", "-r 44100 -c 1", "0.3 sine 441 vol 0.5");
    WinMusic music(shortTrack);
    NoisyDelegate delegate;
    music.delegate = &delegate;
    music.play();
    // Each pass mixes 882 frames, which is 20 ms and matches elapsed. 25 passes make 500 ms, past
    // the 0.3 s track.
    double elapsed = 20.0;
    for (int i = 0; i < 25; ++i) {
        renderMix(882);
        music.update(elapsed);
    }
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(delegate.calls, 0);
}

TEST_F(WinMusicTest, AMissingFileGivesATrackThatPlaysNothing) {
    testing::internal::CaptureStdout();
    WinMusic music(m_sounds.path("missing.ogg"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("missing.ogg"), std::string::npos) << out;
    // Every call on the empty track must return quietly, and its position stays 0.
    music.play();
    EXPECT_FALSE(music.isPlaying());
    music.pause();
    music.setPosition(10.0);
    EXPECT_DOUBLE_EQ(music.getPosition(), 0.0);
    music.stop();
}
