// The application's screen switcher over the screens of
// fixtures/switcher (a main menu M, screens A and B, an intermediate I, ...),
// stepped frame by frame: the back stack, queued requests for one screen,
// the order of the lifecycle calls and notices in the frame of a "none"
// change, the transitions' alphas as the recording backend sees them drawn,
// preloading in time slices on an injected clock, switchNow, the
// application's screen commands and pending layout files, purges held off
// while a change runs, and requests from a second thread.

#include "ui/ChangeWidgetController.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "animation/AnimationController.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "kit/ScopedRecordingBackend.h"
#include "utils/ofUtils.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LayoutManager.h"
#include "ui/LayoutSwitchAnimation.h"
#include "utils/XmlHelpers.h"

namespace {

const std::string kRoot = std::string(PK_TESTS_DIR) + "/ui/fixtures/switcher";

using Log = std::vector<std::string>;
Log* g_log = nullptr;
bool g_logUpdates = false;

void note(const std::string& line) {
    if (g_log) g_log->push_back(line);
}

// The kit's clock, moved by the test and by the slow widgets' loading.
uint32_t g_now = 0;
uint32_t fakeNow() { return g_now; }

class SwitchLogScreen : public Layout {
public:
    void enter() override {
        note(getName() + " enter");
        Layout::enter();
    }
    void didAppear() override {
        note(getName() + " didAppear");
        Layout::didAppear();
    }
    void willDisappear() override {
        note(getName() + " willDisappear");
        Layout::willDisappear();
    }
    void leave() override {
        note(getName() + " leave");
        Layout::leave();
    }
    void update(double& elapsedMs) override {
        if (g_logUpdates) note(getName() + " update " + std::to_string(static_cast<int>(elapsedMs)));
        Layout::update(elapsedMs);
    }
};
const FactoryRegistration s_logScreenKey("SwitchLogScreen", &createFactoryObject<SwitchLogScreen>);

// A widget whose pictures take "cost" milliseconds of the kit's clock to load.
class SlowWidget : public Widget {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override {
        Widget::loadFromXml(basePath, element);
        m_cost = static_cast<uint32_t>(xmlGetInt(element, "cost", 0));
    }
    void loadResources(bool async) override {
        g_now += m_cost;
        note(getName() + (async ? " load async" : " load"));
    }

private:
    uint32_t m_cost = 0;
};
const FactoryRegistration s_slowKey("SlowWidget", &createFactoryObject<SlowWidget>);

// Notes the switcher's and the application's change events.
class ChangeListener : public EventListener {
public:
    ChangeListener() {
        for (const char* name : {event_layout_will_change, event_layout_did_change, event_widget_did_change})
            EventManager::instance()->addListener(name, this);
    }
    ~ChangeListener() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        std::string what = event->name;
        if (Layout* screen = event->parameter.asObject<Layout>()) what += " " + screen->getName();
        if (const std::string* text = event->parameter.asText()) what += " \"" + *text + "\"";
        if (event->parameter.kind() == EventParameter::Kind::None) what += " nothing";
        note(what);
        senders.push_back(event->sender);
        return false;
    }
    std::vector<void*> senders;
};

class SwitcherTest : public testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        g_logUpdates = false;
        g_now = 0;
        ofSetTimeSource(&fakeNow);
        app().loadLayouts();
    }
    void TearDown() override {
        ofSetTimeSource(nullptr);
        g_log = nullptr;
    }

    Application& app() { return environment.application; }
    ChangeWidgetController& switcher() { return app().getChangeWidgetController(); }
    Layout* screen(const std::string& name) { return app().getLayoutManager()->getLayout(name); }
    void frame(double ms) {
        double elapsed = ms;
        switcher().update(elapsed);
    }
    // Frames of 16 ms until the switcher has nothing left to do.
    void settle() {
        for (int i = 0; i < 200 && (switcher().getState() != 0 || switcher().hasRequests()); ++i) frame(16);
    }
    void go(const std::string& name, const std::string& transition = std::string()) {
        app().changeLayout(name, transition);
        settle();
    }
    std::vector<std::string> stack() {
        return std::vector<std::string>(switcher().backStack.begin(), switcher().backStack.end());
    }
    Log taken() {
        Log lines;
        lines.swap(log);
        return lines;
    }

    Log log;
    LayoutEnvironment environment{kRoot};
};

using Names = std::vector<std::string>;

TEST_F(SwitcherTest, TheBackStackKeepsRealScreensAndBackReturnsToTheOneBelow) {
    struct Case {
        const char* what;
        // "back", a name, "pop:<names>" (back_to_layout) or "mark:<name>"
        // (an intermediate message for the screen).
        std::vector<const char*> steps;
        const char* current;
        Names stack;
    };
    const Case cases[] = {
        {"A, B, back", {"M", "A", "B", "back"}, "A", {"M", "A"}},
        {"intermediate by its file", {"M", "A", "I", "B"}, "B", {"M", "A", "B"}},
        {"back skips the intermediate", {"M", "A", "I", "B", "back"}, "A", {"M", "A"}},
        {"back from the intermediate itself", {"M", "A", "I", "back"}, "A", {"M", "A"}},
        {"intermediate by a message", {"M", "A", "mark:J", "J", "B", "back"}, "A", {"M", "A"}},
        {"popBackTo M", {"M", "A", "B", "pop:M"}, "M", {"M"}},
        {"popBackTo the first of several", {"M", "A", "B", "pop:X;A, M"}, "A", {"M", "A"}},
        {"back with an empty stack", {"M", "back", "back"}, "M", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switcher().reset();
        for (const char* step : c.steps) {
            const std::string text = step;
            if (text.rfind("mark:", 0) == 0) {
                app().messageQueue.addMessage("intermediate_" + text.substr(5), "1");
                continue;
            }
            if (text.rfind("pop:", 0) == 0)
                app().handleCommand("back_to_layout", {text.substr(4)});
            else
                app().changeLayout(text);
            settle();
        }
        EXPECT_EQ(switcher().getCurrentName(), c.current);
        EXPECT_EQ(stack(), c.stack);
    }
    // The intermediate mark of J was taken when J was left.
    EXPECT_FALSE(app().messageQueue.hasMessage("intermediate_J"));
}

TEST_F(SwitcherTest, BackWithAnEmptyStackAndASecondRequestForOneScreenReenterIt) {
    go("M");
    switcher().backStack.clear();
    taken();
    app().changeLayout("back");
    frame(16);
    EXPECT_EQ(taken(), (Log{"M willDisappear", "M leave", "M enter", "M didAppear"}));
    EXPECT_EQ(switcher().getCurrentName(), "M");

    // Both requests are queued before the first is taken.
    switcher().requestChange("A", "");
    switcher().requestChange("A", "");
    frame(16);
    EXPECT_EQ(switcher().getCurrentName(), "A");
    taken();
    frame(16);
    EXPECT_EQ(taken(), (Log{"A willDisappear", "A leave", "A enter", "A didAppear"}));
    EXPECT_FALSE(switcher().hasRequests());
    EXPECT_EQ(stack(), (Names{"A"}));
}

TEST_F(SwitcherTest, ANoneChangeHappensWhollyInTheFrameItIsFound) {
    go("M");
    ChangeListener listener;
    g_logUpdates = true;
    taken();
    app().changeLayout("A", "none");
    EXPECT_TRUE(app().layoutChangeQueued());
    frame(16);
    EXPECT_EQ(taken(), (Log{"M willDisappear", "A enter", "event_layout_will_change A", "A update 0",
                            "A didAppear", "M leave", "event_layout_did_change A",
                            "event_widget_did_change \"A\""}));
    EXPECT_FALSE(app().layoutChangeQueued());
    EXPECT_FALSE(app().layoutTransitionRunning());
    EXPECT_EQ(app().currentLayout(), screen("A"));
    EXPECT_EQ(getCommandHandlers()["cur_layout"], static_cast<CommandHandler*>(screen("A")));
    // The old screen is released; the registry keeps it until a purge.
    EXPECT_EQ(app().getLayoutManager()->count("M"), 0);
    EXPECT_EQ(app().getLayoutManager()->count("A"), 1);
    ASSERT_EQ(listener.senders.size(), 3u);
    EXPECT_EQ(listener.senders[0], &app());
    EXPECT_EQ(listener.senders[1], &app());
    EXPECT_EQ(listener.senders[2], &switcher());

    // The next frame only updates the current screen.
    frame(16);
    EXPECT_EQ(taken(), (Log{"A update 16"}));
}

// What the recording backend is told for each screen's full-screen quad:
// the alpha of the colour set before it, in drawing order.
std::vector<std::string> drawnAlphas(ChangeWidgetController& switcher, RecordingGraphicsBackend& backend) {
    backend.clearCommands();
    switcher.draw();
    std::vector<std::string> alphas;
    std::string colour;
    for (const GraphicsCommand& command : backend.commands()) {
        if (command.kind == GraphicsCommandKind::Color) colour = describe(command);
        if (command.kind == GraphicsCommandKind::Quad) alphas.push_back(colour);
    }
    return alphas;
}

TEST_F(SwitcherTest, TransitionsWriteBothScreensAlphaAndLeaveThemOpaque) {
    ScopedRecordingBackend backend;
    const std::string red = "color 1 0 0 ";
    const std::string blue = "color 0 0 1 ";
    struct Frame {
        double ms;
        std::vector<std::string> drawn;  // old screen first, then the new one
    };
    struct Case {
        const char* key;
        std::vector<Frame> frames;  // the first is the frame that finds the request
    };
    const Case cases[] = {
        {"crossfade",
         {{0, {red + "1", blue + "0"}},
          {250, {red + "1", blue + "0.498039"}},
          {249, {red + "1", blue + "0.996078"}},
          {1, {blue + "1"}}}},
        {"crossfade2",
         {{0, {red + "1", blue + "0"}},
          {250, {red + "0.498039", blue + "0.498039"}},
          {250, {blue + "1"}}}},
        {"crossfade_planet", {{0, {red + "1", blue + "0"}}, {50, {red + "0.498039", blue + "0.498039"}}, {50, {blue + "1"}}}},
        {"none", {{0, {blue + "1"}}}},
        {"no_such_transition", {{0, {blue + "1"}}}},
        {"Layout", {{0, {blue + "1"}}}},  // a factory key, but not a transition
        {"", {{0, {blue + "1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        switcher().switchNow("M");
        app().changeLayout("A", c.key);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            frame(c.frames[i].ms);
            EXPECT_EQ(drawnAlphas(switcher(), *backend), c.frames[i].drawn);
        }
        EXPECT_EQ(switcher().getState(), 0);
        EXPECT_FALSE(app().layoutTransitionRunning());
        EXPECT_EQ(screen("A")->getAlpha(), 1.0f);
        EXPECT_EQ(app().getLayoutManager()->getLayout("M"), nullptr);
        Layout* m = app().getLayoutManager()->acquireLayout("M");
        EXPECT_EQ(m->getAlpha(), 1.0f) << "a screen faded out is opaque when shown again";
        app().getLayoutManager()->releaseLayout("M");
    }
}

TEST_F(SwitcherTest, TheInputGateIsClosedWhileAChangeIsQueuedOrItsTransitionRuns) {
    go("M");
    EXPECT_FALSE(app().layoutChangeQueued());
    app().changeLayout("A", "crossfade");
    EXPECT_TRUE(app().layoutChangeQueued());
    EXPECT_FALSE(app().layoutTransitionRunning());
    frame(0);
    EXPECT_FALSE(app().layoutChangeQueued());
    EXPECT_TRUE(app().layoutTransitionRunning());
    frame(499);
    EXPECT_TRUE(app().layoutTransitionRunning());
    frame(1);
    EXPECT_FALSE(app().layoutTransitionRunning());
}

TEST_F(SwitcherTest, ThePlanetFadeStartsTheSceneOfGroupsOnly) {
    for (const char* target : {"Groups", "NotGroups"}) {
        SCOPED_TRACE(target);
        switcher().switchNow("M");
        app().changeLayout(target, "crossfade_planet");
        frame(0);
        auto* scene = dynamic_cast<AnimationController*>(screen(target)->findChild("show_scene", true));
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->isPlaying(), std::string(target) == "Groups");
        settle();
    }
    // The hook is armed again after each run of one transition object.
    switcher().switchNow("Groups");
    LayoutSwitchAnimationCrossFadePlanet fade;
    fade.newLayout = WidgetHandle<Widget>(screen("Groups"));
    for (int run = 0; run < 2; ++run) {
        auto* scene = dynamic_cast<AnimationController*>(screen("Groups")->findChild("show_scene", true));
        ASSERT_NE(scene, nullptr);
        scene->stop();
        fade.reset();
        double ms = 0;
        fade.update(ms);
        EXPECT_TRUE(scene->isPlaying()) << run;
        ms = 100;
        fade.update(ms);
        EXPECT_FALSE(fade.hookDone);
    }
}

TEST_F(SwitcherTest, PreloadingRunsInSlicesAndNeverCutsAStepShort) {
    go("M");
    ASSERT_NE(switcher().preloadLayout("Big"), nullptr);
    // Each slow widget costs 2 ms: steps start at 0, 2 and 4 ms of a frame.
    std::vector<int> perFrame;
    for (int i = 0; i < 10 && !switcher().preloadQueue.empty(); ++i) {
        taken();
        frame(16);
        int loaded = 0;
        for (const std::string& line : log) loaded += line.find(" load async") != std::string::npos ? 1 : 0;
        perFrame.push_back(loaded);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{3, 3, 3, 1}));

    // A step of 7 ms runs whole, one a frame.
    g_now = 0;
    switcher().cancelPreload();
    Widget* big = screen("Big");
    int frames = 0;
    for (Widget* child : big->getChildren()) {
        child->leave();  // pictures to load again
        TiXmlElement element("SlowWidget");
        element.SetAttribute("cost", 7);
        child->loadFromXml("", &element);
    }
    big->leave();
    switcher().preloadQueue.push_back(WidgetHandle<Widget>(big));
    while (!switcher().preloadQueue.empty() && frames < 20) {
        const uint32_t before = g_now;
        taken();
        frame(16);
        ++frames;
        EXPECT_EQ(g_now - before, 7u) << frames;
    }
    EXPECT_EQ(frames, 10);
}

TEST_F(SwitcherTest, TheSwitchFinishesTheTargetsPreloadAtOnce) {
    go("M");
    app().changeLayout("Big");
    EXPECT_EQ(switcher().preloadQueue.size(), 1u) << "the request starts its preload at once";
    taken();
    frame(16);
    const Log lines = taken();
    const auto entered = std::find(lines.begin(), lines.end(), "Big enter");
    ASSERT_NE(entered, lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), entered,
                            [](const std::string& line) { return line.find(" load") != std::string::npos; }),
              10)
        << "every widget is loaded before the screen is entered";
    EXPECT_EQ(switcher().getCurrentName(), "Big");
}

TEST_F(SwitcherTest, ARequestDuringATransitionPreloadsAtOnceAndSwitchesOnceIdle) {
    go("M");
    app().changeLayout("A", "crossfade");
    frame(0);
    app().changeLayout("Big");
    EXPECT_EQ(app().getLayoutManager()->count("Big"), 1) << "held at once";
    taken();
    frame(250);
    int preloaded = 0;
    for (const std::string& line : taken()) preloaded += line.find(" load async") != std::string::npos ? 1 : 0;
    EXPECT_GT(preloaded, 0);
    EXPECT_EQ(switcher().getCurrentName(), "A");
    frame(250);  // the fade ends; the machine is idle again at the end of the frame
    EXPECT_EQ(switcher().getCurrentName(), "A");
    EXPECT_EQ(switcher().getState(), 0);
    frame(16);
    EXPECT_EQ(switcher().getCurrentName(), "Big");
    EXPECT_EQ(stack(), (Names{"M", "A", "Big"}));
}

TEST_F(SwitcherTest, AShownScreenPreloadsTheScreensItNames) {
    go("M");
    go("P");
    // "M" is the screen just left, so only B is held for preloading.
    EXPECT_EQ(app().getLayoutManager()->count("B"), 1);
    EXPECT_EQ(app().getLayoutManager()->count("M"), 0);
    EXPECT_TRUE(switcher().preloadQueue.empty());
    EXPECT_TRUE(screen("B")->isXmlLoaded());
}

TEST_F(SwitcherTest, SwitchNowShowsAtOnceWithoutTransitionOrNotices) {
    go("M");
    go("A");
    ChangeListener listener;
    app().changeLayout("B", "crossfade");
    taken();
    switcher().switchNow("I");
    EXPECT_EQ(taken(), (Log{"A willDisappear", "A leave", "I enter", "I didAppear"}));
    EXPECT_EQ(switcher().getCurrentName(), "I");
    EXPECT_FALSE(app().layoutChangeQueued());
    EXPECT_EQ(stack(), (Names{"M", "A"}));
    frame(16);
    EXPECT_EQ(switcher().getCurrentName(), "I");
    EXPECT_TRUE(listener.senders.empty());

    // Cut into a running fade: both screens end opaque, the one being left
    // is let go.
    app().changeLayout("B", "crossfade2");
    frame(0);
    frame(100);
    ASSERT_TRUE(app().layoutTransitionRunning());
    switcher().switchNow("M");
    EXPECT_FALSE(app().layoutTransitionRunning());
    EXPECT_EQ(switcher().getPreviousName(), "");
    EXPECT_EQ(app().getLayoutManager()->count("I"), 0);
    EXPECT_EQ(app().getLayoutManager()->count("B"), 0);
    for (const char* name : {"I", "B"}) {
        Layout* left = app().getLayoutManager()->acquireLayout(name);
        EXPECT_EQ(left->getAlpha(), 1.0f) << name;
        app().getLayoutManager()->releaseLayout(name);
    }
    // Empty and back names do nothing.
    switcher().switchNow("");
    switcher().switchNow(ChangeWidgetController::kBack);
    EXPECT_EQ(switcher().getCurrentName(), "M");
}

TEST_F(SwitcherTest, TheApplicationsScreenCommands) {
    go("M");
    go("A");
    go("B");
    struct Case {
        const char* command;
        std::vector<std::string> params;
        bool result;
        std::vector<std::pair<std::string, std::string>> queued;
        Names stack;
    };
    const Case cases[] = {
        {"layout", {"I", "crossfade"}, true, {{"I", "crossfade"}}, {"M", "A", "B"}},
        {"layout", {"A"}, true, {{"A", ""}}, {"M", "A", "B"}},
        {"layout", {}, false, {}, {"M", "A", "B"}},
        {"layout", {"back", "crossfade2"}, true, {{"CWC_BACK", "crossfade2"}}, {"M", "A", "B"}},
        {"layout", {"Nobody"}, true, {}, {"M", "A", "B"}},
        {"layout", {"B"}, true, {}, {"M", "A", "B"}},  // the current screen
        {"back_to_layout", {" Nobody ; A,"}, false, {{"A", ""}}, {"M"}},
        {"back_to_layout", {"M", "crossfade"}, false, {{"M", "crossfade"}}, {}},
        {"back_to_layout", {}, false, {}, {"M", "A", "B"}},
        {"layout_pop_to", {"M;Nobody"}, false, {}, {"M"}},
        {"layout_pop_to", {""}, false, {}, {"M", "A", "B"}},
        {"preload", {"J"}, false, {}, {"M", "A", "B"}},
        {"no_such_command", {"A"}, false, {}, {"M", "A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.params.empty() ? "" : c.params[0]));
        switcher().backStack = {"M", "A", "B"};
        EXPECT_EQ(app().handleCommand(c.command, c.params), c.result);
        EXPECT_EQ(switcher().pendingRequests(), c.queued);
        EXPECT_EQ(stack(), c.stack);
        switcher().switchNow("B");  // forgets the requests
    }
    // The application answers commands that name no handler.
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("layout", {"A"}, "")));
    EXPECT_EQ(switcher().pendingRequests().size(), 1u);
    // "preload" held J and queued it.
    EXPECT_EQ(app().getLayoutManager()->count("J"), 1);

    // "back" is ignored while the switcher keeps no back stack.
    switcher().switchNow("B");
    switcher().backEnabled = false;
    EXPECT_TRUE(app().handleCommand("layout", {"back"}));
    EXPECT_FALSE(app().layoutChangeQueued());
    // A back request made all the same changes nothing.
    switcher().requestChange(ChangeWidgetController::kBack, "");
    settle();
    EXPECT_EQ(switcher().getCurrentName(), "B");
}

TEST_F(SwitcherTest, APendingLayoutFileIsGivenToItsScreenOnce) {
    go("M");
    app().pendingLayoutFiles["A"] = "green.xml";
    go("A");
    EXPECT_TRUE(app().pendingLayoutFiles.empty());
    EXPECT_EQ(screen("A")->getXmlFile(), "green.xml");
    EXPECT_EQ(environment.reads("green.xml"), 1);
    go("M");
    go("A");
    EXPECT_EQ(environment.reads("green.xml"), 1) << "read from its file only the first time";
    // An empty entry is only forgotten.
    app().pendingLayoutFiles["B"] = "";
    go("B");
    EXPECT_EQ(screen("B")->getXmlFile(), "green.xml");
    EXPECT_TRUE(app().pendingLayoutFiles.empty());
}

TEST_F(SwitcherTest, ScreensArePurgedOnlyWhileTheSwitcherIsIdle) {
    go("M");
    go("B");  // M is released and kept at count 0
    app().changeLayout("A", "crossfade");
    frame(0);
    ASSERT_TRUE(app().layoutTransitionRunning());
    EXPECT_FALSE(app().purgeAllLayoutsExcept(nullptr));
    EXPECT_FALSE(app().purgeUnusedLayouts());
    EXPECT_NE(screen("A"), nullptr);
    EXPECT_NE(screen("B"), nullptr);
    frame(500);
    EXPECT_EQ(app().getLayoutManager()->count("M"), 0);
    EXPECT_TRUE(app().purgeUnusedLayouts());
    EXPECT_EQ(app().getLayoutManager()->count("M"), -1);
    EXPECT_EQ(app().getLayoutManager()->count("B"), -1);

    // Something left to preload also holds a purge back.
    switcher().preloadLayout("Big");
    EXPECT_FALSE(app().purgeAllLayoutsExcept(screen("A")));
    switcher().cancelPreload();
    EXPECT_TRUE(app().purgeAllLayoutsExcept(screen("A")));
    EXPECT_EQ(app().getLayoutManager()->count("Big"), -1);
}

// A delegate of bare widgets that notes any call made off the main thread.
class ThreadCheckingDelegate : public ChangeWidgetControllerDelegate {
public:
    ThreadCheckingDelegate() : m_main(std::this_thread::get_id()) {
        for (const char* name : {"A", "B"}) m_screens[name] = std::make_unique<Widget>(name);
    }
    void layoutChangeStarted(ChangeWidgetController*, const std::string&) override { check(); }
    void layoutChangeFinished(ChangeWidgetController*, const std::string&) override {
        check();
        ++changes;
    }
    Widget* getLayout(ChangeWidgetController*, const std::string& name) override {
        check();
        auto it = m_held.find(name);
        return it != m_held.end() && it->second > 0 ? m_screens[name].get() : nullptr;
    }
    Widget* acquireLayout(ChangeWidgetController*, const std::string& name) override {
        check();
        auto it = m_screens.find(name);
        if (it == m_screens.end()) return nullptr;
        ++m_held[name];
        return it->second.get();
    }
    void releaseLayout(ChangeWidgetController*, const std::string& name) override {
        check();
        --m_held[name];
    }

    std::atomic<int> offMainThread{0};
    int changes = 0;

private:
    void check() {
        if (std::this_thread::get_id() != m_main) ++offMainThread;
    }
    std::thread::id m_main;
    std::map<std::string, std::unique_ptr<Widget>> m_screens;
    std::map<std::string, int> m_held;
};

TEST(SwitcherThreads, RequestsFromAnotherThreadReachTheDelegateOnTheMainThreadOnly) {
    ThreadCheckingDelegate delegate;
    ChangeWidgetController switcher;
    switcher.delegate = &delegate;
    switcher.postChangeEvent = false;
    std::atomic<bool> done{false};
    constexpr int kRequests = 2000;
    std::thread loader([&] {
        for (int i = 0; i < kRequests; ++i) switcher.requestChange(i % 2 ? "B" : (i % 7 ? "A" : "Nobody"), "none");
        done = true;
    });
    while (!done) {
        double ms = 1;
        switcher.update(ms);
    }
    loader.join();
    for (int i = 0; i < 2 * kRequests && switcher.hasRequests(); ++i) {
        double ms = 1;
        switcher.update(ms);
    }
    EXPECT_EQ(delegate.offMainThread.load(), 0);
    EXPECT_FALSE(switcher.hasRequests());
    // A request for the screen current when it is taken is dropped, so the
    // last of a burst need not win; a later one for the other screen does.
    const std::string current = switcher.getCurrentName();
    ASSERT_TRUE(current == "A" || current == "B") << current;
    const std::string other = current == "A" ? "B" : "A";
    std::thread([&] { switcher.requestChange(other, "none"); }).join();
    EXPECT_TRUE(switcher.hasRequests()) << "queued, not yet held";
    double ms = 1;
    switcher.update(ms);
    EXPECT_EQ(switcher.getCurrentName(), other);
    EXPECT_GT(delegate.changes, 0);
    // Each screen is held at most once by the switcher.
    EXPECT_LE(switcher.getHeldLayouts().size(), 2u);
}

TEST(SwitcherThreads, WithoutADelegateChangesOnlyMoveNames) {
    ChangeWidgetController switcher;
    switcher.requestChange("A", "crossfade");
    EXPECT_FALSE(switcher.hasRequests()) << "nothing can be held, so the request is dropped";
    switcher.switchNow("A");
    EXPECT_EQ(switcher.getCurrentName(), "A");
    EXPECT_EQ(switcher.preloadLayout("B"), nullptr);
    double ms = 16;
    switcher.update(ms);
    switcher.draw();
    EXPECT_EQ(switcher.getState(), 0);
}

TEST(ShippedScreens, EachShippedScreenIsReachedThroughACrossfade) {
    LayoutEnvironment environment(PK_DATA_DIR);
    Application& app = environment.application;
    app.loadLayouts();
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(app.aspectPath("layouts.xml")));
    int screens = 0;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Layout"); entry;
         entry = entry->NextSiblingElement("Layout")) {
        const std::string name = entry->Attribute("name");
        SCOPED_TRACE(name);
        // A screen shown without what it needs may send the player on (the
        // reaction screen without a reaction goes back to the groups); that
        // change ends before the next screen is asked for.
        for (int i = 0; i < 20 && (app.layoutChangeQueued() || app.layoutTransitionRunning()); ++i) {
            double elapsed = 250.0;
            app.getChangeWidgetController().update(elapsed);
        }
        app.changeLayout(name, "crossfade");
        for (double ms : {0.0, 250.0, 250.0}) {
            double elapsed = ms;
            app.getChangeWidgetController().update(elapsed);
        }
        EXPECT_EQ(app.currentLayoutName(), name);
        ASSERT_NE(app.currentLayout(), nullptr);
        EXPECT_EQ(app.currentLayout()->getAlpha(), 1.0f);
        EXPECT_EQ(app.getChangeWidgetController().backStack.back(), name);
        ++screens;
    }
    EXPECT_GE(screens, 1);
    app.getChangeWidgetController().switchNow("MainMenu");
    app.getChangeWidgetController().switchNow("nothing");  // leaves the last screen
}

}  // namespace
