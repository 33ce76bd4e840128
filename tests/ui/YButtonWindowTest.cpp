// The shipped main menu's buttons in a real window under a private 1366x768
// Xvfb, pressed with xdotool: the frame drawn while the press animation
// shrinks the "play" button shows the background where its edge was, the
// release reaches the screen's button delegate, and the "disabled" state
// picture the delegate then sets is what the window shows, brightened by the
// hover glow of the pointer resting on it. Expected colours
// are the pictures' own texels as ImageMagick reads them. The frames are kept
// as button_window_*.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofBaseApp.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScreenScaler.h"
#include "ui/LayoutEnvironment.h"
#include "ui/TreeWindowApp.h"
#include "ui/YButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kData = PK_DATA_DIR;

struct Frame {
    std::vector<unsigned char> pixels;
    bool taken = false;
};

// What the menu's delegate sees: the names of the clicked buttons.
class MenuDelegate : public YButtonDelegate {
public:
    void buttonClicked(YButton* button) override {
        clicked.push_back(button->getName());
        button->setState("disabled");
    }
    std::vector<std::string> clicked;
};

// What the session saw; kept by the test because the window deletes the
// application when its loop ends.
struct MenuSession {
    std::atomic<int> draws{0};
    std::atomic<bool> quit{false};
    std::atomic<int> clickedAt{-1};
    // Set once the shrunk frame is kept: the press is held until then, as
    // a slow build draws few frames in a fixed time.
    std::atomic<bool> shrunkKept{false};
    float smallestScale = 1.0f;
    Frame idle, shrunk, after;
    int width = 0, height = 0;
};

// Runs the screen as the application's frame will, at a fixed 16 ms a
// frame, and keeps three frames: the first one drawn, the first one drawn
// while the play button is shrunk by its press animation, and one drawn
// well after the click.
class MenuApp : public ofBaseApp {
public:
    MenuApp(Widget& screen, YButton& play, MenuSession& session, const std::string& title)
        : m_screen(screen), m_play(play), s(session), m_title(title) {}

    void setup() override {
        ofSetWindowTitle(m_title);
        ofGetWindowPtr()->setWindowPosition(0, 0);
        ofBackground(0, 0, 0);
        ScreenScaler::instance().setDesignSize(1024, 768);
        windowResized(ofGetWidth(), ofGetHeight());
        m_screen.enter();
        m_start = std::chrono::steady_clock::now();
    }
    void exit() override {
        m_screen.leave();
        if (ImageManager* images = mediaImages()) images->purgeUnused();
    }
    void windowResized(int w, int h) override {
        ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    }
    void update() override {
        double elapsed = 16.0;
        m_screen.update(elapsed);
        if (s.quit || std::chrono::steady_clock::now() - m_start > waiting::scaled(std::chrono::seconds(20))) ofExitMainLoop();
    }
    void draw() override {
        ofPushMatrix();
        ScreenScaler::instance().applyDrawTransform();
        m_screen.draw();
        ofPopMatrix();
        const int n = ++s.draws;
        // The press animations shrink the button through its press scale.
        const float scale = m_play.getTransform().getScale().x * m_play.getPressScale().x;
        if (s.clickedAt < 0 && scale < s.smallestScale) s.smallestScale = scale;
        if (n == 3) keep(s.idle);
        if (s.clickedAt < 0 && scale < 0.95f && !s.shrunk.taken) {
            keep(s.shrunk);
            s.shrunkKept = true;
        }
        if (s.clickedAt >= 0 && n == s.clickedAt + 30) {
            keep(s.after);
            s.quit = true;
        }
    }
    void mouseMoved(int x, int y) override { m_screen.mouseMoved(designPointer(x, y)); }
    void mousePressed(int x, int y, int) override { m_screen.touchDown(designPointer(x, y)); }
    void mouseDragged(int x, int y, int) override { m_screen.touchMoved(designPointer(x, y)); }
    void mouseReleased(int x, int y, int) override {
        m_screen.touchUp(designPointer(x, y));
        s.clickedAt = s.draws.load();
    }

private:
    void keep(Frame& frame) {
        s.width = ofGetWidth();
        s.height = ofGetHeight();
        frame.pixels = readBackBuffer(s.width, s.height);
        frame.taken = true;
    }

    Widget& m_screen;
    YButton& m_play;
    MenuSession& s;
    std::string m_title;
    std::chrono::steady_clock::time_point m_start;
};

// A full hover glow adds the picture again at 76/255 (0.3 of an opaque
// button's alpha).
const double kFullGlow = 76.0 / 255.0;

void expectTexel(const Frame& frame, int width, int height, int x, int y, const std::string& picture, int tx, int ty,
                 const char* what, double glow = 0.0) {
    std::vector<int> expected = shippedTexel(picture, tx, ty);
    ASSERT_EQ(expected[3], 255) << what << ": the texel must be opaque";
    for (int i = 0; i < 3; ++i) expected[i] = std::min(255, static_cast<int>(expected[i] * (1.0 + glow) + 0.5));
    const Rgb got = designPixel(frame.pixels, width, height, x, y);
    EXPECT_NEAR(got.r, expected[0], 3) << what;
    EXPECT_NEAR(got.g, expected[1], 3) << what;
    EXPECT_NEAR(got.b, expected[2], 3) << what;
}

TEST(YButtonWindow, AMenuButtonShrinksWhilePressedClicksAndShowsItsStatePicture) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(kData, "1024x768");

        Widget screen;
        screen.loadFromFile("main_menu.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        auto* play = dynamic_cast<YButton*>(screen.findChild("play", false));
        ASSERT_NE(play, nullptr);
        ASSERT_NE(dynamic_cast<YButton*>(screen.findChild("exit", false)), nullptr);
        MenuDelegate delegate;
        screen.setButtonDelegate(&delegate, true);

        const std::string title = uniqueTitle("buttons");
        MenuSession session;
        auto app = std::make_unique<MenuApp>(screen, *play, session, title);
        std::thread driver([&]() {
            const std::string id = drawnWindowId(session.draws, session.quit, title);
            if (id.empty()) return;
            // The play button's centre: (512, 362) in design units.
            const std::string x = "xdotool ";
            shellOutput(x + "mousemove --window " + id + " 683 362 sleep 0.3");
            shellOutput(x + "mousedown 1");
            waitFor([&] { return session.shrunkKept.load(); }, 10000);
            shellOutput(x + "mouseup 1");
            if (!waitFor([&] { return session.clickedAt >= 0; })) session.quit = true;
        });
        runInWindow(std::move(app));
        driver.join();

        ASSERT_EQ(session.width, 1366);
        ASSERT_TRUE(session.idle.taken && session.after.taken) << "the session ended early";
        const std::string out = std::string(PK_BINARY_DIR) + "/button_window_";
        writePpm(out + "idle.ppm", session.idle.pixels, session.width, session.height);
        writePpm(out + "after.ppm", session.after.pixels, session.width, session.height);
        EXPECT_EQ(delegate.clicked, (std::vector<std::string>{"play"}));

        // Idle: the 200x64 picture at (412, 330), one pixel a texel.
        expectTexel(session.idle, session.width, session.height, 512, 375, "interface/button.png", 100, 45,
                    "play button's face");
        expectTexel(session.idle, session.width, session.height, 414, 362, "interface/button.png", 2, 32,
                    "play button's rim");
        expectTexel(session.idle, session.width, session.height, 512, 465, "interface/button.png", 100, 45,
                    "exit button's face");

        // Pressed: the dip shrinks the button about its centre, so its rim
        // has moved in and the background shows there; the face stays.
        ASSERT_TRUE(session.shrunk.taken) << "no frame was drawn during the press animation; smallest scale "
                                          << session.smallestScale;
        writePpm(out + "pressed.ppm", session.shrunk.pixels, session.width, session.height);
        const Rgb rim = designPixel(session.idle.pixels, session.width, session.height, 414, 362);
        const Rgb moved = designPixel(session.shrunk.pixels, session.width, session.height, 414, 362);
        EXPECT_GT(std::abs(rim.r - moved.r) + std::abs(rim.g - moved.g) + std::abs(rim.b - moved.b), 60)
            << "the rim is still where it was";
        // The pointer has rested there a little: some glow, not above full.
        const Rgb face = designPixel(session.shrunk.pixels, session.width, session.height, 512, 380);
        const std::vector<int> faceTexel = shippedTexel("interface/button.png", 100, 50);
        EXPECT_GE(face.g, faceTexel[1] - 3) << "the face under the pointer";
        EXPECT_LE(face.g, faceTexel[1] * (1.0 + kFullGlow) + 3) << "the face under the pointer";

        // After the click the delegate set the "disabled" state: its picture,
        // at full size again, under the full glow of the resting pointer.
        EXPECT_EQ(play->getState(), "disabled");
        expectTexel(session.after, session.width, session.height, 512, 375, "interface/button_disabled.png", 100, 45,
                    "disabled face", kFullGlow);
        expectTexel(session.after, session.width, session.height, 414, 362, "interface/button_disabled.png", 2, 32,
                    "disabled rim, back in place", kFullGlow);
        expectTexel(session.after, session.width, session.height, 512, 465, "interface/button.png", 100, 45,
                    "exit button unchanged");
    });
}

}  // namespace
