// Post-processing over a real window's own frame buffer (frame buffer 0 of
// a freeglut window under a private Xvfb): the screens draw a blue left half
// on black, a tint pass of amount 0.25 moves every pixel a quarter of the
// way to red, and a window without passes keeps its colours. The frame is
// kept as post_process_window.ppm in the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/ScriptableDevice.h"
#include "kit/WindowHarness.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofBaseApp.h"
#include "kit/ofGraphics.h"
#include "media/PostProcessOGL.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManager.h"
#include "media/PictureDevice.h"

namespace {

// Runs a small app in a real freeglut window on a private Xvfb display, once per case inside
// inChildProcess, and checks the frame it read back. PassApp's setup registers a tint shader pass
// with the shared PostProcess only when the amount is above zero. Each draw puts a blue left-half
// rectangle between PostProcess::update and runTasks. On the third draw it copies the back buffer
// into the Shot that the test owns and marks itself done, so the next update ends the loop. The
// test then samples one pixel in each half and compares each channel with the expected colour,
// within 2.
struct Shot {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
};

// Holds a reference to the caller's Shot, so the Shot must outlive ofRunApp, because draw writes
// the frame into it.
class PassApp : public ofBaseApp {
public:
    PassApp(float amount, Shot& shot) : m_amount(amount), m_shot(shot) {}

    void setup() override {
        ofSetWindowTitle(uniqueTitle("post-process"));
        ofBackground(0, 0, 0);
        // Gives ScreenScaler the current window size once at start, before any resize arrives
        // through the override below.
        windowResized(ofGetWidth(), ofGetHeight());
        // Turns relative shader resource names into paths under PK_DATA_DIR. exit sets the
        // resolver back to nullptr, so this lambda does not stay installed after the app.
        ShaderManager::setResourceResolver(
            [](const std::string& relative) { return std::string(PK_DATA_DIR) + "/" + relative; });
        m_postProcess = PostProcess::instance();
        // For amount 0 no pass is added, although exit still calls removePass with this task's
        // address.
        if (m_amount > 0.0f) {
            m_pass.shader = ShaderManager::instance()->getShader(std::string(PK_TESTS_DIR) +
                                                                 "/media/fixtures/shaders/Tint");
            m_pass.setConst("amount", m_amount);
            m_postProcess->addPass(&m_pass);
        }
        // Start of the timeout that update checks.
        m_start = std::chrono::steady_clock::now();
    }
    void exit() override {
        m_postProcess->removePass(&m_pass);
        ShaderManager::setResourceResolver(nullptr);
    }
    void windowResized(int width, int height) override {
        ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    }
    void update() override {
        // Ends the loop once the shot is taken, or after 20 seconds passed through
        // waiting::scaled, so a window that never reaches a third draw still returns.
        if (m_done || std::chrono::steady_clock::now() - m_start > waiting::scaled(std::chrono::seconds(20))) ofExitMainLoop();
    }
    void draw() override {
        // What Application::draw does around the screens.
        m_postProcess->update();
        ofSetColor(0, 0, 255);
        // The rectangle spans x from 0 to half the width. At 320 wide, the left sample at x 80
        // falls inside it and the right sample at x 240 is on the black background.
        ofRect(0, 0, ofGetWidth() / 2.0f, static_cast<float>(ofGetHeight()));
        // Puts the draw colour back to white before the passes run, so anything runTasks draws
        // does not take the rectangle's blue.
        ofSetColor(255, 255, 255);
        m_postProcess->runTasks();
        // Only the third draw is captured. After that, m_done makes the next update end the loop.
        if (++m_draws == 3) {
            m_shot.width = ofGetWidth();
            m_shot.height = ofGetHeight();
            m_shot.rgba = readBackBuffer(m_shot.width, m_shot.height);
            m_done = true;
        }
    }

private:
    float m_amount;
    Shot& m_shot;
    // Set in setup and dereferenced in exit, so setup must run before exit.
    PostProcess* m_postProcess = nullptr;
    // Lives as long as the app because PostProcess is given this member's address.
    PostProcessTask m_pass;
    int m_draws = 0;
    bool m_done = false;
    std::chrono::steady_clock::time_point m_start;
};

TEST(PostProcessWindow, ATintPassRecoloursTheWindowsOwnFrame) {
    REQUIRE_DISPLAY();
    struct Case {
        float amount;
        Rgb left, right;  // the blue half and the black half
    };
    // Worked values for amount 0.25: blue 255 becomes 255 x 0.75 = 191.25, which rounds to 191.
    // Red moves from 0 to 255 x 0.25 = 63.75, which rounds to 64. Black therefore becomes (64, 0,
    // 0).
    const Case cases[] = {
        {0.25f, {64, 0, 191}, {64, 0, 0}},
        {0.0f, {0, 0, 255}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        inChildProcess([&]() {
            PrivateDisplay display;
            ASSERT_TRUE(display.use()) << "no private Xvfb";
            // The PictureDevice is installed before the window opens and removed with nullptr at
            // the end of the case.
            installDevice(std::make_unique<PictureDevice>());
            Shot shot;
            ofAppGlutWindow window;
            // Graphics state is reset before ofSetupOpenGL opens the 320x240 window.
            ofResetGraphicsState();
            ofSetupOpenGL(&window, 320, 240, OF_WINDOW);
            ofRunApp(std::make_unique<PassApp>(c.amount, shot));
            ASSERT_EQ(shot.width, 320);
            ASSERT_EQ(shot.height, 240);
            // Only the tinted frame is written out as a picture.
            if (c.amount > 0.0f)
                writePpm(std::string(PK_BINARY_DIR) + "/post_process_window.ppm", shot.rgba, shot.width, shot.height);
            // Samples sit on the middle row (y 120), a quarter of the way and three quarters of
            // the way across.
            const Rgb left = pixelAt(shot.rgba, shot.width, shot.height, 80, 120);
            const Rgb right = pixelAt(shot.rgba, shot.width, shot.height, 240, 120);
            EXPECT_NEAR(left.r, c.left.r, 2) << c.amount;
            EXPECT_NEAR(left.g, c.left.g, 2) << c.amount;
            EXPECT_NEAR(left.b, c.left.b, 2) << c.amount;
            EXPECT_NEAR(right.r, c.right.r, 2) << c.amount;
            EXPECT_NEAR(right.g, c.right.g, 2) << c.amount;
            EXPECT_NEAR(right.b, c.right.b, 2) << c.amount;
            installDevice(nullptr);
        });
    }
}

}  // namespace
