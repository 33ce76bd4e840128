// The mixer, rendered into memory through OpenAL Soft's loopback device so
// that every frame is known: loading and lengths against soxi, levels and
// balance, pause, loop, frequency, streams and what happens when every
// channel is busy.

#include "kit/AudioSystem.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <AL/alc.h>
#include <AL/efx.h>

#include <cmath>
#include <vector>

using namespace soundtest;

namespace {

// The loopback rate, so frame counts map to time: 441 frames is 10 ms, 4410 is 100 ms.
const int kRate = 44100;

class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every fixture sound is synthesised by sox, so without it there is nothing to test.
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
        // channels() is virtual and called from SetUp, not the constructor, so
        // FourChannelAudioSystemTest's override takes effect.
        ASSERT_TRUE(m_system.init(channels(), AudioOutput::Loopback, kRate));
        // One second of a 441 Hz sine at half amplitude, 44100 frames; m_short is 0.1 s, 4410
        // frames.
        m_tone = m_sounds.make("tone.wav", "-r 44100 -c 1 -b 16", "1 sine 441 vol 0.5");
        m_short = m_sounds.make("short.wav", "-r 44100 -c 1 -b 16", "0.1 sine 441 vol 0.5");
    }
    void TearDown() override { m_system.close(); }

    virtual int channels() const { return 32; }

    // Renders in small blocks with an update between them, as frames would.
    std::vector<float> play(int frames, int block = 441) {
        // Interleaved stereo: two floats per frame.
        std::vector<float> mix(static_cast<size_t>(frames) * 2);
        for (int done = 0; done < frames; done += block) {
            // The last block may be shorter; play(1000) renders 441, 441 and 118 frames.
            int n = std::min(block, frames - done);
            m_system.render(mix.data() + static_cast<size_t>(done) * 2, n);
            // update runs after each block, so ends and stream refills are noticed only at 10 ms
            // steps, hence the 11 ms tolerances on positions.
            m_system.update();
        }
        return mix;
    }

    AudioSystem m_system;
    SoundFolder m_sounds;
    std::string m_tone;
    std::string m_short;
};

// Amplitude ratio to decibels; 0.5 gives about −6.02 dB.
double db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace

TEST_F(AudioSystemTest, LoadsSoundsMadeBySoxWithTheLengthSoxiReports) {
    struct Case {
        const char* name;
        const char* format;
        const char* synth;
    };
    const Case cases[] = {
        {"mono.wav", "-r 44100 -c 1 -b 16", "1 sine 440"},
        {"stereo.wav", "-r 22050 -c 2 -b 16", "0.5 sine 440"},
        {"float.wav", "-r 48000 -c 1 -e floating-point -b 32", "0.25 sine 440"},
        {"music.ogg", "-r 44100 -c 2", "1.5 sine 440"},
    };
    for (const Case& c : cases) {
        std::string path = m_sounds.make(c.name, c.format, c.synth);
        // soxi reports frames per channel, which getLength must match whether the file is loaded
        // whole or as a stream.
        long expected = soxiSamples(path);
        ASSERT_GT(expected, 0) << c.name;
        for (bool stream : {false, true}) {
            AudioSoundId id = m_system.createSound(path, stream);
            ASSERT_NE(id, 0u) << c.name << (stream ? " as stream" : " as sample");
            EXPECT_EQ(m_system.getLength(id), static_cast<uint32_t>(expected)) << c.name;
            m_system.releaseSound(id);
        }
    }
    // Every sound created above was released again.
    EXPECT_EQ(m_system.liveSoundCount(), 0);
}

TEST_F(AudioSystemTest, RefusesWhatIsNotAPlayableSound) {
    // Each path must be refused both as a sample and as a stream, including a valid six-channel
    // file.
    const std::string cases[] = {
        m_sounds.path("missing.wav"),
        m_sounds.write("text.wav", "this is not a sound file at all"),
        m_sounds.write("fake.ogg", std::string("OggS") + std::string(60, '\0')),
        m_sounds.make("surround.wav", "-r 44100 -c 6 -b 16", "0.1 sine 440"),
    };
    for (const std::string& path : cases) {
        for (bool stream : {false, true}) {
            EXPECT_EQ(m_system.createSound(path, stream), 0u) << path;
        }
    }
    EXPECT_EQ(m_system.liveSoundCount(), 0);
}

TEST_F(AudioSystemTest, PanAndVolumeSetLevelAndBalance) {
    AudioSoundId tone = m_system.createSound(m_tone, false);
    ASSERT_NE(tone, 0u);
    // The source's RMS: a sine of amplitude 0.5.
    const double source = 0.5 / std::sqrt(2.0);

    AudioChannelId ch = m_system.playSound(tone, false);
    Levels centre = rms(play(8820));
    // A left/right ratio within 0.1 dB of 0 means the channel starts centred.
    EXPECT_NEAR(db(centre.left / centre.right), 0.0, 0.1);
    // In the centre each speaker is between the linear (-6 dB) and the
    // equal-power (-3 dB) pan law below the source.
    EXPECT_GT(db(centre.left / source), -6.1);
    EXPECT_LT(db(centre.left / source), -2.9);

    m_system.setVolume(ch, 0.5f);
    Levels half = rms(play(8820), 441);
    // Halving the volume must lower the level by about 6.02 dB relative to the centred level.
    EXPECT_NEAR(db(half.left / centre.left), db(0.5), 0.2);

    m_system.setVolume(ch, 1.0f);
    m_system.setPan(ch, -1.0f);
    Levels left = rms(play(8820), 441);
    // Full left pan puts the whole source level on the left and almost nothing on the right.
    EXPECT_NEAR(db(left.left / source), 0.0, 0.1);
    EXPECT_LT(left.right, 1e-3);

    m_system.setPan(ch, 1.0f);
    Levels right = rms(play(8820), 441);
    EXPECT_NEAR(db(right.right / source), 0.0, 0.1);
    EXPECT_LT(right.left, 1e-3);
}

TEST_F(AudioSystemTest, SampleEndsAfterItsLengthUnlessLooped) {
    AudioSoundId sound = m_system.createSound(m_short, false);
    ASSERT_EQ(m_system.getLength(sound), 4410u);

    AudioChannelId once = m_system.playSound(sound, false);
    // After 3969 frames, one block short of the end, the sample still plays; 882 more pass the end
    // with one block to spare for update.
    play(4410 - 441);
    EXPECT_TRUE(m_system.isPlaying(once));
    play(882);
    EXPECT_FALSE(m_system.isPlaying(once));
    EXPECT_EQ(m_system.busyChannelCount(), 0);

    AudioChannelId looped = m_system.playSound(sound, false);
    m_system.setLoop(looped, true);
    // 14112 frames is three full 100 ms loops plus 882 frames, so the position should be 20 ms
    // into the fourth loop.
    play(4410 * 3 + 882);
    EXPECT_TRUE(m_system.isPlaying(looped));
    EXPECT_NEAR(m_system.getPositionMS(looped), 20.0, 11.0);
}

TEST_F(AudioSystemTest, PausedChannelIsSilentAndKeepsItsPosition) {
    AudioSoundId tone = m_system.createSound(m_tone, false);
    // Started paused: it counts as playing, is silent, and stays at position 0.
    AudioChannelId ch = m_system.playSound(tone, true);
    EXPECT_TRUE(m_system.isPlaying(ch));
    EXPECT_TRUE(m_system.getPaused(ch));
    Levels paused = rms(play(4410));
    EXPECT_LT(paused.left, 1e-4);
    EXPECT_NEAR(m_system.getPositionMS(ch), 0.0, 1.0);

    m_system.setPaused(ch, false);
    play(4410);
    m_system.setPaused(ch, true);
    float at = m_system.getPositionMS(ch);
    // 4410 unpaused frames move it about 100 ms.
    EXPECT_NEAR(at, 100.0, 11.0);
    Levels held = rms(play(4410), 441);
    EXPECT_LT(held.left, 1e-4);
    // While paused, rendering must not move the position at all.
    EXPECT_FLOAT_EQ(m_system.getPositionMS(ch), at);
    EXPECT_TRUE(m_system.isPlaying(ch));

    m_system.setPositionMS(ch, 900.0f);
    EXPECT_NEAR(m_system.getPositionMS(ch), 900.0, 1.0);
}

TEST_F(AudioSystemTest, DoubleFrequencyPlaysInHalfTheTime) {
    AudioSoundId sound = m_system.createSound(m_short, false);
    AudioChannelId ch = m_system.playSound(sound, false);
    // The channel starts at the file's own rate. At 88200 the 4410 frames play in 2205 output
    // frames, plus one block for update.
    EXPECT_FLOAT_EQ(m_system.getFrequency(ch), 44100.0f);
    m_system.setFrequency(ch, 88200.0f);
    play(2205 + 441);
    EXPECT_FALSE(m_system.isPlaying(ch));
}

TEST_F(AudioSystemTest, StreamPlaysToTheEndAcrossRefillsAndLoops) {
    // Two seconds, 88200 frames, so the stream must refill to reach its end.
    std::string music = m_sounds.make("music.ogg", "-r 44100 -c 2", "2 sine 441 vol 0.5");
    AudioSoundId stream = m_system.createSound(music, true);
    ASSERT_NE(stream, 0u);

    AudioChannelId ch = m_system.playSound(stream, false);
    std::vector<float> mix = play(44100);
    // Still audible after more than the first buffers' worth.
    EXPECT_GT(rms(mix, 40000, 4000).left, 0.1);
    EXPECT_NEAR(m_system.getPositionMS(ch), 1000.0, 15.0);
    // Brings the total to 88200 − 2205 frames, 50 ms before the end; the next 4410 pass it.
    play(44100 - 2205);
    EXPECT_TRUE(m_system.isPlaying(ch));
    play(4410);
    EXPECT_FALSE(m_system.isPlaying(ch));

    AudioChannelId looped = m_system.playSound(stream, false);
    m_system.setLoop(looped, true);
    // 132300 frames is three seconds, one and a half loops of two seconds, hence the 1000 ms
    // position.
    play(44100 * 3);
    EXPECT_TRUE(m_system.isPlaying(looped));
    EXPECT_NEAR(m_system.getPositionMS(looped), 1000.0, 15.0);
    EXPECT_GT(rms(play(4410)).left, 0.1);

    // Playing the stream again restarts it on a new channel.
    AudioChannelId again = m_system.playSound(stream, false);
    EXPECT_FALSE(m_system.isPlaying(looped));
    EXPECT_TRUE(m_system.isPlaying(again));
    EXPECT_NEAR(m_system.getPositionMS(again), 0.0, 1.0);
}

namespace {
class FourChannelAudioSystemTest : public AudioSystemTest {
protected:
    int channels() const override { return 4; }
};
}  // namespace

TEST_F(FourChannelAudioSystemTest, BusyChannelsGiveWayOldestSampleFirstButNeverMusic) {
    AudioSoundId effect = m_system.createSound(m_tone, false);
    AudioSoundId music = m_system.createSound(m_tone, true);
    AudioChannelId song = m_system.playSound(music, false);
    AudioChannelId first = m_system.playSound(effect, false);
    AudioChannelId second = m_system.playSound(effect, false);
    AudioChannelId third = m_system.playSound(effect, false);
    EXPECT_EQ(m_system.busyChannelCount(), 4);

    // With all four busy, the oldest effect channel gives way, never the stream.
    AudioChannelId fourth = m_system.playSound(effect, false);
    ASSERT_NE(fourth, 0u);
    EXPECT_FALSE(m_system.isPlaying(first));
    for (AudioChannelId ch : {song, second, third, fourth}) EXPECT_TRUE(m_system.isPlaying(ch));

    // With every channel playing music, an effect gets no channel.
    std::vector<AudioSoundId> songs;
    // Frees three channels and fills them with three more streams, so all four play music.
    m_system.stop(second);
    m_system.stop(third);
    m_system.stop(fourth);
    for (int i = 0; i < 3; ++i) {
        songs.push_back(m_system.createSound(m_tone, true));
        EXPECT_NE(m_system.playSound(songs.back(), false), 0u);
    }
    EXPECT_EQ(m_system.playSound(effect, false), 0u);
    EXPECT_TRUE(m_system.isPlaying(song));
}

TEST_F(AudioSystemTest, ReleasingASoundStopsItsChannelsAndStaleIdsAreIgnored) {
    AudioSoundId sound = m_system.createSound(m_tone, false);
    AudioChannelId ch = m_system.playSound(sound, false);
    // Releasing stops the channel; the stale sound can't be played, and calls on the stale channel
    // change nothing, its position reading 0.
    m_system.releaseSound(sound);
    EXPECT_FALSE(m_system.isPlaying(ch));
    EXPECT_EQ(m_system.playSound(sound, false), 0u);
    m_system.setVolume(ch, 0.5f);
    m_system.setPositionMS(ch, 10.0f);
    EXPECT_EQ(m_system.getPositionMS(ch), 0.0f);
    EXPECT_EQ(m_system.liveSoundCount(), 0);
}

// Nothing uses effects, and every send costs the mixer memory for each of its
// voices whether used or not.
TEST_F(AudioSystemTest, TheMixerIsMadeWithoutEffectSends) {
    // The device behind the current context, which init created.
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(nullptr, device);
    ALCint sends = -1;
    // ALC_MAX_AUXILIARY_SENDS comes from the EFX extension; 0 means the context was made with no
    // auxiliary sends.
    alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    EXPECT_EQ(0, sends);
}
