// Crossfades through the real chain: the music manager, the platform's music
// tracks and the kit's mixer, mixed frame by frame into memory (OpenAL's
// loopback device). List A plays a 440 Hz tone at volume 0.8 and list B a
// 660 Hz tone at 0.5; each tone's amplitude in each 10 ms frame is read back
// by a least-squares fit of both frequencies.

#include "media/MusicManager.h"

#include "TwoToneLists.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace soundtest;

namespace {

const int kRate = 44100;
const int kFrame = 441;  // 10 ms
const int kGlide = 32;

struct ToneLevels {
    double low = 0.0;   // 440 Hz
    double high = 0.0;  // 660 Hz
};

// Amplitudes of 440 Hz and 660 Hz in the left channel of a stretch of the
// mix: the sine and cosine of both, fitted together by least squares.
ToneLevels fitTones(const std::vector<float>& mix, size_t first, size_t count) {
    const double w[2] = {2.0 * M_PI * 440.0 / kRate, 2.0 * M_PI * 660.0 / kRate};
    double g[4][5] = {};
    for (size_t n = first; n < first + count; ++n) {
        const double t = static_cast<double>(n);
        const double basis[4] = {std::sin(w[0] * t), std::cos(w[0] * t), std::sin(w[1] * t), std::cos(w[1] * t)};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) g[i][j] += basis[i] * basis[j];
            g[i][4] += basis[i] * mix[2 * n];
        }
    }
    for (int i = 0; i < 4; ++i) {  // Gauss-Jordan; the system is well conditioned
        for (int r = 0; r < 4; ++r) {
            if (r == i) continue;
            const double f = g[r][i] / g[i][i];
            for (int c = i; c < 5; ++c) g[r][c] -= f * g[i][c];
        }
    }
    double x[4];
    for (int i = 0; i < 4; ++i) x[i] = g[i][4] / g[i][i];
    return {std::hypot(x[0], x[1]), std::hypot(x[2], x[3])};
}

class MusicManagerLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
        ASSERT_TRUE(ofSoundGetSystem().init(32, AudioOutput::Loopback, kRate));
        m_lists = std::make_unique<TwoToneLists>(m_sounds, "3");
    }
    void TearDown() override {
        m_music.reset();
        m_lists.reset();
        ofSoundShutdown();
    }

    void load(bool canPlayMusic) {
        m_lists->device->flags["canPlayMusic"] = canPlayMusic;
        m_music = std::make_unique<MusicManager>();
        m_music->load(m_lists->file, m_sounds.dir());
    }
    // One frame of the game: the manager's update, then 10 ms of mixing. The
    // mixer glides to a new gain during the first mixing call after the
    // change; a call of 32 samples takes the glide, so that the rest of the
    // frame shows the level the update set.
    ToneLevels frame() {
        double elapsed = 10.0;
        m_music->update(elapsed);
        renderMix(kGlide, kGlide);
        std::vector<float> mix = renderMix(kFrame - kGlide, kFrame);
        return fitTones(mix, 0, kFrame - kGlide);
    }

    SoundFolder m_sounds;
    std::unique_ptr<TwoToneLists> m_lists;
    std::unique_ptr<MusicManager> m_music;
};

}  // namespace

TEST_F(MusicManagerLoopbackTest, BothListsFollowTheirStraightRampsOverHalfASecond) {
    load(true);
    m_music->playList("A");
    ToneLevels before;
    for (int i = 0; i < 10; ++i) before = frame();
    ASSERT_GT(before.low, 0.05);
    EXPECT_LT(before.high, before.low * 0.01);
    const double perVolume = before.low / 0.8;  // amplitude of a tone at volume 1

    m_music->playList("B");
    for (int k = 1; k <= 50; ++k) {
        ToneLevels levels = frame();
        EXPECT_NEAR(levels.low / perVolume, 0.8 * (1.0 - k / 50.0), 0.01) << "frame " << k;
        EXPECT_NEAR(levels.high / perVolume, 0.5 * k / 50.0, 0.01) << "frame " << k;
    }
    for (int i = 0; i < 5; ++i) frame();
    ToneLevels after = frame();
    EXPECT_LT(after.low / perVolume, 0.002);
    EXPECT_NEAR(after.high / perVolume, 0.5, 0.01);
}

TEST_F(MusicManagerLoopbackTest, WithoutOverlapAFadesOutIn250msThenBFadesInWithoutSoundingTogether) {
    load(false);
    m_music->playList("A");
    ToneLevels before;
    for (int i = 0; i < 10; ++i) before = frame();
    const double perVolume = before.low / 0.8;

    m_music->playList("B");
    std::vector<ToneLevels> levels;
    for (int k = 1; k <= 60; ++k) levels.push_back(frame());
    for (int k = 1; k <= 25; ++k) {
        EXPECT_NEAR(levels[k - 1].low / perVolume, 0.8 * (1.0 - k / 25.0), 0.01) << "frame " << k;
        EXPECT_LT(levels[k - 1].high / perVolume, 0.002) << "frame " << k;
    }
    size_t start = 25;
    while (start < levels.size() && levels[start].high / perVolume < 0.005) ++start;
    ASSERT_LT(start + 25, levels.size());
    for (size_t j = 0; j < 25; ++j) {
        EXPECT_LT(levels[start + j].low / perVolume, 0.002) << "frame " << start + j + 1;
        EXPECT_NEAR(levels[start + j].high / perVolume, 0.5 * (j + 1) / 25.0, 0.01) << "frame " << start + j + 1;
    }
}
