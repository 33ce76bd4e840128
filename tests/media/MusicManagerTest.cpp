// The music manager over fake tracks that advance with the updates they are
// given: the music file, the order of lists, crossfades frame by frame, the
// single track and the music option.

#include "media/MusicManager.h"

#include "FakeSounds.h"
#include "core/ScriptableDevice.h"
#include "utils/Random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace fakesound;

namespace {

const std::string kRoot = "/res";
const std::string kFile = "/res/sounds/music.xml";

class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed makes shuffled lists repeat the same choices each run.
        srand15(11);
        // With this flag set, lists crossfade at full length; tests that clear it expect halved
        // fades and no overlap.
        device->flags["canPlayMusic"] = true;
        // From here on, tracks the manager creates are FakeMusic objects that report their start
        // and resume events into events.
        installSoundFactory(std::make_unique<FakeSoundFactory>(log, events));
    }
    // Removes the fake factory so later tests do not create tracks through it.
    void TearDown() override { installSoundFactory(nullptr); }

    void load(const std::string& xml) {
        device->files[kFile] = xml;
        music.load(kFile, kRoot);
    }
    FakeMusic& track(const std::string& name) {
        // The cast checks that the manager made the track through the fake factory.
        FakeMusic* found = dynamic_cast<FakeMusic*>(music.findMusic(name));
        EXPECT_NE(found, nullptr) << name;
        static std::vector<std::string> none;
        // On a missing track the failure is already recorded; a shared static placeholder is
        // returned so the caller can still set fields without dereferencing null.
        static FakeMusic missing("", none);
        return found ? *found : missing;
    }
    // Each call is one game frame of ms milliseconds; fake tracks only move with these updates, so
    // tests control time exactly.
    void frame(double ms) { music.update(ms); }
    // The names of the tracks started, in order ("start" events only).
    std::vector<std::string> starts() const {
        std::vector<std::string> names;
        for (const std::string& event : events) {
            // Keeps the text after the last '/', so "start /res/sounds/a1.ogg" gives "a1.ogg".
            if (event.compare(0, 6, "start ") == 0) names.push_back(event.substr(event.rfind('/') + 1));
        }
        return names;
    }

    SoundLog log;
    std::vector<std::string> events;
    ScriptableDevice::Install device;
    MusicManager music;
};

// Three tracks of 100 ms each and two lists; A's tracks at volume 0.8, B's at 0.5.
const char* kTwoLists = R"(<Musics>
    <Music name="a1" volume="0.8">a1.ogg</Music>
    <Music name="a2" volume="0.8">a2.ogg</Music>
    <Music name="a3" volume="0.8">a3.ogg</Music>
    <Music name="b1" volume="0.5">b1.ogg</Music>
    <Music name="solo">solo.ogg</Music>
    <Music name="solo2">solo2.ogg</Music>
    <PlayLists crossfade="0.5">
        <List id="A"><Item name="a1" min="3" max="5"/><Item name="a2"/><Item name="a3"/></List>
        <List id="B" type="Shuffle"><Item name="b1"/></List>
    </PlayLists>
</Musics>)";

TEST_F(MusicManagerTest, TheFileGivesTracksListsAndACrossfadeHalvedWhereMusicCannotOverlap) {
    const char* xml = R"(<Musics>
        <Music name="m" volume="0.25">m.ogg</Music>
        <Music name="m">later.ogg</Music>
        <Music name="">nameless.ogg</Music>
        <Music name="empty"></Music>
        <Music name="gone">refused.ogg</Music>
        <Music name="rooted">/music/r.ogg</Music>
        <PlayLists crossfade="0.8">
            <List id="in_order" type="order"><Item name="m"/><Item name="gone"/><Item name="rooted"/></List>
            <List id="in_order" type="SHUFFLE"><Item name="m"/></List>
            <List id="mixed" type="shuffle"><Item name="m" min="2" max="4"/><Item/></List>
            <List id=""><Item name="m"/></List>
            <List id="none"><Item name="gone"/></List>
        </PlayLists>
        <PlayLists crossfade="3"><List id="second"><Item name="m"/></List></PlayLists>
    </Musics>)";
    for (bool overlap : {true, false}) {
        // Both passes load the same file; only the crossfade should differ.
        device->flags["canPlayMusic"] = overlap;
        load(xml);
        ASSERT_NE(music.findMusic("m"), nullptr);
        EXPECT_EQ(music.findMusic("m")->name, "/res/sounds/later.ogg");
        EXPECT_FLOAT_EQ(music.findMusic("m")->volume, 1.0f);
        // The manager registers itself as the delegate of each track it loads.
        EXPECT_EQ(music.findMusic("m")->delegate, &music);
        EXPECT_EQ(music.findMusic("rooted")->name, "/res/music/r.ogg");
        for (const char* absent : {"", "empty", "gone"}) EXPECT_EQ(music.findMusic(absent), nullptr) << absent;

        MusicManager::PlayList* inOrder = music.findPlayList("in_order");
        ASSERT_NE(inOrder, nullptr);
        EXPECT_FALSE(inOrder->shuffle);
        // gone's item is skipped, leaving m and rooted.
        ASSERT_EQ(inOrder->items.size(), 2u);
        EXPECT_EQ(inOrder->items[1].music, music.findMusic("rooted"));
        // crossfade is given in seconds and stored in milliseconds, halved without overlap: 0.8
        // gives 800 or 400.
        EXPECT_NEAR(inOrder->crossfade, overlap ? 800.0 : 400.0, 1e-3);
        MusicManager::PlayList* mixed = music.findPlayList("mixed");
        ASSERT_NE(mixed, nullptr);
        EXPECT_TRUE(mixed->shuffle);
        ASSERT_EQ(mixed->items.size(), 1u);
        EXPECT_EQ(mixed->items[0].min, 2);
        EXPECT_EQ(mixed->items[0].max, 4);
        // Items without min and max default to 1 each.
        EXPECT_EQ(inOrder->items[0].min, 1);
        EXPECT_EQ(inOrder->items[0].max, 1);
        // A list whose items were all skipped is kept and never sounds.
        ASSERT_NE(music.findPlayList("none"), nullptr);
        EXPECT_TRUE(music.findPlayList("none")->items.empty());
        EXPECT_EQ(music.findPlayList(""), nullptr);
        EXPECT_EQ(music.findPlayList("second"), nullptr);
    }

    device->flags["canPlayMusic"] = true;
    load("<Musics><Music name=\"m\">m.ogg</Music><PlayLists><List id=\"l\"><Item name=\"m\"/></List></PlayLists></Musics>");
    // With no crossfade attribute the default is 500 ms.
    EXPECT_DOUBLE_EQ(music.findPlayList("l")->crossfade, 500.0);
}

TEST_F(MusicManagerTest, AnUnusableFileLeavesNoMusic) {
    // Each case gives the text to load and a fragment the log must contain: the missing file, the
    // unclosed root whose parse error names the file, and a root that is not Musics.
    const struct {
        const char* text;  // null: no file
        const char* logged;
    } cases[] = {
        {nullptr, "cannot read"},
        {"<Musics><Music name=\"m\">m.ogg</Music>", "music.xml"},
        {"<Music name=\"m\">m.ogg</Music>", "has no Musics root"},
    };
    for (const auto& c : cases) {
        // Each case first loads a good file and starts A, so the checks show that a failed load
        // clears what was loaded before.
        load(kTwoLists);
        music.playList("A");
        if (c.text) {
            device->files[kFile] = c.text;
        } else {
            device->files.erase(kFile);
        }
        testing::internal::CaptureStdout();
        music.load(kFile, kRoot);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.logged), std::string::npos) << out;
        // After the failed load no list is current, single tracks are refused, and A can no longer
        // be started.
        EXPECT_EQ(music.currentPlayListName(), "");
        EXPECT_FALSE(music.play("solo"));
        music.playList("A");
        EXPECT_EQ(music.currentPlayListName(), "");
    }
    // Tracks without a PlayLists element play on their own.
    load("<Musics><Music name=\"solo\">solo.ogg</Music></Musics>");
    EXPECT_TRUE(music.play("solo"));
}

TEST_F(MusicManagerTest, AnInOrderListPlaysEachTrackOnceInTurnWhateverItsMinAndMax) {
    load(kTwoLists);
    // A track length of 100 ms with 50-ms frames gives about two frames per track, so 40 frames
    // start enough tracks to cover 14.
    for (const char* name : {"a1", "a2", "a3"}) track(name).length = 100.0;
    music.playList("A");
    for (int i = 0; i < 40; ++i) frame(50.0);
    std::vector<std::string> expected;
    // a1's min 3 and max 5 are ignored in order: the expected cycle is a1, a2, a3, a1 and so on.
    for (int i = 0; i < 14; ++i) expected.push_back("a" + std::to_string(i % 3 + 1) + ".ogg");
    std::vector<std::string> played = starts();
    ASSERT_GE(played.size(), expected.size());
    // Only the first 14 starts are compared; later ones depend on where the last frame falls.
    played.resize(expected.size());
    EXPECT_EQ(played, expected);
}

// Maximal runs of one track: each as long as its item asks.
std::vector<std::pair<std::string, int>> runs(const std::vector<std::string>& names) {
    // Collapses consecutive equal names into counts, e.g. x, x, y gives (x, 2) and (y, 1).
    std::vector<std::pair<std::string, int>> out;
    for (const std::string& name : names) {
        if (out.empty() || out.back().first != name) out.push_back({name, 0});
        out.back().second++;
    }
    return out;
}

TEST_F(MusicManagerTest, AShuffledListAlternatesTwoTracksEachRepeatedBetweenItsMinAndMax) {
    const char* xml = R"(<Musics>
        <Music name="x">x.ogg</Music><Music name="y">y.ogg</Music><Music name="z">z.ogg</Music>
        <Music name="w">w.ogg</Music>
        <PlayLists>
            <List id="two" type="SHUFFLE"><Item name="x" min="1" max="3"/><Item name="y" min="2" max="2"/></List>
            <List id="one" type="SHUFFLE"><Item name="z" min="4" max="9"/></List>
            <List id="upside_down" type="SHUFFLE"><Item name="w" min="3" max="1"/><Item name="x"/></List>
        </PlayLists>
    </Musics>)";
    // In upside_down, w's max lies below its min, so it plays exactly min times, 3, while x with
    // the defaults plays once per run.
    const struct {
        const char* list;
        std::map<std::string, std::pair<int, int>> bounds;  // track file: shortest and longest run
    } cases[] = {
        {"two", {{"x.ogg", {1, 3}}, {"y.ogg", {2, 2}}}},
        {"upside_down", {{"w.ogg", {3, 3}}, {"x.ogg", {1, 1}}}},
    };
    for (const auto& c : cases) {
        load(xml);
        // 10-ms tracks and 400 frames of 5 ms give 2000 ms, enough for more than 20 runs.
        for (const char* name : {"x", "y", "w"}) track(name).length = 10.0;
        // Cleared after load and before playList, so only this list's starts are counted.
        events.clear();
        music.playList(c.list);
        for (int i = 0; i < 400; ++i) frame(5.0);
        std::vector<std::pair<std::string, int>> found = runs(starts());
        ASSERT_GT(found.size(), 20u) << c.list;
        std::map<std::string, std::set<int>> lengths;
        for (size_t i = 1; i + 1 < found.size(); ++i) {  // the first and last runs may be cut
            auto bound = c.bounds.find(found[i].first);
            ASSERT_NE(bound, c.bounds.end()) << found[i].first;
            EXPECT_GE(found[i].second, bound->second.first) << c.list << " " << found[i].first;
            EXPECT_LE(found[i].second, bound->second.second) << c.list << " " << found[i].first;
            lengths[found[i].first].insert(found[i].second);
        }
        if (std::string(c.list) == "two") {
            // With this seed every allowed run length of x turns up, not only one.
            EXPECT_EQ(lengths["x.ogg"].size(), 3u);  // 1, 2 and 3 all occur
        }
    }

    // One track repeats for ever.
    load(xml);
    track("z").length = 10.0;
    events.clear();
    music.playList("one");
    for (int i = 0; i < 400; ++i) frame(5.0);
    std::vector<std::pair<std::string, int>> found = runs(starts());
    // One item means one run: the track restarts again and again without a break, over 100 times
    // in 2000 ms.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_GT(found[0].second, 100);
}

TEST_F(MusicManagerTest, AnItemWhoseMaxIsBelowItsMinIsLogged) {
    testing::internal::CaptureStdout();
    load(R"(<Musics><Music name="w">w.ogg</Music>
        <PlayLists><List id="l" type="SHUFFLE"><Item name="w" min="3" max="1"/></List></PlayLists></Musics>)");
    std::string out = testing::internal::GetCapturedStdout();
    // The message names list and track, both bounds, and the count actually used.
    EXPECT_NE(out.find("list \"l\", track \"w\": max 1 is below min 3; plays 3 times"), std::string::npos) << out;
}

// Levels over a crossfade from A (0.8) to B (0.5) with 10 ms frames.
TEST_F(MusicManagerTest, ACrossfadeMovesBothListsInStraightLinesAndBackResumesWhereAPaused) {
    load(kTwoLists);
    FakeMusic& a = track("a1");
    FakeMusic& b = track("b1");
    music.playList("A");
    // Starting from silence, A sounds at its volume at once with no fade-in.
    EXPECT_FLOAT_EQ(a.level, 0.8f);
    for (int i = 0; i < 10; ++i) frame(10.0);
    const double pausedAt = a.position;

    music.playList("B");
    EXPECT_EQ(music.currentPlayListName(), "B");
    // playList changes no levels by itself; the fade moves only with frame updates.
    EXPECT_FLOAT_EQ(a.level, 0.8f);
    EXPECT_FLOAT_EQ(b.level, 0.0f);
    for (int k = 1; k <= 50; ++k) {
        frame(10.0);
        // 500 ms at 10 ms per frame is 50 steps: at k=25, A is 0.8×0.5=0.4 and B is 0.5×0.5=0.25.
        EXPECT_NEAR(a.level, 0.8 * (1.0 - k / 50.0), 1e-4) << k;
        EXPECT_NEAR(b.level, 0.5 * k / 50.0, 1e-4) << k;
        // A keeps playing throughout the fade and pauses only on the first frame after it.
        EXPECT_TRUE(a.isPlaying()) << k;
    }
    frame(10.0);
    EXPECT_TRUE(a.paused());
    EXPECT_FLOAT_EQ(b.level, 0.5f);
    // A advanced by all 500 ms of the fade before pausing, which is where it resumes later.
    EXPECT_NEAR(a.position, pausedAt + 500.0, 1e-6);

    events.clear();
    music.playList("A");
    // Returning to A resumes the paused track instead of starting a new one.
    EXPECT_EQ(events, std::vector<std::string>{"resume /res/sounds/a1.ogg"});
    for (int k = 1; k <= 25; ++k) frame(10.0);
    // Halfway back, the levels mirror the forward fade: A at 0.4 and B at 0.25.
    EXPECT_NEAR(a.level, 0.4, 1e-4);
    EXPECT_NEAR(b.level, 0.25, 1e-4);
}

TEST_F(MusicManagerTest, WithoutOverlapTheOldListFadesOutInHalfTheTimeThenTheNewOneFadesIn) {
    device->flags["canPlayMusic"] = false;
    load(kTwoLists);
    FakeMusic& a = track("a1");
    FakeMusic& b = track("b1");
    music.playList("A");
    frame(10.0);
    music.playList("B");
    // Without overlap the old list stays current until its fade-out ends.
    EXPECT_EQ(music.currentPlayListName(), "A");
    std::vector<float> levelsA, levelsB;
    for (int k = 1; k <= 60; ++k) {
        frame(10.0);
        levelsA.push_back(a.isPlaying() ? a.level : 0.0f);
        levelsB.push_back(b.isPlaying() ? b.level : 0.0f);
        // Levels of tracks that are not playing count as 0, so any frame with both above 0 is
        // overlap.
        EXPECT_FALSE(levelsA.back() > 0.0f && levelsB.back() > 0.0f) << "overlap at frame " << k;
    }
    // Half of 500 ms is 250 ms, 25 frames: A falls by 0.032 per frame, reaching 0 at k=25.
    for (int k = 1; k <= 25; ++k) EXPECT_NEAR(levelsA[k - 1], 0.8 * (1.0 - k / 25.0), 1e-4) << k;
    auto first = std::find_if(levelsB.begin(), levelsB.end(), [](float level) { return level > 0.0f; });
    ASSERT_NE(first, levelsB.end());
    EXPECT_EQ(music.currentPlayListName(), "B");
    // B's fade-in also takes 25 frames, counted from its first audible frame: 0.02, 0.04 and so on
    // up to 0.5.
    for (int k = 0; k < 25; ++k) EXPECT_NEAR(first[k], 0.5 * (k + 1) / 25.0, 1e-4) << k;
    EXPECT_FLOAT_EQ(levelsB.back(), 0.5f);
    // A is paused rather than stopped, so it can resume where it left off.
    EXPECT_TRUE(a.paused());
}

TEST_F(MusicManagerTest, SwitchingToTheCurrentOrAnUnknownListDoesNothing) {
    load(kTwoLists);
    music.playList("A");
    frame(10.0);
    events.clear();
    music.playList("A");
    music.playList("nowhere");
    // Neither the current list nor an unknown id produces any event or starts a fade.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(music.currentPlayListName(), "A");
    EXPECT_EQ(music.findPlayList("A")->fadeState, MusicManager::kFadeNone);
}

TEST_F(MusicManagerTest, ASingleTrackSilencesTheListsUntilItIsStopped) {
    load(kTwoLists);
    FakeMusic& a = track("a1");
    FakeMusic& solo = track("solo");
    music.playList("A");
    frame(10.0);

    ASSERT_TRUE(music.play("solo"));
    // The single track pauses the list's track rather than stopping it.
    EXPECT_TRUE(a.paused());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.currentName(), "solo");
    // Seeking is offered only while a single track plays.
    EXPECT_TRUE(music.canSeek());
    music.setPosition(1234.0);
    EXPECT_DOUBLE_EQ(music.getPosition(), 1234.0);

    music.playList("B");  // becomes current, but stays silent
    frame(10.0);
    EXPECT_FALSE(track("b1").isPlaying());
    EXPECT_FALSE(a.isPlaying());

    // A second single track replaces the first, which must not sound on.
    ASSERT_TRUE(music.play("solo2"));
    EXPECT_FALSE(solo.isPlaying());
    music.stopIfPlaying("solo");  // not the current one: nothing
    EXPECT_TRUE(track("solo2").isPlaying());
    music.stopIfPlaying("solo2");
    EXPECT_FALSE(track("solo2").isPlaying());
    EXPECT_EQ(music.currentName(), "");
    EXPECT_FALSE(music.isPlaying());
    // After stopping, position reads 0 and seeking is refused.
    EXPECT_DOUBLE_EQ(music.getPosition(), 0.0);
    EXPECT_FALSE(music.canSeek());

    frame(10.0);
    // The current list, B, starts again only on the next update, not during stopIfPlaying.
    EXPECT_TRUE(track("b1").isPlaying());
}

TEST_F(MusicManagerTest, AFinishedSingleTrackThatSaysSoGivesTheListsBack) {
    load(kTwoLists);
    FakeMusic& solo = track("solo");
    solo.length = 30.0;
    solo.reportsEnd = true;
    music.playList("A");
    ASSERT_TRUE(music.play("solo"));
    // 30 ms at 10 ms per frame: the track ends on the third frame and clears the current name.
    for (int i = 0; i < 3; ++i) frame(10.0);
    EXPECT_EQ(music.currentName(), "");
    // The lists come back one update later.
    frame(10.0);
    EXPECT_TRUE(track("a1").isPlaying());

    // Another sound than the single track is ignored.
    ASSERT_TRUE(music.play("solo2"));
    // onMusicFinished for a track that is not the current single track changes nothing.
    music.onMusicFinished(&solo);
    EXPECT_EQ(music.currentName(), "solo2");
}

TEST_F(MusicManagerTest, WithTheMusicOptionOffNothingPlaysAndTheListResumesInPlaceWhenOn) {
    load(kTwoLists);
    FakeMusic& a = track("a1");
    music.setOption(true);
    music.playList("A");
    for (int i = 0; i < 5; ++i) frame(10.0);
    const double position = a.position;

    music.setOption(false);
    // The option takes effect at the next update, which pauses A.
    frame(10.0);
    EXPECT_TRUE(a.paused());
    EXPECT_FALSE(music.play("solo"));
    EXPECT_FALSE(track("solo").isPlaying());
    for (int i = 0; i < 5; ++i) frame(10.0);
    // The paused track does not advance while frames pass.
    EXPECT_DOUBLE_EQ(a.position, position);

    music.setOption(true);
    events.clear();
    frame(10.0);
    // Turning the option back on resumes A at its old position rather than restarting it.
    EXPECT_EQ(events, std::vector<std::string>{"resume /res/sounds/a1.ogg"});
    EXPECT_TRUE(a.isPlaying());
}

}  // namespace
