// The application's input: pointer events through the overlay to the real
// screen switcher's current screen (fixture screens with probe widgets), the
// gates that hold them back, the wheel, the back key, and the order and
// guards of losing and regaining the window's focus.

#include "app/Application.h"
#include "app/QueuedBoxes.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "animation/ParticleBatchedAPI.h"
#include "animation/ParticleSystem.h"
#include "kit/ScopedRecordingBackend.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "app/ApplicationEnvironment.h"
#include "ui/ProbeWidget.h"
#include "app/ShippedDialogWorld.h"
#include "ui/YMessageBox.h"
#include "core/FileText.h"

namespace {

// Set by each InputWorld's constructor and cleared by its destructor, so screens note their calls
// only while a world's screenLog exists.
Log* g_screenLog = nullptr;

// Notes the back key, pauses and resumes under its registry name.
class InputScreen : public Layout {
public:
    void onBack() override { note("back"); }
    void onPause() override { note("pause"); }
    void onResume() override { note("resume"); }

private:
    // Entries read as the screen's registry name, a space and the call, e.g. "Home back" or
    // "Planet back", which is the form every expected screenLog uses.
    void note(const std::string& what) {
        if (g_screenLog) g_screenLog->push_back(getRegistryName() + " " + what);
    }
};
// Registers a factory for InputScreen under the name "InputScreen"; the expected notes such as
// "Home pause" come from screens made by it.
const FactoryRegistration s_inputScreenKey("InputScreen", &createFactoryObject<InputScreen>);

const std::string kFixture = std::string(PK_TESTS_DIR) + "/app/fixtures/input";

// "Home" shown by the real switcher, with a probe over the whole screen that
// takes touches, hover and the wheel; settings in a temporary folder.
class InputWorld {
public:
    // The order matters: the log pointer first, the data folder before initConfig, and loadLayouts
    // before switchNow("Home"), which shows Home at once and so gives currentLayout a screen to
    // put the probe on.
    InputWorld() {
        g_screenLog = &screenLog;
        char pattern[] = "/tmp/pk_input_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        app.setDataFolder(folder);
        app.initConfig();
        app.loadLayouts();
        app.getChangeWidgetController().switchNow("Home");
        home = app.currentLayout();
        // The probe spans the whole 1024x768 screen, so any point the tests use lies on it, and it
        // writes to probeLog.
        probe = add<Probe>(*home, 0, "screen", ofRectangle(0, 0, 1024, 768), &probeLog);
        probe->takesTouches = probe->takesHover = probe->takesWheel = true;
    }
    // The pointer is cleared first so screens torn down with the world write into no log. Pending
    // writes are flushed before the folder is removed.
    ~InputWorld() {
        g_screenLog = nullptr;
        app.getWriter().flush();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Application::update takes its elapsed time by reference, so a local copy is passed.
    void frame(double ms = 16.0) {
        double elapsed = ms;
        app.update(elapsed);
    }
    // Every pointer event once, around (100, 100).
    void pointAround() {
        // Cleared first so that only this round's events are compared.
        probeLog.clear();
        app.onTouchDown(ofPoint(100, 100));
        app.onTouchMoved(ofPoint(110, 110));
        app.onTouchUp(ofPoint(110, 110));
        app.onMouseMoved(ofPoint(120, 120));
        // A multi-touch start with id 1 at (130, 130), noted as "began 1" by id, not by point.
        app.onTouchesBegan({{1, ofPoint(130, 130)}});
    }
    // The writer is flushed first so config.txt holds every change made so far.
    std::string savedSettings() {
        app.getWriter().flush();
        return readFileText(folder + "/config.txt");
    }

    // Before the screens, whose probes write into them as they go.
    Log screenLog;
    Log probeLog;
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment{kFixture};
    // Bound to the environment's application, so environment has to be declared above this line.
    Application& app = environment.application;
    std::string folder;
    Layout* home = nullptr;
    Probe* probe = nullptr;
};

// Switches "Other" in with a transition and runs frames until it is under way.
bool startTransition(InputWorld& world) {
    // Without a frame the change stays queued. The transition starts within one of the frames
    // below.
    world.app.changeLayout("Other", "crossfade");
    // At most 20 frames of 1 ms each; the loop stops as soon as the transition runs, so it is
    // still under way when the caller points.
    for (int i = 0; i < 20 && !world.app.layoutTransitionRunning(); ++i) world.frame(1.0);
    // False when no transition began within those 20 frames; callers ASSERT on it.
    return world.app.layoutTransitionRunning();
}

// The input a probe noted, without its frames and life.
Log inputOnly(const Log& log) {
    // Only entries containing one of the six kinds are kept. The break keeps an entry that matches
    // two kinds from being pushed twice. " hover" has no trailing space because a hover entry ends
    // there, as in "screen hover".
    Log input;
    for (const std::string& entry : log)
        for (const char* kind : {" down ", " moved ", " up ", " hover", " began ", " wheel "})
            if (entry.find(kind) != std::string::npos) {
                input.push_back(entry);
                break;
            }
    return input;
}

// In the order pointAround sends them. The hover from (120, 120) carries no point, and the began
// entry carries the touch id 1.
const Log kEveryEvent = {"screen down 100,100", "screen moved 110,110", "screen up 110,110", "screen hover",
                         "screen began 1"};

}  // namespace

// Whatever lies under the point, the screen gets nothing while the overlay
// holds anything at all or a screen change waits or runs; the overlay always
// gets the event first.
TEST(ApplicationInput, ScreensGetPointerEventsOnlyWhileNothingBlocksThem) {
    enum Block { kNone, kOverlayChild, kQueuedChange, kTransition };
    const struct {
        const char* name;
        Block block;
    } cases[] = {
        {"nothing in the way", kNone},
        {"a message box on the overlay", kOverlayChild},
        {"a screen change queued", kQueuedChange},
        {"a screen transition running", kTransition},
    };
    // A fresh world for each case, so no overlay child, queued change or transition carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld world;
        Log overlayLog;
        // The box lies on the stack and is destroyed before the world. It is therefore detached
        // below while the world still holds it on the overlay.
        Probe box("box", ofRectangle(0, 0, 1024, 768), &overlayLog);
        box.takesTouches = box.takesHover = true;
        if (c.block == kOverlayChild) world.app.overlay.addChild(&box, 0, true);
        // Without a transition name and with no frame run, the change is still queued when the
        // events arrive.
        if (c.block == kQueuedChange) world.app.changeLayout("Other");
        // Braced because ASSERT_TRUE expands to more than one statement.
        if (c.block == kTransition) { ASSERT_TRUE(startTransition(world)); }

        world.pointAround();
        // In every blocked case the screen's probe gets none of the five events, not even the ones
        // far from the box.
        EXPECT_EQ(inputOnly(world.probeLog), c.block == kNone ? kEveryEvent : Log{});
        if (c.block == kOverlayChild) {
            EXPECT_EQ(inputOnly(overlayLog), (Log{"box down 100,100", "box moved 110,110", "box up 110,110", "box hover",
                                       "box began 1"}));
            box.detachFromParent();
        }
    }
}

// The wheel is held back only by an overlay that takes it, or a change.
TEST(ApplicationInput, TheWheelPassesOverlayChildrenThatLeaveIt) {
    const struct {
        const char* name;
        bool overlayChild;
        bool overlayTakesWheel;
        bool changeQueued;
        bool reaches;
    } cases[] = {
        {"nothing in the way", false, false, false, true},
        {"an overlay widget that leaves the wheel", true, false, false, true},
        {"an overlay widget that takes the wheel", true, true, false, false},
        {"a screen change queued", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld world;
        Log overlayLog;
        Probe panel("panel", ofRectangle(0, 0, 1024, 768), &overlayLog);
        // The panel's touch and hover flags are never set here; only its wheel flag changes per
        // case.
        panel.takesWheel = c.overlayTakesWheel;
        if (c.overlayChild) world.app.overlay.addChild(&panel, 0, true);
        if (c.changeQueued) world.app.changeLayout("Other");
        // The wheel event's point is its (100, -64) step, which both probes log. The pointer
        // position set here is what places the wheel over the probes.
        world.app.lastPointerPosition = ofPoint(100, 100);

        world.app.onMouseWheel(ofPoint(100, -64));
        EXPECT_EQ(inputOnly(world.probeLog), c.reaches ? Log{"screen wheel 100,-64"} : Log{});
        // In the leaving case the panel lies under the pointer yet logs nothing, and the screen
        // gets the wheel.
        EXPECT_EQ(inputOnly(overlayLog), c.overlayTakesWheel ? Log{"panel wheel 100,-64"} : Log{});
        panel.detachFromParent();
    }
}

TEST(ApplicationInput, BackReachesTheScreenUnlessAChangeADialogOrThePlanetIntroHoldsIt) {
    enum Setup { kPlain, kChangeRunning, kScreenDialog, kPlanetBeforeIntro, kPlanetAfterIntro };
    const struct {
        const char* name;
        Setup setup;
        Log expected;
    } cases[] = {
        {"a plain screen", kPlain, {"Home back"}},
        {"a screen change running", kChangeRunning, {}},
        {"a dialog open on the screen", kScreenDialog, {}},
        {"the planet before its intro", kPlanetBeforeIntro, {}},
        {"the planet after its intro", kPlanetAfterIntro, {"Planet back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld world;
        // Opened on Home only in the dialog case and closed again before the world goes.
        Dialog dialog("dialog");
        if (c.setup == kChangeRunning) { ASSERT_TRUE(startTransition(world)); }
        if (c.setup == kScreenDialog) world.home->openDialog(&dialog, 0);
        if (c.setup == kPlanetBeforeIntro || c.setup == kPlanetAfterIntro) {
            // The intro flag is true only for the after-intro case. switchNow then shows Planet at
            // once, with no transition to hold the back key.
            world.app.getConfig()->setBool(ConfigKey::showed_intro, c.setup == kPlanetAfterIntro);
            world.app.getChangeWidgetController().switchNow("Planet");
        }
        // Drops the pause and resume notes from the switch, so only what the back key causes
        // remains.
        world.screenLog.clear();
        world.app.onBack();
        EXPECT_EQ(world.screenLog, c.expected);
        if (c.setup == kScreenDialog) world.home->closeDialog(&dialog, 0);
    }
}

namespace {

// Collects each closed dialog's result, or -1 for a dialog that is no YMessageBox.
class Answers : public DialogDelegate {
public:
    void dialogDidClose(Dialog* dialog, int32_t) override {
        auto* box = dynamic_cast<YMessageBox*>(dialog);
        results.push_back(box ? box->result : -1);
    }
    std::vector<int> results;
};

}  // namespace

// A global box being shown takes the back key as its cancel; the shipped main
// menu behind it would otherwise ask whether to leave.
TEST(ApplicationInput, BackWithAGlobalBoxShowingCancelsThatBoxAndNothingElse) {
    ShippedDialogWorld world;
    Application& app = world.app();
    // Set by hand, since this world runs no loading.
    app.loadingFinished = true;
    Answers answers;
    YMessageBox box;
    box.setTexts("DISMISS", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    app.getDialogManager().enqueue(&box, &app, &answers, 5);
    // Frames of zero and 100 ms let the queued box come up. The ASSERT checks that it is the box
    // on show before the back key is sent.
    for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) world.frame(ms);
    ASSERT_EQ(app.getDialogManager().currentDialog(), &box);

    app.onBack();
    // Frames for the box to go away, so that its delegate hears the close.
    for (double ms : {0.0, 50.0, 50.0, 50.0, 0.0, 0.0}) world.frame(ms);
    EXPECT_EQ(answers.results, std::vector<int>{YMessageBox::kCancel});
    // The back key went to the box alone and did not also reach the main menu, which would
    // otherwise ask whether to leave.
    EXPECT_FALSE(app.exitBoxShown);
    EXPECT_TRUE(queuedBoxes(app).empty());
}

// --- Focus ---

namespace {

// Hears the close and return announcements, keeping each name and sender. The inside hook runs
// from within the handler, which lets a test act during an announcement.
class FocusEvents : public EventListener {
public:
    FocusEvents() {
        EventManager::instance()->addListener(event_application_close, this);
        EventManager::instance()->addListener(event_application_return, this);
    }
    ~FocusEvents() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        names.push_back(event->name);
        senders.push_back(event->sender);
        if (inside) inside(event->name);
        return false;
    }
    std::vector<std::string> names;
    std::vector<void*> senders;
    std::function<void(const std::string&)> inside;
};

}  // namespace

TEST(ApplicationFocus, ALossPausesTheScreenSavesTheSettingsAndAnnouncesItEachTime) {
    InputWorld world;
    Application& app = world.app;
    FocusEvents events;
    // A fixed clock value, so the saved session end can be found word for word:
    // "social_net_session_end 1700000123".
    app.now = 1700000123;
    // Set beforehand so that the loss is seen clearing it.
    app.activationCounted = true;
    app.getChangeWidgetController().preloadLayout("Other");
    ASSERT_FALSE(app.getChangeWidgetController().preloadQueue.empty());

    // A second loss with no regain in between still pauses, announces, empties the preload queue
    // and saves. No guard skips the repeat.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        world.screenLog.clear();
        app.onFocusLost();
        EXPECT_EQ(world.screenLog, Log{"Home pause"});
        // One close per loss: after run 2 there are exactly 2 names.
        EXPECT_EQ(events.names.size(), static_cast<size_t>(run));
        EXPECT_EQ(events.names.back(), event_application_close);
        EXPECT_EQ(events.senders.back(), static_cast<void*>(&app));
        EXPECT_EQ(app.focusState, 0);
        EXPECT_FALSE(app.activationCounted);
        EXPECT_TRUE(app.getChangeWidgetController().preloadQueue.empty());
        EXPECT_NE(world.savedSettings().find("social_net_session_end 1700000123\n"), std::string::npos);
    }
}

// A listener that changes the focus again from inside a handler is ignored:
// each handler runs once and announces itself once.
TEST(ApplicationFocus, AFocusChangeRaisedFromInsideAHandlerIsIgnored) {
    InputWorld world;
    Application& app = world.app;
    FocusEvents events;
    // Each announcement loses and regains the focus again from within its own handler.
    events.inside = [&app](const std::string&) {
        app.onFocusLost();
        app.onFocusGained();
    };
    app.onFocusLost();
    // The nested loss and gain add nothing, so one close stands alone.
    EXPECT_EQ(events.names, std::vector<std::string>{event_application_close});
    app.onFocusGained();
    EXPECT_EQ(events.names, (std::vector<std::string>{event_application_close, event_application_return}));
    EXPECT_EQ(world.screenLog, (Log{"Home pause", "Home resume"}));
    EXPECT_EQ(app.focusState, 0);
}

TEST(ApplicationFocus, ARegainResumesCountsOnceAndAnnouncesItselfOnlyAfterTheFirstFullFrame) {
    for (bool firstFrame : {true, false}) {
        SCOPED_TRACE(firstFrame ? "before the first full frame" : "after it");
        InputWorld world;
        Application& app = world.app;
        FocusEvents events;
        // The first-frame flag is forced in both directions to show that it alone decides whether
        // the return is announced.
        app.firstRunFrame = firstFrame;
        // The type stored in the settings becomes app.lostFocusType on the regain, 3 here.
        app.getConfig()->setUInt(ConfigKey::lost_focus_type, 3);
        const uint32_t sessions = app.getConfig()->getUInt(ConfigKey::social_net_session_number);

        // Two regains with no loss before them: each one resumes Home, but neither counts a
        // session.
        app.onFocusGained();
        app.onFocusGained();
        EXPECT_EQ(events.names.size(), firstFrame ? 0u : 2u);
        EXPECT_EQ(world.screenLog, (Log{"Home resume", "Home resume"}));
        EXPECT_TRUE(app.returnedFromBackground);
        EXPECT_EQ(app.lostFocusType, 3u);
        EXPECT_EQ(app.getConfig()->getUInt(ConfigKey::social_net_session_number), sessions)
            << "start-up counted this activation; a return without a loss is no new one";

        // After a real loss, the first regain counts one session and the second adds none:
        // sessions + 1.
        app.onFocusLost();
        app.onFocusGained();
        app.onFocusGained();
        EXPECT_EQ(app.getConfig()->getUInt(ConfigKey::social_net_session_number), sessions + 1);
    }
}

TEST(ApplicationFocus, ALossEmptiesTheParticleCacheButInstancesLiveOn) {
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment{std::string(PK_TESTS_DIR) + "/ui/fixtures", "full"};
    // Starts from an empty cache whatever earlier tests loaded.
    ParticleSystem::clearCache();
    ParticleBatchedAPI renderer;
    const std::string path = environment.application.imagePath("particles/oneshot.xml");
    auto instance = ParticleSystem::load(path, renderer);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(ParticleSystem::cacheSize(), 1u);
    environment.application.onFocusLost();
    EXPECT_EQ(ParticleSystem::cacheSize(), 0u);
    EXPECT_EQ(instance->emitters.size(), 1u) << "instances live on";
    // The cache was emptied, so this load reads the file again; the device counts 2 reads of the
    // path.
    ParticleSystem::load(path, renderer);
    EXPECT_EQ(environment.device().reads[path], 2);
    // Leaves the cache empty for later tests.
    ParticleSystem::clearCache();
}

namespace {

// The application's own timer callback is counted here as the reward request.
class RewardCounting : public Application {
public:
    void onTimer(double&) override { ++rewardRequests; }
    int rewardRequests = 0;
};

class Later : public TimerListener {
public:
    void onTimer(double&) override {}
};

}  // namespace

// Each return asks for the reward at the next frame, once; a reward timer
// still waiting is not joined by a second one.
TEST(ApplicationFocus, ARegainAsksForTheRewardOnceAndNotWhileItsTimerWaits) {
    ScriptableDevice::Install device;
    RewardCounting app;
    app.setDataFolder("/save");
    app.initConfig();
    app.loadingFinished = true;
    // A variable, since update takes the elapsed time by reference.
    double frame = 16.0;

    // Two regains before one frame give one request; the second frame adds none.
    app.onFocusGained();
    app.onFocusGained();
    app.update(frame);
    app.update(frame);
    EXPECT_EQ(app.rewardRequests, 1);

    // The application is scheduled as its own timer with 100 s to wait. A regain then sees the
    // timer waiting and adds no request.
    app.getScheduler().schedule(&app, 100.0f, 0);
    app.onFocusGained();
    app.update(frame);
    EXPECT_EQ(app.rewardRequests, 1) << "the waiting timer keeps its 100 s";
    EXPECT_TRUE(app.getScheduler().isScheduled(&app));
    // Cancelled so the timer does not outlive the application on the stack.
    app.getScheduler().cancel(&app);
}
