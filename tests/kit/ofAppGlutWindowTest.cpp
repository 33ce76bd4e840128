// The window under a virtual display: drawing through the style, tint and
// scissor stacks read back from the frame buffer, fullscreen requests, input
// sent by xdotool, focus from mapping and unmapping, requests the server
// refuses, and the exit order.

#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofBaseApp.h"
#include "kit/ofGraphics.h"
#include "kit/ofSoundPlayer.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../utils/ShellOutput.h"
#include "DeleteWindow.h"
#include "WindowHarness.h"

// Last: Xlib's macros (None, Status, Bool) clash with names in the headers above.
#include <GL/glx.h>

namespace {

// What the application saw; shared with the test because the window deletes
// the application when its loop ends.
struct Recorder {
    // The mutex guards events only; the counters and quit are atomics, so the loop thread and a
    // driver thread read them without taking it.
    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<int> updates{0};
    std::atomic<int> draws{0};
    // Read in update, which then calls ofExitMainLoop; a test sets it to end the loop at the next
    // update.
    std::atomic<bool> quit{false};

    void add(const std::string& e) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    }
    // Returns a copy taken under the lock, so a caller can walk it while the loop keeps adding.
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    // Matches whole entries only, not prefixes.
    bool has(const std::string& e) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }
};

// Turns each hook into a text entry in the shared Recorder. The std::function fields let each test
// add its own behaviour. ofRunApp takes it over, and its destructor adds "destroyed", so the tests
// see where it ends in the exit order.
class RecordingApp : public ofBaseApp, public ofFocusListener {
public:
    explicit RecordingApp(std::shared_ptr<Recorder> rec) : m_rec(std::move(rec)) {}
    ~RecordingApp() override { m_rec->add("destroyed"); }

    std::function<void()> onSetup;
    std::function<void(int)> onUpdate;  // frame number of the update
    std::function<void()> onDraw;
    std::function<bool()> onWantsFrameAhead;
    std::function<void()> onDrawAhead;

    void setup() override {
        m_start = std::chrono::steady_clock::now();
        m_rec->add("setup");
        if (onSetup) onSetup();
    }
    void update() override {
        // Post-increment: n is the count before this call, so the first update passes 0, and a
        // test that quits at n == 2 quits on the third update.
        int n = m_rec->updates++;
        if (onUpdate) onUpdate(n);
        // A test that goes wrong must not hang the suite.
        if (m_rec->quit || std::chrono::steady_clock::now() - m_start > waiting::scaled(std::chrono::seconds(20))) {
            // The limit runs from setup, not from construction, and is scaled by waiting::scaled.
            ofExitMainLoop();
        }
    }
    void draw() override {
        ++m_rec->draws;
        if (onDraw) onDraw();
    }
    // False when no hook is set, so only the test that sets one asks for a frame ahead.
    bool wantsFrameAhead() override { return onWantsFrameAhead && onWantsFrameAhead(); }
    void drawAhead() override {
        // draws + 1 names the draw that follows; after three draws this records "ahead of draw 4".
        m_rec->add("ahead of draw " + std::to_string(m_rec->draws + 1));
        if (onDrawAhead) onDrawAhead();
    }
    void exit() override {
        // Records whether the sound system is still initialised when exit runs; the exit tests
        // expect "closed".
        m_rec->add(std::string("exit sound=") + (ofSoundGetSystem().isInitialised() ? "open" : "closed"));
    }
    void windowResized(int w, int h) override { m_rec->add("resized " + std::to_string(w) + "x" + std::to_string(h)); }
    void keyPressed(int key) override { m_rec->add("keyPressed " + std::to_string(key)); }
    void keyReleased(int key) override { m_rec->add("keyReleased " + std::to_string(key)); }
    // Only the step is recorded; the x passed with it is ignored.
    void mouseWheel(int x, int step) override { (void)x; m_rec->add("wheel " + std::to_string(step)); }
    void mouseMoved(int x, int y) override { m_rec->add("moved " + xy(x, y)); }
    void mouseDragged(int x, int y, int b) override { m_rec->add("dragged " + xy(x, y) + " " + std::to_string(b)); }
    void mousePressed(int x, int y, int b) override { m_rec->add("pressed " + xy(x, y) + " " + std::to_string(b)); }
    void mouseReleased(int x, int y, int b) override { m_rec->add("released " + xy(x, y) + " " + std::to_string(b)); }
    // The overload without coordinates gets its own "released" entry; the input test expects it
    // right after "released 70,80 0".
    void mouseReleased() override { m_rec->add("released"); }
    void focusLost() override { m_rec->add("focusLost"); }
    void focusGained() override { m_rec->add("focusGained"); }

private:
    static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    std::shared_ptr<Recorder> m_rec;
    std::chrono::steady_clock::time_point m_start;
};

// The window lives on this stack frame and the graphics state is reset before it is set up.
// ofRunApp takes over the app and returns once the loop ends, so the callers read the Recorder
// afterwards.
void runWindow(std::unique_ptr<RecordingApp> app, int width, int height) {
    ofAppGlutWindow window;
    ofResetGraphicsState();
    ofSetupOpenGL(&window, width, height, OF_WINDOW);
    ofRunApp(std::move(app));
}

}  // namespace

TEST(ofAppGlutWindow, DrawsNestedTintsAndClipsIntoTheFrame) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        std::vector<unsigned char> shot;
        int shotW = 0, shotH = 0;
        // The same scene is drawn each frame; only the third draw is read back.
        app->onDraw = [&]() {
            // Opaque red, then green under one tint of alpha 128, then green
            // under two nested ones.
            ofSetColor(255, 0, 0);
            ofRect(100, 100, 200, 100);
            // Green under a tint of alpha 128 blends to 0*0.502 + 200*0.498 ≈ 99 red and 255*0.502
            // + 200*0.498 ≈ 227 green, the case checked below.
            ofPushColor(255, 255, 255, 128);
            ofSetColor(0, 255, 0);
            ofRect(400, 100, 100, 100);
            // A second tint nested in the first gives alpha (128/255)^2 ≈ 0.252: red 200*0.748 ≈
            // 150, green 255*0.252 + 150 ≈ 214.
            ofPushHexColor(static_cast<int>(0x80FFFFFFu));
            ofSetColor(0, 255, 0);
            ofRect(600, 100, 100, 100);
            ofPopColor();
            ofPopColor();

            // A clip inside a clip; popping the inner one restores the outer.
            ofSaveScissor();
            // The white fill covers the whole window, but the cases find white only inside the
            // outer clip (120,410) and grey outside it (50,450).
            ofPushScissor(768, ofRectangle(100, 400, 200, 100));
            ofSetColor(255, 255, 255);
            ofRect(0, 0, 1024, 768);
            ofSaveScissor();
            // The blue fill shows only inside this smaller clip, at 170,440.
            ofPushScissor(768, ofRectangle(150, 420, 50, 50));
            ofSetColor(0, 0, 255);
            ofRect(0, 0, 1024, 768);
            ofPopScissor();
            ofSetColor(0, 0, 0);
            // After the inner pop, this bar is black inside the outer clip (250,485) and absent
            // outside it (500,485).
            ofRect(0, 480, 1024, 10);
            ofPopScissor();

            // Centre mode, through a saved style.
            ofPushStyle();
            ofStyle centred = ofGetStyle();
            centred.rectMode = OF_RECTMODE_CENTER;
            ofSetStyle(centred);
            ofSetHexColor(static_cast<int>(0xFF336699u));
            // In centre mode the 40-pixel square spans 830..870 and 580..620: 835,585 falls inside
            // it and 825,600 falls just left of it.
            ofRect(850, 600, 40, 40);
            ofPopStyle();

            // Reads the frame back on the third draw, then asks the loop to end at its next
            // update.
            if (rec->draws == 3) {
                shotW = ofGetWidth();
                shotH = ofGetHeight();
                shot = readBackBuffer(shotW, shotH);
                rec->quit = true;
            }
        };
        runWindow(std::move(app), 1024, 768);

        ASSERT_EQ(shotW, 1024);
        ASSERT_EQ(shotH, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/window_screenshot.ppm", shot, shotW, shotH);

        struct Case {
            const char* what;
            int x, y;
            Rgb expected;
        };
        // The background is the default grey 200; alpha a blends c*a + 200*(1-a).
        const Case cases[] = {
            {"background", 20, 20, {200, 200, 200}},
            {"opaque red", 150, 150, {255, 0, 0}},
            {"green at alpha 128/255", 450, 150, {99, 227, 99}},
            {"green at alpha (128/255)^2", 650, 150, {150, 214, 150}},
            {"outside the outer clip", 50, 450, {200, 200, 200}},
            {"inside the outer clip", 120, 410, {255, 255, 255}},
            {"inside the inner clip", 170, 440, {0, 0, 255}},
            {"bar after the inner pop, inside the outer clip", 250, 485, {0, 0, 0}},
            {"bar outside the outer clip", 500, 485, {200, 200, 200}},
            {"centre-mode rectangle", 835, 585, {51, 102, 153}},
            {"left of the centre-mode rectangle", 825, 600, {200, 200, 200}},
        };
        for (const Case& c : cases) {
            Rgb got = pixelAt(shot, shotW, shotH, c.x, c.y);
            // A tolerance of 2 absorbs rounding in the blends.
            EXPECT_NEAR(got.r, c.expected.r, 2) << c.what;
            EXPECT_NEAR(got.g, c.expected.g, 2) << c.what;
            EXPECT_NEAR(got.b, c.expected.b, 2) << c.what;
        }
    });
}

// A frame drawn ahead (red all over) comes just before a frame of the loop;
// the window never shows it, only the frames around it (blue on the left,
// the grey background on the right).
TEST(ofAppGlutWindow, AFrameDrawnAheadIsNeverShown) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty() || shellOutput("command -v import").empty())
        GTEST_SKIP() << "xdotool or ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        // When PrivateDisplay has a name, the child uses that display instead of the inherited
        // one.
        if (!display.name().empty()) setenv("DISPLAY", display.name().c_str(), 1);
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        const std::string title = uniqueTitle("ahead");
        app->onSetup = [&]() { ofSetWindowTitle(title); };
        app->onDraw = [&]() {
            ofSetColor(0, 0, 255);
            ofRect(0, 0, 160, 240);
        };
        // Asks exactly once: after the third draw, and only while no ahead entry has been recorded
        // yet.
        app->onWantsFrameAhead = [&]() { return rec->draws == 3 && !rec->has("ahead of draw 4"); };
        app->onDrawAhead = [&]() {
            ofSetColor(255, 0, 0);
            ofRect(0, 0, 320, 240);
        };
        const std::string shot = std::string(PK_BINARY_DIR) + "/window_ahead.png";
        std::thread driver([&]() {
            const std::string id = drawnWindowId(rec->draws, rec->quit, title);
            // Returning without setting quit leaves the 20 s limit in update to end the loop.
            if (id.empty()) return;
            const int shown = rec->draws;
            // Three more draws pass before the capture, so the picture is of a loop frame well
            // after the one drawn ahead.
            waitFor([&] { return rec->draws >= shown + 3; });
            shellOutput("import -window " + id + " '" + shot + "'");
            rec->quit = true;
        });
        runWindow(std::move(app), 320, 240);
        driver.join();

        std::vector<std::string> ahead;
        for (const auto& e : rec->snapshot())
            if (e.rfind("ahead", 0) == 0) ahead.push_back(e);
        // Exactly one frame was drawn ahead, just before draw 4.
        EXPECT_EQ(ahead, std::vector<std::string>{"ahead of draw 4"});
        const std::vector<int> left = pictureTexel(shot, 80, 120);
        const std::vector<int> right = pictureTexel(shot, 240, 120);
        // Only the first three channels are compared: blue on the left and grey on the right, with
        // no red from the frame drawn ahead.
        EXPECT_EQ(std::vector<int>(left.begin(), left.begin() + 3), (std::vector<int>{0, 0, 255}));
        EXPECT_EQ(std::vector<int>(right.begin(), right.begin() + 3), (std::vector<int>{200, 200, 200}));
    });
}

TEST(ofAppGlutWindow, FullscreenRequestsApplyAtTheNextFrame) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        ofPoint screen, positionAfterNoop, fullSize, windowSize;
        int modeAfterToggle = -1;
        int drawnAtToggle = 0;
        int n = 0;
        app->onUpdate = [&](int) {
            ofAppBaseWindow* w = ofGetWindowPtr();
            // Count steps from the first drawn frame: on a loaded machine the
            // first updates can run before the window is exposed.
            if (w->getFrameNum() == 0) return;
            ++n;
            if (n == 1) {
                // n counts only updates after a frame has been drawn, so the steps below are
                // spaced from the first drawn frame.
                w->setWindowPosition(200, 100);
            } else if (n == 5) {
                // Already windowed: no change may be pending, so nothing moves.
                w->setFullscreen(false);
            } else if (n == 10) {
                positionAfterNoop = w->getWindowPosition();
                screen = w->getScreenSize();
                // The mode already reads OF_FULLSCREEN right after the toggle; drawnAtToggle > 0
                // shows that the toggle came after a drawn frame.
                ofToggleFullscreen();
                modeAfterToggle = ofGetWindowMode();
                drawnAtToggle = w->getFrameNum();
            } else if (n == 20) {
                fullSize = w->getWindowSize();
                w->setFullscreen(false);
            } else if (n == 30) {
                windowSize = w->getWindowSize();
                rec->quit = true;
            }
        };
        runWindow(std::move(app), 1024, 768);

        EXPECT_EQ(positionAfterNoop.x, 200);
        EXPECT_EQ(positionAfterNoop.y, 100);
        EXPECT_EQ(modeAfterToggle, OF_FULLSCREEN);
        EXPECT_GT(drawnAtToggle, 0);
        // The fullscreen size read ten steps later must equal the screen size read before the
        // toggle.
        EXPECT_EQ(fullSize.x, screen.x);
        EXPECT_EQ(fullSize.y, screen.y);
        // Leaving fullscreen must bring back the original 1024x768.
        EXPECT_EQ(windowSize.x, 1024);
        EXPECT_EQ(windowSize.y, 768);
        // The expected resize to 1366x768 ties this check to a screen of that size.
        EXPECT_TRUE(rec->has("resized 1366x768"));
    });
}

// A request the server refuses (here: unmapping a window that does not
// exist) is logged and the window draws on; Xlib's own handler would end the
// process, as it did when a frame of the old size followed a maximise.
TEST(ofAppGlutWindow, ARequestTheServerRefusesLeavesTheWindowDrawing) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        int drawnAtRefusal = -1, drawnAfter = -1;
        int n = 0;
        app->onUpdate = [&](int) {
            if (ofGetWindowPtr()->getFrameNum() == 0) return;
            ++n;
            if (n == 1) {
                Display* display = glXGetCurrentDisplay();
                ASSERT_NE(display, nullptr);
                // The existing comment names this as a window that does not exist; the call is
                // made only to get a refused request.
                XUnmapWindow(display, 0x1fffffff);
                // XSync waits for the server's answer, so the refusal has been handled before the
                // draw count is taken.
                XSync(display, False);
                drawnAtRefusal = rec->draws;
            } else if (n == 10) {
                drawnAfter = rec->draws;
                rec->quit = true;
            }
        };
        runWindow(std::move(app), 640, 480);
        EXPECT_GE(drawnAtRefusal, 0);
        // More draws after the refusal show that the window went on drawing.
        EXPECT_GT(drawnAfter, drawnAtRefusal);
    });
}

TEST(ofAppGlutWindow, InputSentWithXdotoolReachesTheApplication) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        if (!display.name().empty()) setenv("DISPLAY", display.name().c_str(), 1);
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        const std::string title = uniqueTitle("input");
        app->onSetup = [&]() {
            ofSetWindowTitle(title);
            ofGetWindowPtr()->setWindowPosition(1040, 500);
        };
        // The expected entries show button 1 reported as 0, wheel buttons 4 and 5 as -64 and 64,
        // and F1, Right and a as 257, 358 and 97.
        const std::vector<std::string> expected = {
            "moved 50,60",        "pressed 50,60 0",   "dragged 70,80 0",  "released 70,80 0",
            "released",           "wheel -64",         "wheel 64",         "keyPressed 257",
            "keyReleased 257",    "keyPressed 358",    "keyReleased 358",  "keyPressed 97",
            "keyReleased 97",
        };
        std::thread driver([&]() {
            // Three draws mean the window is up to be found; on a timeout, quit ends the loop
            // instead of leaving it to the time limit.
            if (!waitFor([&] { return rec->draws >= 3; })) {
                rec->quit = true;
                return;
            }
            std::string id = searchWindow("--name '^" + title + "$'");
            if (id.empty()) {
                rec->quit = true;
                return;
            }
            const std::string x = "xdotool ";
            shellOutput(x + "mousemove --window " + id + " 50 60 sleep 0.2");
            // The sleeps between xdotool steps give the loop time to deliver each event in order.
            shellOutput(x + "mousedown 1 sleep 0.1 mousemove --window " + id + " 70 80 sleep 0.2 mouseup 1 sleep 0.1");
            shellOutput(x + "click 4 sleep 0.1 click 5 sleep 0.1");
            shellOutput(x + "key F1 sleep 0.1 key Right sleep 0.1 key a");
            // Quits only once the last expected event has arrived.
            waitFor([&] { return rec->has("keyReleased 97"); });
            rec->quit = true;
        });
        runWindow(std::move(app), 320, 240);
        driver.join();

        std::vector<std::string> got;
        for (const auto& e : rec->snapshot()) {
            // A run of consecutive "moved" entries keeps only its first, since one pointer move
            // can report several positions.
            if (e.rfind("moved", 0) == 0 && !got.empty() && got.back().rfind("moved", 0) == 0) continue;
            // Drops entries whose timing depends on the window manager or on the start and end of
            // the loop.
            if (e.rfind("resized", 0) == 0 || e.rfind("focus", 0) == 0 || e == "setup" ||
                e.rfind("exit", 0) == 0 || e == "destroyed")
                continue;
            got.push_back(e);
        }
        EXPECT_EQ(got, expected);
    });
}

namespace {
// The sleep hook is a plain function, so it records through this pointer; while it is null,
// recordSleep only sleeps.
std::vector<int>* s_sleeps = nullptr;
void recordSleep(int ms) {
    if (s_sleeps) s_sleeps->push_back(ms);
    // Sleeps 5 ms whatever was asked, so the test runs fast while still recording the requested
    // length.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
}  // namespace

TEST(ofAppGlutWindow, UnmappedWindowLosesFocusAndIdlesInSleeps) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    inChildProcess([&]() {
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        const std::string title = uniqueTitle("focus");
        std::vector<int> sleeps;
        s_sleeps = &sleeps;
        ofAppGlutWindow::setSleepFunction(recordSleep);
        std::atomic<int> updatesWhenHidden{-1}, drawsWhenHidden{-1};
        std::atomic<int> updatesBeforeShow{-1}, drawsBeforeShow{-1};
        app->onSetup = [&]() {
            ofSetWindowTitle(title);
            // Before the first frame, pointer input reaches nothing.
            ofAppGlutWindow::mouse_cb(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 5);
            ofAppGlutWindow::motion_cb(6, 6);
            ofAppGlutWindow::passive_motion_cb(7, 7);
        };
        app->onUpdate = [&](int n) {
            if (n == 3) {
                // Repeated reports and a covered window change nothing.
                ofAppGlutWindow::window_status_cb(GLUT_FULLY_RETAINED);
                ofAppGlutWindow::window_status_cb(GLUT_FULLY_COVERED);
                ofAppGlutWindow::window_status_cb(GLUT_PARTIALLY_RETAINED);
            }
        };
        std::thread driver([&]() {
            if (!waitFor([&] { return rec->updates >= 5; })) {
                rec->quit = true;
                return;
            }
            std::string id = searchWindow("--name '^" + title + "$'");
            // Unmapping must bring focusLost.
            shellOutput("xdotool windowunmap " + id);
            waitFor([&] { return rec->has("focusLost"); });
            updatesWhenHidden = rec->updates.load();
            drawsWhenHidden = rec->draws.load();
            // While hidden for 300 ms, the update and draw counts must not move.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            updatesBeforeShow = rec->updates.load();
            drawsBeforeShow = rec->draws.load();
            shellOutput("xdotool windowmap " + id);
            waitFor([&] { return rec->has("focusGained"); });
            int resumed = rec->updates;
            waitFor([&] { return rec->updates > resumed + 3; });
            rec->quit = true;
        });
        // Captures the focus lines the window prints, checked below in order.
        testing::internal::CaptureStdout();
        runWindow(std::move(app), 320, 240);
        std::string out = testing::internal::GetCapturedStdout();
        driver.join();
        // The hook and the pointer are cleared before sleeps goes out of scope.
        ofAppGlutWindow::setSleepFunction(nullptr);
        s_sleeps = nullptr;

        std::vector<std::string> focus;
        for (const auto& e : rec->snapshot()) {
            if (e.rfind("focus", 0) == 0 || e.rfind("pressed", 0) == 0 || e.rfind("moved", 0) == 0 ||
                e.rfind("dragged", 0) == 0)
                focus.push_back(e);
        }
        EXPECT_EQ(focus, (std::vector<std::string>{"focusGained", "focusLost", "focusGained"}));
        EXPECT_NE(out.find("focus: visible [0]\nfocus: lost [1]\nfocus: visible [2]\n"), std::string::npos) << out;
        EXPECT_EQ(updatesBeforeShow.load(), updatesWhenHidden.load());
        EXPECT_EQ(drawsBeforeShow.load(), drawsWhenHidden.load());
        ASSERT_FALSE(sleeps.empty());
        // Every sleep requested while the window was idle is 100 ms.
        for (int ms : sleeps) EXPECT_EQ(ms, 100);
    });
}

TEST(ofAppGlutWindow, ClosingAnActiveWindowReportsFocusLostThenRunsTheExitSteps) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    inChildProcess([&]() {
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        const std::string title = uniqueTitle("close");
        app->onSetup = [&]() {
            ofSetWindowTitle(title);
            // Opened in setup; the exit entry must show it already closed by the time exit runs.
            ofSoundGetSystem().init(32, AudioOutput::Loopback);
        };
        std::thread driver([&]() {
            if (!waitFor([&] { return rec->updates >= 3; })) {
                rec->quit = true;
                return;
            }
            std::string id = searchWindow("--name '^" + title + "$'");
            // sendDeleteWindow asks to close as the window manager's close button does; if it
            // fails, quit ends the loop.
            if (!sendDeleteWindow("", id)) rec->quit = true;
        });
        runWindow(std::move(app), 320, 240);
        driver.join();

        std::vector<std::string> tail;
        for (const auto& e : rec->snapshot()) {
            if (e == "focusLost" || e.rfind("exit", 0) == 0 || e == "destroyed") tail.push_back(e);
        }
        // Closing reports focusLost first, then exit with the sound closed, and the app is
        // destroyed last.
        EXPECT_EQ(tail, (std::vector<std::string>{"focusLost", "exit sound=closed", "destroyed"}));
        // Once the loop is over, no app is left registered.
        EXPECT_EQ(ofGetAppPtr(), nullptr);
    });
}

// Work handed to the main thread from another (the loader's steps) is taken
// at once: a wake starts the next frame instead of the next beat, however far
// off the beat is.
TEST(ofAppGlutWindow, AWakeFromAnotherThreadStartsTheNextFrameBeforeItsBeat) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        // A beat every 40 s: no frame but a woken one comes within the waits below.
        app->onSetup = [&]() { ofGetWindowPtr()->setFrameRate(0.025f); };
        std::atomic<bool> allWoken{false};
        std::thread driver([&]() {
            // First waits for the first update, with a limit of 20000 ms.
            bool woken = waitFor([&] { return rec->updates >= 1; }, 20000);
            // Each of the three wakes must bring one more update; a wait that fails stops the
            // remaining wakes.
            for (int wake = 0; woken && wake < 3; ++wake) {
                const int before = rec->updates;
                ofWakeMainLoop();
                woken = waitFor([&] { return rec->updates > before; }, 20000);
            }
            allWoken = woken;
            rec->quit = true;
            // The last wake lets the loop reach the update that sees quit; otherwise it would wait
            // for the next 40 s beat.
            ofWakeMainLoop();
        });
        runWindow(std::move(app), 320, 240);
        driver.join();
        EXPECT_TRUE(allWoken.load());
        // At least the first update plus one for each of the three wakes.
        EXPECT_GE(rec->updates.load(), 4);
    });
}

TEST(ofAppGlutWindow, LeavingTheLoopRunsTheExitStepsOnce) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        auto rec = std::make_shared<Recorder>();
        auto app = std::make_unique<RecordingApp>(rec);
        app->onUpdate = [&](int n) {
            // n == 2 is the third update.
            if (n == 2) rec->quit = true;
        };
        runWindow(std::move(app), 320, 240);
        std::vector<std::string> tail;
        for (const auto& e : rec->snapshot()) {
            if (e.rfind("focus", 0) == 0 || e.rfind("exit", 0) == 0 || e == "destroyed") tail.push_back(e);
        }
        // A single exit entry shows the exit steps ran once after the loop was left.
        EXPECT_EQ(tail, (std::vector<std::string>{"focusGained", "exit sound=closed", "destroyed"}));
    });
}
