// The screen switcher over the screens of fixtures/switcher (a main menu M,
// screens A and B, an intermediate I, ...), hosted by the widget tree's test
// services and stepped frame by frame: the back stack, queued requests for
// one screen, the order of the lifecycle calls, delegate calls and notices in
// the frame of a "none" change, the transitions' alphas as the recording
// backend sees them drawn, the cut to the design area, preloading in time
// slices on an injected clock, switchNow, and requests from a second thread.

#include "ui/ChangeWidgetController.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "animation/AnimationController.h"
#include "kit/DrawnRects.h"
#include "core/EventManager.h"
#include "kit/CapturedStdout.h"
#include "core/FactoryRegistry.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "utils/ofUtils.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LayoutManager.h"
#include "ui/LayoutSwitchAnimation.h"
#include "ui/TreeServices.h"
#include "utils/StringUtils.h"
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

// Notes the change events.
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

// The host as the switcher's delegate, noting when it is told a change
// starts and finishes.
class NotingDelegate : public ChangeWidgetControllerDelegate {
public:
    explicit NotingDelegate(ChangeWidgetControllerDelegate& host) : m_host(host) {}
    void layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) override {
        note("started " + name);
        m_host.layoutChangeStarted(controller, name);
    }
    void layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) override {
        note("finished " + name);
        m_host.layoutChangeFinished(controller, name);
    }
    Widget* getLayout(ChangeWidgetController* controller, const std::string& name) override {
        return m_host.getLayout(controller, name);
    }
    Widget* acquireLayout(ChangeWidgetController* controller, const std::string& name) override {
        return m_host.acquireLayout(controller, name);
    }
    void releaseLayout(ChangeWidgetController* controller, const std::string& name) override {
        m_host.releaseLayout(controller, name);
    }

private:
    ChangeWidgetControllerDelegate& m_host;
};

class SwitcherTest : public testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        g_logUpdates = false;
        g_now = 0;
        ofSetTimeSource(&fakeNow);
        host().loadLayouts();
    }
    void TearDown() override {
        ofSetTimeSource(nullptr);
        g_log = nullptr;
    }

    TreeServices& host() { return environment.services; }
    ChangeWidgetController& switcher() { return host().switcher; }
    LayoutManager& screens() { return *host().layouts; }
    Layout* screen(const std::string& name) { return screens().getLayout(name); }
    void frame(double ms) {
        double elapsed = ms;
        switcher().update(elapsed);
    }
    // Frames of 16 ms until the switcher has nothing left to do.
    void settle() {
        for (int i = 0; i < 200 && (switcher().getState() != 0 || switcher().hasRequests()); ++i) frame(16);
    }
    void go(const std::string& name, const std::string& transition = std::string()) {
        host().changeLayout(name, transition);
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
        // "back", a name, "pop:<names>" (popBackTo, names split at ";" and
        // ",") or "mark:<name>" (an intermediate message for the screen).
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
                host().messageQueue.addMessage("intermediate_" + text.substr(5), "1");
                continue;
            }
            if (text.rfind("pop:", 0) == 0) {
                std::vector<std::string> names;
                splitString(names, text.substr(4), ";,", true);
                switcher().popBackTo("", names);
            } else {
                host().changeLayout(text);
            }
            settle();
        }
        EXPECT_EQ(switcher().getCurrentName(), c.current);
        EXPECT_EQ(stack(), c.stack);
    }
    // The intermediate mark of J was taken when J was left.
    EXPECT_FALSE(host().messageQueue.hasMessage("intermediate_J"));
}

TEST_F(SwitcherTest, BackWithAnEmptyStackAndASecondRequestForOneScreenReenterIt) {
    go("M");
    switcher().backStack.clear();
    taken();
    host().changeLayout("back");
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

TEST_F(SwitcherTest, ARequestForAScreenNobodyRegisteredIsDroppedWithItsName) {
    go("M");
    const std::string log = capturedStdout([&] { switcher().requestChange("NoSuchScreen", ""); });
    EXPECT_NE(log.find("\"NoSuchScreen\""), std::string::npos) << log;
    EXPECT_FALSE(switcher().hasRequests());
    EXPECT_EQ(switcher().getCurrentName(), "M");
}

TEST_F(SwitcherTest, ANoneChangeHappensWhollyInTheFrameItIsFound) {
    go("M");
    NotingDelegate delegate(host());
    switcher().delegate = &delegate;
    ChangeListener listener;
    g_logUpdates = true;
    taken();
    host().changeLayout("A", "none");
    EXPECT_TRUE(switcher().hasRequests());
    frame(16);
    EXPECT_EQ(taken(), (Log{"M willDisappear", "A enter", "started A", "A update 0", "A didAppear", "M leave",
                            "finished A", "event_widget_did_change \"A\""}));
    EXPECT_FALSE(switcher().hasRequests());
    EXPECT_FALSE(switcher().isTransitionRunning());
    EXPECT_EQ(host().currentLayout(), screen("A"));
    // The old screen is released; the registry keeps it until a purge.
    EXPECT_EQ(screens().count("M"), 0);
    EXPECT_EQ(screens().count("A"), 1);
    EXPECT_EQ(listener.senders, std::vector<void*>{&switcher()});

    // The next frame only updates the current screen.
    frame(16);
    EXPECT_EQ(taken(), (Log{"A update 16"}));
    switcher().delegate = &host();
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
        // Old screen first, then the new one; a screen at alpha 0 draws nothing.
        std::vector<std::string> drawn;
    };
    struct Case {
        const char* key;
        std::vector<Frame> frames;  // the first is the frame that finds the request
    };
    const Case cases[] = {
        {"crossfade",
         {{0, {red + "1"}},
          {250, {red + "1", blue + "0.498039"}},
          {249, {red + "1", blue + "0.996078"}},
          {1, {blue + "1"}}}},
        {"crossfade2",
         {{0, {red + "1"}},
          {250, {red + "0.498039", blue + "0.498039"}},
          {250, {blue + "1"}}}},
        {"crossfade_planet", {{0, {red + "1"}}, {50, {red + "0.498039", blue + "0.498039"}}, {50, {blue + "1"}}}},
        {"none", {{0, {blue + "1"}}}},
        {"no_such_transition", {{0, {blue + "1"}}}},
        {"Layout", {{0, {blue + "1"}}}},  // a factory key, but not a transition
        {"", {{0, {blue + "1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        switcher().switchNow("M");
        host().changeLayout("A", c.key);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            frame(c.frames[i].ms);
            EXPECT_EQ(drawnAlphas(switcher(), *backend), c.frames[i].drawn);
        }
        EXPECT_EQ(switcher().getState(), 0);
        EXPECT_FALSE(switcher().isTransitionRunning());
        EXPECT_EQ(screen("A")->getAlpha(), 1.0f);
        EXPECT_EQ(screens().getLayout("M"), nullptr);
        Layout* m = screens().acquireLayout("M");
        EXPECT_EQ(m->getAlpha(), 1.0f) << "a screen faded out is opaque when shown again";
        screens().releaseLayout("M");
    }
}

// A screen that draws past the design area (as a flash over the whole
// window does) is cut to it in every frame of every fade and at rest, so
// the letterbox bars of a wide window stay black; a backdrop that lifts the
// cut (clip="0") still reaches the window's edges.
TEST_F(SwitcherTest, ScreensAreCutToTheDesignAreaThroughEveryFadeAndAtRest) {
    ScopedRecordingBackend backend;
    ScreenScaler& scaler = ScreenScaler::instance();
    scaler.setWindowSize(1366, 768);
    const struct {
        const char* screen;
        drawn::Rect reach;  // window pixels; the recording backend has no window edge
    } cases[] = {
        {"Wide", {171, 0, 1195, 768}},
        {"Backdrop", {-229, -200, 1595, 968}},
    };
    const auto drawnReach = [&] {
        backend->clearCommands();
        ofPushMatrix();
        scaler.applyDrawTransform();
        switcher().draw();
        ofPopMatrix();
        drawn::Rect reach{1e9f, 1e9f, -1e9f, -1e9f};
        for (const drawn::Rect& r : drawn::drawnRects(backend->commands(), 768.0f))
            reach = {std::min(reach.x0, r.x0), std::min(reach.y0, r.y0), std::max(reach.x1, r.x1),
                     std::max(reach.y1, r.y1)};
        return reach;
    };
    for (const auto& c : cases)
        for (const char* key : {"crossfade", "crossfade2", "crossfade_planet", ""}) {
            SCOPED_TRACE(std::string(c.screen) + " with \"" + key + "\"");
            switcher().switchNow("M");
            host().changeLayout(c.screen, key);
            // 640 ms: the longest fade and some frames at rest after it.
            drawn::Rect reach{};
            for (int i = 1; i <= 40; ++i) {
                frame(16);
                reach = drawnReach();
                if (reach.x0 < c.reach.x0 || reach.y0 < c.reach.y0 || reach.x1 > c.reach.x1 || reach.y1 > c.reach.y1) {
                    ADD_FAILURE() << i * 16 << " ms in: drawn from " << reach.x0 << "," << reach.y0 << " to "
                                  << reach.x1 << "," << reach.y1;
                    break;
                }
            }
            EXPECT_EQ(switcher().getCurrentName(), c.screen);
            EXPECT_TRUE(reach.x0 == c.reach.x0 && reach.y0 == c.reach.y0 && reach.x1 == c.reach.x1 &&
                        reach.y1 == c.reach.y1)
                << "at rest: drawn from " << reach.x0 << "," << reach.y0 << " to " << reach.x1 << "," << reach.y1;
        }
}

TEST_F(SwitcherTest, ARequestWaitsForTheNextFrameAndItsTransitionRunsItsWholeLength) {
    go("M");
    EXPECT_FALSE(switcher().hasRequests());
    host().changeLayout("A", "crossfade");
    EXPECT_TRUE(switcher().hasRequests());
    EXPECT_FALSE(switcher().isTransitionRunning());
    frame(0);
    EXPECT_FALSE(switcher().hasRequests());
    EXPECT_TRUE(switcher().isTransitionRunning());
    frame(499);
    EXPECT_TRUE(switcher().isTransitionRunning());
    frame(1);
    EXPECT_FALSE(switcher().isTransitionRunning());
}

TEST_F(SwitcherTest, ThePlanetFadeStartsTheSceneOfGroupsOnly) {
    for (const char* target : {"Groups", "NotGroups"}) {
        SCOPED_TRACE(target);
        switcher().switchNow("M");
        host().changeLayout(target, "crossfade_planet");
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
    host().changeLayout("Big");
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
    host().changeLayout("A", "crossfade");
    frame(0);
    host().changeLayout("Big");
    EXPECT_EQ(screens().count("Big"), 1) << "held at once";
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
    EXPECT_EQ(screens().count("B"), 1);
    EXPECT_EQ(screens().count("M"), 0);
    EXPECT_TRUE(switcher().preloadQueue.empty());
    EXPECT_TRUE(screen("B")->isXmlLoaded());
}

TEST_F(SwitcherTest, SwitchNowShowsAtOnceWithoutTransitionOrNotices) {
    go("M");
    go("A");
    ChangeListener listener;
    host().changeLayout("B", "crossfade");
    taken();
    switcher().switchNow("I");
    EXPECT_EQ(taken(), (Log{"A willDisappear", "A leave", "I enter", "I didAppear"}));
    EXPECT_EQ(switcher().getCurrentName(), "I");
    EXPECT_FALSE(switcher().hasRequests());
    EXPECT_EQ(stack(), (Names{"M", "A"}));
    frame(16);
    EXPECT_EQ(switcher().getCurrentName(), "I");
    EXPECT_TRUE(listener.senders.empty());

    // Cut into a running fade: both screens end opaque, the one being left
    // is let go.
    host().changeLayout("B", "crossfade2");
    frame(0);
    frame(100);
    ASSERT_TRUE(switcher().isTransitionRunning());
    switcher().switchNow("M");
    EXPECT_FALSE(switcher().isTransitionRunning());
    EXPECT_EQ(switcher().getPreviousName(), "");
    EXPECT_EQ(screens().count("I"), 0);
    EXPECT_EQ(screens().count("B"), 0);
    for (const char* name : {"I", "B"}) {
        Layout* left = screens().acquireLayout(name);
        EXPECT_EQ(left->getAlpha(), 1.0f) << name;
        screens().releaseLayout(name);
    }
    // Empty and back names do nothing.
    switcher().switchNow("");
    switcher().switchNow(ChangeWidgetController::kBack);
    EXPECT_EQ(switcher().getCurrentName(), "M");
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

}  // namespace
