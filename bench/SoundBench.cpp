// What the frame loop pays for sound: playing a preloaded effect by name, and
// one music update while two lists crossfade. The shipped sounds play through
// the platform's wrappers on the kit's mixer, opened as a loopback device
// (mixing costs nothing until asked for), so only the game's side is timed.

#include <benchmark/benchmark.h>

#include "../tests/core/ScriptableDevice.h"
#include "kit/ofSoundPlayer.h"
#include "media/MusicManager.h"
#include "media/SoundLoader.h"
#include "platform/win/WinDevice.h"
#include "platform/win/WinSoundFactory.h"

#include <string>

namespace {

const std::string kRoot = PK_DATA_DIR;

struct ShippedSounds {
    ShippedSounds() {
        ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100);
        auto device = std::make_unique<ScriptedAnswers<WinDevice>>();
        device->flags["canPlayMusic"] = true;
        installDevice(std::move(device));
        installSoundFactory(std::make_unique<WinSoundFactory>());
    }
    ~ShippedSounds() {
        installSoundFactory(nullptr);
        installDevice(nullptr);
        ofSoundShutdown();
    }
};

// A preloaded name with two variants; each play takes a channel, and the
// mixer's pool of 32 hands the oldest one over once all are busy.
void playPreloadedSound(benchmark::State& state) {
    ShippedSounds sounds;
    SoundLoader loader;
    loader.load(kRoot + "/sounds/sounds.xml", kRoot);
    for (auto _ : state) benchmark::DoNotOptimize(loader.playSound("dlg_appear"));
}
BENCHMARK(playPreloadedSound);

// One update of the manager in the middle of a crossfade from the menu to
// the game list: both lists set their track's volume. Steps of 1 µs keep the
// fade running; the lists are switched back and forth outside the timing.
void updateDuringCrossfade(benchmark::State& state) {
    ShippedSounds sounds;
    MusicManager music;
    music.load(kRoot + "/sounds/music.xml", kRoot);
    music.playList("menu");
    bool toGame = true;
    int steps = 0;
    for (auto _ : state) {
        if (steps++ % 100000 == 0) {
            state.PauseTiming();
            music.playList(toGame ? "game" : "menu");
            toGame = !toGame;
            state.ResumeTiming();
        }
        double elapsed = 0.001;
        music.update(elapsed);
    }
}
BENCHMARK(updateDuringCrossfade);

}  // namespace
