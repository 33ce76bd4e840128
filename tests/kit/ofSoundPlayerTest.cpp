// The sound player over the process-wide mixer, which each test opens as a
// loopback device so that channels finish exactly when the frames say so.

#include "kit/ofSoundPlayer.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace soundtest;

namespace {

// Opens the process-wide mixer as a 44100 Hz loopback before each test and shuts it down after it,
// so every test starts with an empty mixer. The tone lasts 1 s (44100 frames) and the short sound
// 0.2 s (8820 frames).
class ofSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
        ASSERT_TRUE(ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100));
        m_tone = m_sounds.make("tone.wav", "-r 44100 -c 1 -b 16", "1 sine 441 vol 0.5");
        m_short = m_sounds.make("short.wav", "-r 44100 -c 1 -b 16", "0.2 sine 441 vol 0.5");
    }
    void TearDown() override { ofSoundShutdown(); }

    // Renders the given number of mix frames through renderMix, by default in blocks of 441
    // frames, which is 10 ms at 44100 Hz.
    std::vector<float> play(int frames, int block = 441) { return renderMix(frames, block); }

    SoundFolder m_sounds;
    std::string m_tone;
    std::string m_short;
};

}  // namespace

TEST_F(ofSoundPlayerTest, SecondPlayStopsTheFirstUnlessMultiPlayIsOn) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_tone));
    EXPECT_EQ(player.getLength(), 44100u);
    // Multi-play is off, so the second play stops channel a. Both calls still return nonzero
    // handles.
    ofSoundChannel a = player.play();
    ofSoundChannel b = player.play();
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_FALSE(player.hasChannel(a));
    EXPECT_TRUE(player.hasChannel(b));

    player.setMultiPlay(true);
    ofSoundChannel c = player.play();
    EXPECT_TRUE(player.hasChannel(b));
    EXPECT_TRUE(player.hasChannel(c));

    player.stop();
    EXPECT_FALSE(player.getIsPlaying());
}

TEST_F(ofSoundPlayerTest, FailedLoadLogsTheResolvedPathAndPlaysNothing) {
    ofSoundPlayer player;
    std::string missing = m_sounds.path("missing.ogg");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(player.loadSound(missing, true));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OF_ERROR: ofSoundPlayer: Could not load sound file " + missing), std::string::npos) << out;
    EXPECT_FALSE(player.isLoaded());
    EXPECT_EQ(player.play(), 0u);
    EXPECT_FALSE(player.getIsPlaying());
    EXPECT_FALSE(player.hasChannel(1));
    // Calls on a handle the player does not hold change nothing, and the position reads 0.
    player.setVolumeChannel(1, 0.5f);
    EXPECT_EQ(player.getPositionMS(1), 0.0f);
}

TEST_F(ofSoundPlayerTest, FinishedChannelLeavesTheList) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_short));
    ofSoundChannel ch = player.play();
    // The 8379 frames rendered here leave the 8820-frame sound 441 frames short of its end. The
    // next 882 frames carry it past the end, which removes the channel from the player and frees
    // it in the mixer.
    play(8820 - 441);
    EXPECT_TRUE(player.hasChannel(ch));
    EXPECT_TRUE(player.getIsPlaying());
    play(882);
    EXPECT_FALSE(player.hasChannel(ch));
    EXPECT_FALSE(player.getIsPlaying());
    EXPECT_EQ(ofSoundGetSystem().busyChannelCount(), 0);
}

TEST_F(ofSoundPlayerTest, StopNewestSkipsAFinishedNewestChannel) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_short));
    player.setMultiPlay(true);
    ofSoundChannel first = player.play();
    ofSoundChannel middle = player.play();
    ofSoundChannel newest = player.play();
    // 195 ms puts newest 5 ms, about 220 frames, from its end, so the 882 frames rendered next
    // finish it. stopNewest then passes over it and stops middle instead.
    player.setPositionMS(newest, 195.0f);
    play(882);
    player.stopNewest();
    EXPECT_TRUE(player.hasChannel(first));
    EXPECT_FALSE(player.hasChannel(middle));
    EXPECT_FALSE(player.hasChannel(newest));
}

TEST_F(ofSoundPlayerTest, VolumeAndPauseSetBeforePlayApplyToNewChannels) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_tone));
    player.play();
    Levels full = rms(play(4410), 441);

    player.setVolume(0.5f);
    // Multi-play is off, so this play stops the full-volume channel and the next measurement hears
    // only the half-volume one.
    player.play();
    Levels half = rms(play(4410), 441);
    EXPECT_NEAR(half.left / full.left, 0.5, 0.01);

    player.setPaused(true);
    ofSoundChannel paused = player.play();
    EXPECT_TRUE(player.getIsPausedChannel(paused));
    EXPECT_TRUE(player.getIsPaused());
    // The paused channel has replaced the half-volume one, so the mix is silent.
    EXPECT_LT(rms(play(4410), 441).left, 1e-4);

    player.setPausedChannel(paused, false);
    EXPECT_FALSE(player.getIsPaused());
    // Once unpaused, the channel keeps the 0.5 volume that was set before it was made.
    EXPECT_NEAR(rms(play(4410), 441).left, half.left, 0.01);
}

TEST_F(ofSoundPlayerTest, DefaultPanIsTheCentre) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_tone));
    player.play();
    Levels levels = rms(play(8820), 441);
    EXPECT_GT(levels.left, 0.1);
    EXPECT_NEAR(levels.left, levels.right, levels.left * 0.01);
}

TEST_F(ofSoundPlayerTest, LoopedChannelOutlastsItsSound) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_short, true));
    ofSoundChannel ch = player.play();
    player.setLoop(ch, true);
    // Renders three times the sound's 8820 frames.
    play(8820 * 3);
    EXPECT_TRUE(player.hasChannel(ch));
    player.setLoop(ch, false);
    // With looping off, the channel must reach its end within 8820 + 32768 frames, which is more
    // than the whole sound.
    play(8820 + 8192 * 4);
    EXPECT_FALSE(player.hasChannel(ch));
}

TEST_F(ofSoundPlayerTest, ChangingMusicReleasesTheOldStream) {
    ofSoundPlayer music;
    // Counts the sounds already alive, so the test measures only what the music player adds. Each
    // reload must replace the one stream, not add a second.
    int before = ofSoundGetSystem().liveSoundCount();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(music.loadSound(i % 2 ? m_tone : m_short, true));
        music.play();
        play(441);
        EXPECT_EQ(ofSoundGetSystem().liveSoundCount(), before + 1);
    }
    music.unloadSound();
    EXPECT_EQ(ofSoundGetSystem().liveSoundCount(), before);
    EXPECT_EQ(ofSoundGetSystem().busyChannelCount(), 0);
}

TEST_F(ofSoundPlayerTest, LoadAfterShutdownOpensTheMixerAgain) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(m_tone));
    // Shutdown leaves the player loaded but the mixer closed, so play returns 0 until a later load
    // opens the mixer again.
    ofSoundShutdown();
    EXPECT_FALSE(ofSoundGetSystem().isInitialised());
    EXPECT_EQ(player.play(), 0u);
    // No sound card here: the mixer falls back to a silent one and still times sounds.
    ASSERT_TRUE(player.loadSound(m_tone));
    EXPECT_TRUE(ofSoundGetSystem().isInitialised());
    ofSoundChannel ch = player.play();
    EXPECT_NE(ch, 0u);
    EXPECT_TRUE(player.hasChannel(ch));
}

TEST_F(ofSoundPlayerTest, ConcurrentLoadOnALoaderThreadWhileTheMainThreadPlays) {
    ofSoundPlayer effects;
    ASSERT_TRUE(effects.loadSound(m_short));
    effects.setMultiPlay(true);
    ofSoundPlayer music;
    std::atomic<int> loads{0};
    // The loader thread reloads music 20 times, switching between the two files, while the main
    // thread plays effects and renders. Loading and mixing therefore overlap.
    std::thread loader([&]() {
        for (int i = 0; i < 20; ++i) {
            if (music.loadSound(i % 2 ? m_tone : m_short, true)) ++loads;
        }
    });
    for (int i = 0; i < 40; ++i) {
        effects.play();
        play(441);
    }
    loader.join();
    EXPECT_EQ(loads.load(), 20);
    // The last effect started within the final 441 frames, so the 8820-frame sound is still
    // playing.
    EXPECT_TRUE(effects.getIsPlaying());
    EXPECT_NE(music.play(), 0u);
}
