// One real crossfade, heard as a sound card would play it: OpenAL's "wave"
// driver writes the mix to a file in real time while the music manager runs
// frame by frame, then sox band-passes each tone out of the file and measures
// it. List A plays 440 Hz, list B 660 Hz; the switch fades over 500 ms.
// OpenAL reads its driver choice once per process, when the first device
// opens; nothing in this program opens one before the test's set-up.

#include "media/MusicManager.h"

#include "core/ScriptableDevice.h"
#include "kit/SoundFixtures.h"
#include "platform/win/WinDevice.h"
#include "platform/win/WinSoundFactory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace soundtest;
using Clock = std::chrono::steady_clock;

namespace {

std::string mixPath() { return "/tmp/pk-music-mix-" + std::to_string(getpid()) + ".wav"; }
std::string confPath() { return "/tmp/pk-music-mix-" + std::to_string(getpid()) + ".conf"; }

bool useWaveDriver() {
    FILE* f = std::fopen(confPath().c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                    "hrtf = false\noutput-limiter = false\n[wave]\nfile = %s\n",
                 mixPath().c_str());
    std::fclose(f);
    setenv("ALSOFT_CONF", confPath().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

// The amplitude (linear, from sox's RMS level) of one band of the left
// channel over a window given in seconds after the music starts in the file.
double bandLevel(const std::string& band, double from, double length) {
    std::string out = shellOutput("sox '" + mixPath() + "' -n silence 1 0.005 1% remix 1 sinc -t 40 " + band +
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
        m_sounds.make("low.ogg", "-r 44100 -c 1", "4 sine 440 vol 0.5");
        m_sounds.make("high.ogg", "-r 44100 -c 1", "4 sine 660 vol 0.5");
        m_file = m_sounds.write("music.xml", R"(<Musics>
            <Music name="low" volume="0.8">low.ogg</Music>
            <Music name="high" volume="0.5">high.ogg</Music>
            <PlayLists crossfade="0.5">
                <List id="A"><Item name="low"/></List>
                <List id="B"><Item name="high"/></List>
            </PlayLists>
        </Musics>)");
        auto device = std::make_unique<ScriptedAnswers<WinDevice>>();
        device->flags["canPlayMusic"] = true;
        installDevice(std::move(device));
        installSoundFactory(std::make_unique<WinSoundFactory>());
    }
    void TearDown() override {
        installSoundFactory(nullptr);
        installDevice(nullptr);
        ofSoundShutdown();
        std::remove(mixPath().c_str());
        std::remove(confPath().c_str());
    }

    SoundFolder m_sounds;
    std::string m_file;
};

}  // namespace

TEST_F(MusicManagerWaveTest, EachToneFollowsItsRampThroughARealCrossfade) {
    double switchAt = 0.0;
    {
        MusicManager music;
        music.load(m_file, m_sounds.dir());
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
    for (double t : {0.1, 0.2, 0.25, 0.3, 0.4}) {
        double centre = t + window / 2;
        EXPECT_NEAR(bandLevel("400-480", switchAt + t, window) / lowFull, 1.0 - centre / 0.5, 0.12) << t;
        EXPECT_NEAR(bandLevel("620-700", switchAt + t, window) / highFull, centre / 0.5, 0.12) << t;
    }
    EXPECT_LT(bandLevel("400-480", switchAt + 0.75, 0.2) / lowFull, 0.02);
    EXPECT_LT(bandLevel("620-700", switchAt - 0.3, 0.2) / highFull, 0.02);
}
