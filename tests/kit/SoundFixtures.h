#pragma once
// Test sounds made by sox in a temporary folder, and level measurements of
// interleaved stereo mixes, shared by the sound tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "../utils/ShellOutput.h"
#include "kit/ofSoundPlayer.h"

namespace soundtest {

inline bool haveSox() { return !shellOutput("command -v sox").empty(); }

// A fresh folder of sounds; removed when the fixture ends.
class SoundFolder {
public:
    SoundFolder() {
        char pattern[] = "/tmp/pk-sound-XXXXXX";
        if (mkdtemp(pattern)) m_dir = pattern;
    }
    ~SoundFolder() {
        if (!m_dir.empty()) shellOutput("rm -rf '" + m_dir + "'");
    }

    // sox -n <args-before> path synth <synth>: e.g. make("tone.wav", "-r 44100 -c 1 -b 16", "1 sine 440 vol 0.5").
    std::string make(const std::string& name, const std::string& format, const std::string& synth) {
        std::string path = m_dir + "/" + name;
        shellOutput("sox -n " + format + " '" + path + "' synth " + synth + " 2>/dev/null");
        return path;
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = m_dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
};

// Length in samples per channel, as sox's own soxi reports it.
inline long soxiSamples(const std::string& path) { return std::atol(shellOutput("soxi -s '" + path + "'").c_str()); }

struct Levels {
    double left = 0.0;
    double right = 0.0;
};

// RMS of each channel of an interleaved stereo block.
inline Levels rms(const std::vector<float>& mix, size_t firstFrame = 0, size_t frames = SIZE_MAX) {
    size_t total = mix.size() / 2;
    size_t end = frames == SIZE_MAX ? total : std::min(total, firstFrame + frames);
    double l = 0.0, r = 0.0;
    size_t n = 0;
    for (size_t i = firstFrame; i < end; ++i, ++n) {
        l += mix[2 * i] * mix[2 * i];
        r += mix[2 * i + 1] * mix[2 * i + 1];
    }
    if (n == 0) return {};
    return {std::sqrt(l / n), std::sqrt(r / n)};
}

// The wave driver: OpenAL writes the mix to a file in real time, as a sound
// card would play it. OpenAL reads its driver choice once per process, when
// the first device opens, so a test program points it there before that.
inline std::string waveMixPath() { return "/tmp/pk-sound-mix-" + std::to_string(getpid()) + ".wav"; }
inline std::string waveConfPath() { return "/tmp/pk-sound-mix-" + std::to_string(getpid()) + ".conf"; }
// Seconds of 16-bit stereo mix at 44.1 kHz the wave driver has written so
// far (its header included, which only offsets the count); 0 before the file.
inline double writtenMixSeconds() {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(waveMixPath(), error);
    return error ? 0.0 : static_cast<double>(size) / (44100.0 * 2 * 2);
}
inline bool useWaveDriver() {
    FILE* f = std::fopen(waveConfPath().c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                    "hrtf = false\noutput-limiter = false\n[wave]\nfile = %s\n",
                 waveMixPath().c_str());
    std::fclose(f);
    setenv("ALSOFT_CONF", waveConfPath().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

// Loopback output only: mixes the frames in blocks, updating the mixer after
// each block as the frame loop would, and answers the interleaved stereo mix.
inline std::vector<float> renderMix(int frames, int block = 441) {
    std::vector<float> mix(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += block) {
        int n = std::min(block, frames - done);
        ofSoundGetSystem().render(mix.data() + static_cast<size_t>(done) * 2, n);
        ofSoundUpdate();
    }
    return mix;
}

}  // namespace soundtest
