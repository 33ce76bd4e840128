// The sound table over fake sounds (what the table asks of the platform) and,
// for the races between first plays, unloading and loading, over the
// platform's real sounds on the kit's mixer.

#include "media/SoundLoader.h"

#include "FakeSounds.h"
#include "core/ScriptableDevice.h"
#include "kit/SoundFixtures.h"
#include "kit/ofSoundPlayer.h"
#include "media/PictureDevice.h"
#include "media/PlayerSounds.h"
#include "utils/Random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>

using namespace fakesound;

namespace {

// Table paths resolve against this root: "a.ogg" becomes "/res/sounds/a.ogg" beside the table,
// "../c.ogg" becomes "/res/c.ogg", and the absolute "/other/d.ogg" becomes "/res/other/d.ogg".
const std::string kRoot = "/res";
const std::string kTable = "/res/sounds/sounds.xml";

class SoundLoaderTest : public ::testing::Test {
protected:
    // The fixed seed makes the random choice among a name's variants repeat from run to run, and
    // the fake factory records into log and musicEvents.
    void SetUp() override {
        srand15(7);
        installSoundFactory(std::make_unique<FakeSoundFactory>(log, musicEvents));
    }
    // The loader is reset before the factory is removed, so its sounds are destroyed while the
    // fake factory is still installed.
    void TearDown() override {
        loader.reset();
        installSoundFactory(nullptr);
    }
    // The scripted device serves the XML as the table file, so each test states its table inline.
    void load(const std::string& xml) {
        device->files[kTable] = xml;
        loader->load(kTable, kRoot);
    }
    // Reads go through log.read because first plays make sounds on the loader's threads, not the
    // test's.
    std::vector<std::string> created() {
        return log.read<std::vector<std::string>>([this] { return log.created; });
    }
    size_t playCount() {
        return log.read<size_t>([this] { return log.plays.size(); });
    }
    // True once at least count plays are logged; tests assert on it before checking what the play
    // made.
    bool waitForPlays(size_t count) {
        return log.waitUntil([this, count] { return log.plays.size() >= count; });
    }

    SoundLog log;
    std::vector<std::string> musicEvents;
    ScriptableDevice::Install device;
    // Held by pointer so TearDown can destroy the loader at a chosen point.
    std::unique_ptr<SoundLoader> loader = std::make_unique<SoundLoader>();
};

TEST_F(SoundLoaderTest, TableAttributesPathsAndVoicesAreReadAsTheFileSays) {
    // The voice file must exist on the device, since a Voice whose file is absent is left out of
    // the voice table.
    device->files["/res/sounds/voice_a.ogg"] = "";
    load(R"(<Sounds>
        <Sound name="a" loop="true" preload="true">a.ogg</Sound>
        <Sound name="b" loop="1" preload="0" volume="0.5">sub/b.ogg</Sound>
        <Sound name="c" loop="2x" preload="">../c.ogg</Sound>
        <Sound name="d" volume="loud" preload="yes">/other/d.ogg</Sound>
        <Sound name="">nameless.ogg</Sound>
        <Sound name="e"></Sound>
        <Other name="f">f.ogg</Other>
        <Voice name="a">voice_a.ogg</Voice>
        <Voice name="v">missing.ogg</Voice>
        <Sound name="v">missing.ogg</Sound>
    </Sounds>)");

    // Preloaded variants are made at load, in document order, with their loop flag.
    EXPECT_EQ(created(), (std::vector<std::string>{"/res/sounds/a.ogg", "/res/other/d.ogg"}));
    // A volume that is no number plays at 1.
    EXPECT_NE(loader->playSound("d"), 0);
    // d's volume "loud" is not a number, so it plays at level 1.
    EXPECT_FLOAT_EQ(log.playsCopy().back().level, 1.0f);

    // The others are made on first play: 0 now, the sound once it is made.
    struct Case {
        const char* name;
        SoundLoader::Table table;
        // The path, followed by " loop" when the variant loops: loop="1" gives " loop", while "2x"
        // does not.
        const char* made;  // as the factory was asked
        float level;
    } cases[] = {
        {"b", SoundLoader::Table::Sounds, "/res/sounds/sub/b.ogg loop", 0.5f},
        {"c", SoundLoader::Table::Sounds, "/res/c.ogg", 1.0f},
        {"v", SoundLoader::Table::Sounds, "/res/sounds/missing.ogg", 1.0f},
        {"a", SoundLoader::Table::Voices, "/res/sounds/voice_a.ogg", 1.0f},
    };
    for (const Case& c : cases) {
        size_t before = playCount();
        // A first play of an unmade variant returns handle 0 and makes and plays the sound on
        // another thread, so the test waits for that play.
        EXPECT_EQ(loader->playSound(c.name, c.table), 0) << c.name;
        ASSERT_TRUE(waitForPlays(before + 1)) << c.name;
        EXPECT_EQ(created().back(), c.made);
        EXPECT_FLOAT_EQ(log.playsCopy().back().level, c.level) << c.name;
    }
    // A voice whose file is absent is not in the voice table; nameless,
    // empty and unknown elements are nowhere.
    for (const char* name : {"v", "e", "f", ""}) EXPECT_EQ(loader->playSound(name, SoundLoader::Table::Voices), 0);
    // Nameless, empty and unknown elements are also absent from the sound table.
    for (const char* name : {"e", "f", ""}) EXPECT_EQ(loader->playSound(name), 0);
    loader->unloadAll();
    // Six sounds were made: a and d at load, then b, c, the sound v and the voice a on first play.
    // unloadAll destroys sounds but makes none.
    EXPECT_EQ(created().size(), 6u);
}

TEST_F(SoundLoaderTest, VariantsArePlayedEquallyOftenAndASingleOneAlways) {
    load(R"(<Sounds>
        <Sound name="three" preload="1">one.ogg</Sound>
        <Sound name="three" preload="1">two.ogg</Sound>
        <Sound name="three" preload="1">three.ogg</Sound>
        <Sound name="single" preload="1">single.ogg</Sound>
    </Sounds>)");
    // With three variants, 3000 plays give about 1000 each; the bounds 900 to 1100 allow for the
    // random spread.
    for (int i = 0; i < 3000; ++i) EXPECT_NE(loader->playSound("three"), 0);
    for (int i = 0; i < 50; ++i) loader->playSound("single");
    std::map<std::string, int> counts;
    for (const Played& played : log.playsCopy()) counts[played.path]++;
    for (const char* file : {"one", "two", "three"}) {
        int count = counts["/res/sounds/" + std::string(file) + ".ogg"];
        EXPECT_GT(count, 900) << file;
        EXPECT_LT(count, 1100) << file;
    }
    EXPECT_EQ(counts["/res/sounds/single.ogg"], 50);
}

TEST_F(SoundLoaderTest, EffectAndVoiceOfOneNameEachPlayFromTheirTableBehindTheirSwitch) {
    device->files["/res/sounds/voice.ogg"] = "";
    load(R"(<Sounds>
        <Sound name="miss" preload="1">effect.ogg</Sound>
        <Voice name="miss" preload="1">voice.ogg</Voice>
    </Sounds>)");

    // Both tables hold "miss", so the effect and the voice each come from their own file.
    EXPECT_NE(loader->playIfEnabled("miss"), 0);
    EXPECT_NE(loader->playVoice("miss"), 0);
    // Turning sounds off gates playIfEnabled only, and playVoice keeps playing.
    loader->soundsEnabled = false;
    EXPECT_EQ(loader->playIfEnabled("miss"), 0);
    EXPECT_NE(loader->playVoice("miss"), 0);
    loader->voicesEnabled = false;
    EXPECT_EQ(loader->playVoice("miss"), 0);
    // playSound itself is not gated: callers test the switch first.
    EXPECT_NE(loader->playSound("miss"), 0);

    std::vector<std::string> paths;
    for (const Played& played : log.playsCopy()) paths.push_back(played.path);
    // Four plays were logged: effect, voice, voice again after sounds were off, then the ungated
    // playSound.
    EXPECT_EQ(paths, (std::vector<std::string>{"/res/sounds/effect.ogg", "/res/sounds/voice.ogg",
                                               "/res/sounds/voice.ogg", "/res/sounds/effect.ogg"}));
}

TEST_F(SoundLoaderTest, UnloadAllFreesOnlyWhatFirstPlaysMadeAndTheyAreMadeAgainAtTheirVolume) {
    load(R"(<Sounds>
        <Sound name="kept" preload="1" volume="0.25">kept.ogg</Sound>
        <Sound name="lazy" volume="0.5">lazy.ogg</Sound>
    </Sounds>)");
    // Handle 0 because lazy is made on its first play; kept was made at load.
    EXPECT_EQ(loader->playSound("lazy"), 0);
    ASSERT_TRUE(waitForPlays(1));
    EXPECT_NE(loader->playSound("lazy"), 0);  // made: plays at once

    // Only lazy is destroyed. The preloaded kept stays made and still plays at once.
    loader->unloadAll();
    EXPECT_EQ(log.read<std::vector<std::string>>([this] { return log.destroyed; }),
              std::vector<std::string>{"/res/sounds/lazy.ogg"});
    EXPECT_NE(loader->playSound("kept"), 0);
    EXPECT_EQ(loader->playSound("lazy"), 0);
    // Four plays in all: lazy twice, kept once, then lazy again after it is made anew.
    ASSERT_TRUE(waitForPlays(4));

    std::vector<Played> plays = log.playsCopy();
    ASSERT_EQ(plays.size(), 4u);
    for (const Played& played : plays) {
        EXPECT_FLOAT_EQ(played.level, played.path == "/res/sounds/kept.ogg" ? 0.25f : 0.5f) << played.path;
    }
    // Three sounds were made: kept at load, and lazy on each of its two first plays.
    EXPECT_EQ(created().size(), 3u);  // kept once, lazy twice
}

// A variant the factory refuses stays unmade, so each later play tries to make it again.
TEST_F(SoundLoaderTest, AVariantTheFactoryCannotMakeTriesAgainOnEachPlayWithoutSound) {
    load(R"(<Sounds><Sound name="gone">refused.ogg</Sound></Sounds>)");
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(loader->playSound("gone"), 0);
        // Each play adds one more attempt to created, while no play is ever logged.
        ASSERT_TRUE(log.waitUntil([&] { return log.created.size() >= i; }));
        loader->unloadAll();  // waits for the loader
    }
    EXPECT_EQ(playCount(), 0u);
}

TEST_F(SoundLoaderTest, StopSoundStopsOneHandleOrEveryPlaybackOfEveryMadeVariant) {
    load(R"(<Sounds>
        <Sound name="two" preload="1">x.ogg</Sound>
        <Sound name="two" preload="1">y.ogg</Sound>
        <Sound name="two">never_played.ogg</Sound>
    </Sounds>)");
    // Handle 3 stops that handle on each made variant. Handle 0 stops every playback.
    // never_played.ogg was never made, so it gets no stop, and the unknown name and the voice
    // table stop nothing.
    loader->stopSound("two", SoundLoader::Table::Sounds, 3);
    loader->stopSound("two", SoundLoader::Table::Sounds, 0);
    loader->stopSound("unknown", SoundLoader::Table::Sounds, 0);
    loader->stopSound("two", SoundLoader::Table::Voices, 0);
    EXPECT_EQ(log.read<std::vector<std::string>>([this] { return log.stops; }),
              (std::vector<std::string>{"/res/sounds/x.ogg #3", "/res/sounds/y.ogg #3", "/res/sounds/x.ogg",
                                        "/res/sounds/y.ogg"}));
}

// The three cases are no file, truncated XML (logged with the table's path) and a wrong root
// element.
TEST_F(SoundLoaderTest, AnUnusableFileLeavesBothTablesEmptyWithALogLine) {
    const struct {
        const char* text;  // null: no file
        const char* logged;
    } cases[] = {
        {nullptr, "cannot read \"/res/sounds/sounds.xml\""},
        {"<Sounds><Sound name=\"a\">a.ogg</Sound", "/res/sounds/sounds.xml"},
        {"<Noises><Sound name=\"a\" preload=\"1\">a.ogg</Sound></Noises>", "has no Sounds root"},
    };
    for (const auto& c : cases) {
        // A good table is loaded first, so "a" plays, which shows that the bad load below empties
        // what was there.
        load(R"(<Sounds><Sound name="a" preload="1">a.ogg</Sound></Sounds>)");
        ASSERT_NE(loader->playSound("a"), 0);
        if (c.text) {
            device->files[kTable] = c.text;
        } else {
            device->files.erase(kTable);
        }
        // The loader's complaint is printed to standard output, where the test captures it.
        testing::internal::CaptureStdout();
        loader->load(kTable, kRoot);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.logged), std::string::npos) << out;
        EXPECT_EQ(loader->playSound("a"), 0);
    }
}

// Real sounds on the kit's mixer: first plays start loader threads while
// other threads unload and reload the table. ThreadSanitizer watches this.
TEST(SoundLoaderThreads, FirstPlaysRaceUnloadingAndLoading) {
    // The sound files are generated by sox, so without it there is nothing to load.
    if (!soundtest::haveSox()) GTEST_SKIP() << "sox is not installed";
    // The mixer runs with 32 channels at 44100 Hz on the loopback output, so the mixing thread
    // below drives rendering.
    ASSERT_TRUE(ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100));
    soundtest::SoundFolder folder;
    std::string xml = "<Sounds>";
    for (int i = 0; i < 6; ++i) {
        std::string name = "s" + std::to_string(i);
        // Six 0.05 s sines at 300, 400 and so on up to 800 Hz, mono 16-bit at 22050 Hz. Only s0 is
        // preloaded, so s1 to s5 each start a loader thread on their first play.
        folder.make(name + ".wav", "-r 22050 -c 1 -b 16", "0.05 sine " + std::to_string(300 + 100 * i));
        xml += "<Sound name=\"" + name + "\"" + (i == 0 ? " preload=\"1\"" : "") + ">" + name + ".wav</Sound>";
    }
    xml += "</Sounds>";
    const std::string table = folder.write("sounds.xml", xml);
    installDevice(std::make_unique<PictureDevice>());
    installSoundFactory(std::make_unique<PlayerSoundFactory>());
    {
        SoundLoader loader;
        loader.load(table, folder.dir());

        std::atomic<bool> running{true};
        std::atomic<int> unloads{0};
        std::atomic<int> loads{0};
        std::thread unloading([&] {
            while (running.load()) {
                loader.unloadAll();
                ++unloads;
            }
        });
        std::thread loading([&] {
            while (running.load()) {
                loader.load(table, folder.dir());
                ++loads;
            }
        });
        std::thread mixing([&] {
            // 256 stereo frames take 512 floats.
            std::vector<float> block(2 * 256);
            while (running.load()) {
                ofSoundGetSystem().render(block.data(), 256);
                ofSoundUpdate();
            }
        });
        int handles = 0;
        // At least 400 plays, and the loop goes on until the unloader has run 20 times and the
        // reloader 3 times, so that plays really overlap both.
        for (int i = 0; i < 400 || unloads.load() < 20 || loads.load() < 3; ++i) {
            if (loader.playSound("s" + std::to_string(i % 6)) != 0) ++handles;
            // Stopping every playback of s1 on each pass races stops against its first plays and
            // unloads.
            loader.stopSound("s1", SoundLoader::Table::Sounds, 0);
        }
        running = false;
        unloading.join();
        loading.join();
        mixing.join();
        // The preloaded variant is there whenever no reload is swapping tables.
        EXPECT_GT(handles, 0);
        // With the other threads joined, unloadAll leaves the preloaded s0 made, so it plays at
        // once with a nonzero handle.
        loader.unloadAll();
        EXPECT_NE(loader.playSound("s0"), 0);
    }
    // The factory and device are removed before the sound system shuts down, after the loader's
    // scope has ended.
    installSoundFactory(nullptr);
    installDevice(nullptr);
    ofSoundShutdown();
}

}  // namespace
