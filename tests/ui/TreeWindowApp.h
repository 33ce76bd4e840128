#pragma once
// A widget tree in a real window, the way the application's frame and input
// will run it: window points become design points through the scaler and are
// kept as the last pointer position before the tree gets them, and the tree draws
// inside the design-to-window transform. The third frame is read back into
// the session. Run it with runInWindow inside inChildProcess (WindowHarness.h).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/WindowHarness.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofBaseApp.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "ui/TreeServices.h"
#include "ui/UiServices.h"
#include "ui/Widget.h"

// What the session saw; kept by the test because the window deletes the
// app when its loop ends.
struct Session {
    std::atomic<int> draws{0};
    std::atomic<bool> released{false};
    // Set by the test to end the loop; quitAfterShot ends it once the frame
    // is read back.
    std::atomic<bool> quit{false};
    bool quitAfterShot = false;
    std::vector<unsigned char> shot;
    int width = 0;
    int height = 0;
};

// A window point as a design point, kept as the tree services' last pointer
// position the way the application's input handling keeps it.
inline ofPoint designPointer(int x, int y) {
    const ofPoint design =
        ScreenScaler::instance().toDesignPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
    if (auto* services = dynamic_cast<TreeServices*>(uiServices())) services->pointer = design;
    return design;
}

class TreeApp : public ofBaseApp {
public:
    TreeApp(Widget& root, Session& session, const std::string& title)
        : m_root(root), m_session(session), m_title(title) {}

    // Run once the window and its graphics context exist, and before it goes.
    std::function<void()> onSetup;
    std::function<void()> onExit;

    void setup() override {
        ofSetWindowTitle(m_title);
        ofGetWindowPtr()->setWindowPosition(0, 0);
        ofBackground(0, 0, 0);
        ScreenScaler::instance().setDesignSize(1024, 768);
        windowResized(ofGetWidth(), ofGetHeight());
        if (onSetup) onSetup();
        m_start = std::chrono::steady_clock::now();
    }
    void exit() override {
        if (onExit) onExit();
    }
    void windowResized(int width, int height) override {
        ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    }
    void update() override {
        double elapsed = 16.0;
        m_root.update(elapsed);
        // A session that goes wrong must not hang the suite.
        if (m_session.quit || std::chrono::steady_clock::now() - m_start > waiting::scaled(std::chrono::seconds(20)))
            ofExitMainLoop();
    }
    void draw() override {
        ofPushMatrix();
        ScreenScaler::instance().applyDrawTransform();
        m_root.draw();
        ofPopMatrix();
        if (++m_session.draws == 3) {
            m_session.width = ofGetWidth();
            m_session.height = ofGetHeight();
            m_session.shot = readBackBuffer(m_session.width, m_session.height);
            if (m_session.quitAfterShot) m_session.quit = true;
        }
    }
    void mousePressed(int x, int y, int) override { m_root.touchDown(designPointer(x, y)); }
    void mouseDragged(int x, int y, int) override { m_root.touchMoved(designPointer(x, y)); }
    void mouseReleased(int x, int y, int) override {
        m_root.touchUp(designPointer(x, y));
        m_session.released = true;
    }

private:
    Widget& m_root;
    Session& m_session;
    std::string m_title;
    std::chrono::steady_clock::time_point m_start;
};

// Runs the app in a 1366x768 window until its loop ends.
// The main menu's gallery (its backdrop band, cards, stars and page dots)
// moves and twinkles over the ribbon and the lower background; tests of the
// still pictures beneath hide it. The gallery has window tests of its own.
inline void hideMainMenuGallery(Widget& menu) {
    for (const char* name : {"backdrop_band", "gallery", "gallery_dots"})
        if (Widget* part = menu.findChild(name, false)) part->setVisible(false);
}

inline void runInWindow(std::unique_ptr<ofBaseApp> app) {
    ofAppGlutWindow window;
    ofResetGraphicsState();
    ofSetupOpenGL(&window, 1366, 768, OF_WINDOW);
    ofRunApp(std::move(app));
}

// A texel of a shipped picture of the 1024x768 set, named from the set's
// folder, as ImageMagick decodes it: r, g, b, a.
inline std::vector<int> shippedTexel(const std::string& picture, int x, int y) {
    return pictureTexel(std::string(PK_DATA_DIR) + "/resolution/1024x768/" + picture, x, y);
}

// The 1024x768 design in that window is letterboxed with a bar this wide on
// the left.
constexpr int kDesignBar = 171;

// A frame's pixel at a point of the design.
inline Rgb designPixel(const std::vector<unsigned char>& rgba, int width, int height, int x, int y) {
    return pixelAt(rgba, width, height, kDesignBar + x, y);
}
inline Rgb designPixel(const Session& session, int x, int y) {
    return designPixel(session.shot, session.width, session.height, x, y);
}

// The shot shows rgb (its first three values) at a point of the design.
inline void expectDesignPixel(const Session& session, int x, int y, const std::vector<int>& rgb,
                              const std::string& what, int tolerance = 3) {
    const Rgb got = designPixel(session, x, y);
    EXPECT_NEAR(got.r, rgb[0], tolerance) << what;
    EXPECT_NEAR(got.g, rgb[1], tolerance) << what;
    EXPECT_NEAR(got.b, rgb[2], tolerance) << what;
}

// The application's frame as far as the dialog tests need it: the screen,
// then the global dialog queue and the overlay of the tree services; the
// overlay drawn last.
class ShellFrame : public Widget {
public:
    ShellFrame(TreeServices& services, Widget& screen) : m_services(services), m_screen(screen) {}
    void update(double& elapsedMs) override {
        double elapsed = elapsedMs;
        m_screen.update(elapsed);
        elapsed = elapsedMs;
        m_services.dialogs.update(elapsed);
        elapsed = elapsedMs;
        m_services.overlay.update(elapsed);
    }
    void draw() override {
        m_screen.draw();
        m_services.overlay.draw();
    }

private:
    TreeServices& m_services;
    Widget& m_screen;
};
