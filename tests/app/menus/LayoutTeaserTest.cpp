// The teaser screen on fixture scripts (tests/menus/fixtures/teaser): the
// script is read from the language's copy; each stage flashes, sets its
// caption and runs its actions in order, lasting its time, the root's
// default or nothing; clicks skip only when allowed, the back key always;
// with the screen's music (OpenAL Soft on its null driver, sox-made tracks)
// the stage clock follows the track, and a skip seeks a seekable track or
// runs every stage at once; leaving reports the watch time once; a stage is
// logged as shown once a frame of it has been drawn whole, in place.

#include "menus/LayoutTeaser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "animation/AnimationController.h"
#include "app/FlowWorld.h"
#include "core/Command.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "kit/CapturedStdout.h"
#include "kit/ofSoundPlayer.h"
#include "media/MusicManager.h"
#include "media/PlayerMusic.h"
#include "media/SoundFactory.h"
#include "media/SoundLoader.h"
#include "menus/TeaserWidgets.h"
#include "ui/FactoryKeys.h"
#include "ui/Label.h"
#include "ui/WidgetXml.h"
#include "utils/ofLog.h"

namespace {

using TeaserLog = std::vector<std::string>;

// Effects and voices write "play <name>" and "stop <name>" into the log.
class TeaserLoggedSound : public Sound {
public:
    TeaserLoggedSound(const std::string& path, TeaserLog& log) : m_log(log) {
        m_short = path.substr(path.rfind('/') + 1);
        m_short = m_short.substr(0, m_short.rfind('.'));
    }
    void play() override { m_log.push_back("play " + m_short); }
    void stop() override { m_log.push_back("stop " + m_short); }
    void setVolume(float) override {}
    SoundHandle playInstance(int) override {
        m_log.push_back("play " + m_short);
        return 7;
    }
    void stopInstance(SoundHandle handle) override {
        if (handle) m_log.push_back("stop " + m_short);
    }

private:
    std::string m_short;
    TeaserLog& m_log;
};

// A track of the kit's player that says it cannot seek.
class TeaserStreamMusic : public PlayerMusic {
public:
    using PlayerMusic::PlayerMusic;
    bool canSeek() override { return false; }
};

class TeaserSoundFactory : public SoundFactory {
public:
    TeaserSoundFactory(TeaserLog& log, bool seekable) : m_log(log), m_seekable(seekable) {}
    std::unique_ptr<Sound> createSound(const std::string& path, bool) override {
        return std::make_unique<TeaserLoggedSound>(path, m_log);
    }
    std::unique_ptr<Music> createMusic(const std::string& path) override {
        if (m_seekable) return std::make_unique<PlayerMusic>(path);
        return std::make_unique<TeaserStreamMusic>(path);
    }

private:
    TeaserLog& m_log;
    bool m_seekable;
};

// The commands of "teaser_test_log" and the teaser's events.
class TeaserRecorder : public CommandHandler, public EventListener {
public:
    TeaserRecorder() {
        getCommandHandlers()["teaser_test_log"] = this;
        EventManager::instance()->addListener(event_teaser_skip, this);
        EventManager::instance()->addListener(event_teaser_watch_time, this);
    }
    ~TeaserRecorder() override {
        unregisterCommandHandler(getCommandHandlers(), "teaser_test_log", this);
        EventManager::instance()->removeListener(this);
    }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = "command " + name;
        for (const std::string& param : params) line += " " + param;
        log.push_back(line);
        return true;
    }
    bool onEvent(Event* event) override {
        std::string line = event->name;
        if (const std::string* text = event->parameter.asText()) line += " " + *text;
        if (std::optional<double> number = event->parameter.asNumber()) line += " " + std::to_string(*number);
        log.push_back(line);
        return false;
    }
    TeaserLog log;
};

class TeaserScreen : public ::testing::Test {
protected:
    TeaserScreen() : world(4, std::string(PK_TESTS_DIR) + "/menus/fixtures/teaser") {}

    void SetUp() override {
        registerStaticClasses();
        clearXmlDocumentCache();
    }
    void TearDown() override {
        teaser.reset();
        world.app->getMusicManager().load(world.path("none.xml"), world.folder);
        installSoundFactory(nullptr);
        clearXmlDocumentCache();
    }

    // The sound table, and a music table with one sox-made track of 6 s.
    void installSounds(bool seekable, bool withMusic) {
        installSoundFactory(std::make_unique<TeaserSoundFactory>(sounds, seekable));
        std::ofstream table(world.path("sounds.xml"));
        table << "<Sounds><Sound name=\"quest_intro_transition\" preload=\"1\">quest_intro_transition.ogg</Sound>";
        for (const char* voice : {"voice_one", "voice_two"}) {
            std::ofstream(world.path(std::string(voice) + ".ogg")) << "x";
            table << "<Voice name=\"" << voice << "\" preload=\"1\">" << voice << ".ogg</Voice>";
        }
        table << "</Sounds>";
        table.close();
        world.app->getSoundLoader().load(world.path("sounds.xml"), world.folder);
        if (!withMusic) return;
        const std::string track = world.path("teaser_music.ogg");
        const std::string sox = "sox -R -n -r 22050 -c 1 -b 16 " + track + " synth 6 sine 330 vol 0.3 2>/dev/null";
        ASSERT_EQ(std::system(sox.c_str()), 0) << "sox makes the track";
        std::ofstream(world.path("music.xml"))
            << "<Musics><Music name=\"teaser_music\">teaser_music.ogg</Music></Musics>";
        world.app->getMusicManager().load(world.path("music.xml"), world.folder);
    }

    void open(const std::string& file) {
        teaser = std::make_unique<LayoutTeaser>();
        teaser->setXmlFile(file);
        teaser->enter();
        teaser->didAppear();
    }
    void step(double ms) {
        double elapsed = ms;
        teaser->update(elapsed);
    }
    std::string caption() {
        auto* label = dynamic_cast<Label*>(teaser->findChild("teaser_text", true));
        return label ? label->getText() : "(none)";
    }
    // Frames of no length until the condition holds, for at most 10 s of
    // wall time: the music's clock runs by itself.
    template <class Condition>
    bool waitFor(Condition condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // The frame loop's sound update refills the streamed track.
            ofSoundUpdate();
            double none = 0.0;
            world.app->getMusicManager().update(none);
            step(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    FlowWorld world;
    TeaserLog sounds;
    TeaserRecorder recorder;
    std::unique_ptr<LayoutTeaser> teaser;
};

}  // namespace

TEST_F(TeaserScreen, StagesRunTheirActionsInOrderForTheirLengths)
{
    installSounds(true, false);
    open("teaser_script.xml");

    // The language's copy of the script, not the layout folder's.
    EXPECT_EQ(caption(), "STAGE_ONE");
    EXPECT_TRUE(teaser->findChild("blink", false)->isVisible());
    EXPECT_TRUE(teaser->findChild("skip", false)->isVisible());
    EXPECT_EQ(sounds, (TeaserLog{"play quest_intro_transition", "play voice_one"}));
    // Two motions named "drift", one named after the picture; the others
    // lacked a required attribute or a picture.
    EXPECT_EQ(teaser->getMotions().size(), 3u);
    EXPECT_NE(teaser->getMotions().find("star1"), nullptr);
    EXPECT_DOUBLE_EQ(teaser->getStageEnd(), 1000.0);

    sounds.clear();
    step(999.0);
    EXPECT_EQ(caption(), "STAGE_ONE");
    step(1.0);
    EXPECT_EQ(caption(), "STAGE_TWO");
    // One "stop" took both motions of its name; the voice before was stopped
    // before the next began.
    EXPECT_EQ(teaser->getMotions().size(), 1u);
    EXPECT_EQ(sounds, (TeaserLog{"play quest_intro_transition", "stop voice_one", "play voice_two"}));
    EXPECT_TRUE(teaser->findChild("panel", true)->isVisible());
    auto* pulse = dynamic_cast<AnimationController*>(teaser->findChild("pulse", true));
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->isPlaying());
    auto* row = dynamic_cast<FloatingElements*>(teaser->findChild("row", true));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->getDropping(), nullptr);
    EXPECT_EQ(recorder.log, (TeaserLog{"command noted a b"}));
    // The root's default length.
    EXPECT_DOUBLE_EQ(teaser->getStageEnd(), 3000.0);

    step(2000.0);
    EXPECT_EQ(caption(), "STAGE_THREE");
    // The next stage finishes the controllers the stage before started.
    ASSERT_NE(pulse->getEffector(), nullptr);
    EXPECT_TRUE(pulse->getEffector()->isFinished());
    EXPECT_FALSE(teaser->isFinished());
    // A stage of no length gives way on the next frame; the last one then
    // runs on with nothing left to start.
    step(16.0);
    EXPECT_EQ(recorder.log, (TeaserLog{"command noted a b", "command last"}));
    EXPECT_TRUE(teaser->isFinished());
    step(10000.0);
    EXPECT_EQ(recorder.log.size(), 2u);
}

TEST_F(TeaserScreen, StagesWithoutAnyTimeLastNoTimeAndOnlyTheBackKeySkipsWhenClicksMayNot)
{
    installSounds(true, false);
    open("teaser_noskip.xml");
    EXPECT_EQ(caption(), "QUICK_ONE");
    EXPECT_FALSE(teaser->findChild("skip", false)->isVisible());

    teaser->touchDown(ofPoint(500.0f, 300.0f));
    teaser->touchUp(ofPoint(500.0f, 300.0f));
    EXPECT_EQ(caption(), "QUICK_ONE");
    EXPECT_TRUE(recorder.log.empty());

    teaser->onBack();
    EXPECT_EQ(caption(), "QUICK_TWO");
    EXPECT_EQ(recorder.log, (TeaserLog{"event_teaser_skip QUICK_THREE"}));

    step(0.0);
    EXPECT_EQ(caption(), "QUICK_THREE");
    EXPECT_TRUE(teaser->isFinished());
}

TEST_F(TeaserScreen, ClickSkipsToTheNextStageAndNamesTheOneAfter)
{
    installSounds(true, false);
    open("teaser_script.xml");
    sounds.clear();
    teaser->touchDown(ofPoint(500.0f, 300.0f));
    teaser->touchUp(ofPoint(500.0f, 300.0f));
    EXPECT_EQ(caption(), "STAGE_TWO");
    // The voice playing is stopped by the skip; the next stage's voice had none left to stop.
    EXPECT_EQ(sounds, (TeaserLog{"stop voice_one", "play quest_intro_transition", "play voice_two"}));
    EXPECT_EQ(recorder.log, (TeaserLog{"command noted a b", "event_teaser_skip STAGE_THREE"}));
}

TEST_F(TeaserScreen, LeavingReportsTheWatchTimeOnce)
{
    installSounds(true, false);
    open("teaser_script.xml");
    recorder.log.clear();
    step(300.0);
    step(400.0);
    teaser->willDisappear();
    teaser->leave();
    EXPECT_EQ(recorder.log, (TeaserLog{"event_teaser_watch_time " + std::to_string(700.0)}));
    EXPECT_EQ(teaser->getMotions().size(), 0u);
}

// The window tests hold the game on a stage at this line: it never comes
// while the flash covers the stage, before the screen is in place or before
// a frame of the stage has been drawn there.
TEST_F(TeaserScreen, AStageIsLoggedAsShownOnceAFrameOfItHasBeenDrawnWholeInPlace)
{
    installSounds(true, false);
    const int level = getLogLevel();
    setLogLevel(OF_VERBOSE);
    teaser = std::make_unique<LayoutTeaser>();
    teaser->setXmlFile("teaser_script.xml");
    teaser->enter();
    // Frames of the given lengths, each an update and then the drawing;
    // the lines they logged.
    auto frames = [&](std::initializer_list<double> lengths) {
        return capturedStdout([&] {
            for (double ms : lengths) {
                step(ms);
                teaser->draw();
            }
        });
    };
    const std::string shown = "\" shown";

    // Coming in: the flash (0.3 s) fades and frames are drawn unseen.
    EXPECT_EQ(frames({200.0, 200.0, 0.0}).find(shown), std::string::npos);
    teaser->didAppear();
    EXPECT_EQ(frames({0.0}).find(shown), std::string::npos) << "before a frame in place";
    const std::string first = frames({0.0});
    EXPECT_NE(first.find("teaser: stage \"STAGE_ONE\" shown"), std::string::npos) << first;
    EXPECT_EQ(frames({0.0, 0.0}).find(shown), std::string::npos) << "once a stage";

    // The second stage (from 1 s) flashes again: not while any of it shows.
    EXPECT_EQ(frames({600.0, 100.0, 100.0}).find(shown), std::string::npos);
    const std::string second = frames({100.0, 0.0});
    EXPECT_NE(second.find("teaser: stage \"STAGE_TWO\" shown"), std::string::npos) << second;

    // Leaving: the stages after it run out unseen.
    teaser->willDisappear();
    EXPECT_EQ(frames({2000.0, 400.0, 400.0, 0.0}).find(shown), std::string::npos);
    setLogLevel(level);
}

TEST_F(TeaserScreen, StageClockFollowsTheMusicAndASkipSeeksIt)
{
    installSounds(true, true);
    open("teaser_script.xml");
    MusicManager& music = world.app->getMusicManager();
    ASSERT_TRUE(music.isPlaying());
    // No frame time at all: only the track's position ends the first stage.
    ASSERT_TRUE(waitFor([&] { return caption() == "STAGE_TWO"; }));
    EXPECT_GE(music.getPosition(), 1000.0);

    // A skip seeks the track to the stage's end (3 s) and the next frame
    // starts the next stage; the stages after it still wait their turn.
    teaser->onBack();
    EXPECT_EQ(caption(), "STAGE_TWO");
    EXPECT_GE(music.getPosition(), 2900.0);
    ASSERT_TRUE(waitFor([&] { return caption() == "STAGE_THREE"; }));
    EXPECT_FALSE(teaser->isFinished());

    // Pause and resume keep the track's place.
    teaser->onPause();
    EXPECT_FALSE(music.isPlaying());
    teaser->onResume();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GE(music.getPosition(), 2900.0);

    teaser->leave();
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(TeaserScreen, SkipWithMusicThatCannotSeekRunsEveryRemainingStage)
{
    installSounds(false, true);
    open("teaser_script.xml");
    ASSERT_TRUE(world.app->getMusicManager().isPlaying());
    ASSERT_FALSE(world.app->getMusicManager().canSeek());
    teaser->onBack();
    EXPECT_TRUE(teaser->isFinished());
    EXPECT_EQ(caption(), "STAGE_THREE");
    EXPECT_EQ(recorder.log, (TeaserLog{"command noted a b", "command last"}));
}
