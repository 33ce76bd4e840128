/*
 * Holds the current window and the owned application in file-level state and forwards the free
 * functions to them. ofRunApp takes ownership, runs the window loop, then the exit steps; the
 * getters answer 0 or OF_WINDOW while no window is set.
 */
#include "kit/ofAppRunner.h"

#include "kit/ofAppGlutWindow.h"
#include "kit/ofBaseApp.h"
#include "kit/ofSoundPlayer.h"
#include "utils/ofUtils.h"
#include "utils/Random15.h"

namespace {

ofAppBaseWindow* s_window = nullptr;
std::unique_ptr<ofBaseApp> s_app;

}  // namespace

void ofSetupOpenGL(ofAppBaseWindow* window, int width, int height, int mode) {
    s_window = window;
    if (s_window) s_window->setupOpenGL(width, height, mode);
}

void ofRunApp(std::unique_ptr<ofBaseApp> app) {
    s_app = std::move(app);
    // Missing either one, nothing runs and the application is destroyed without its exit call.
    if (!s_app || !s_window) {
        s_app.reset();
        return;
    }
    s_app->mouseX = 0;
    s_app->mouseY = 0;
    s_window->initializeWindow();
    srand15(ofGetSystemTime());
    ofResetElapsedTime();
    // Blocks until the loop ends.
    s_window->runApp(s_app.get());
    ofExitCallback();
}

void ofExitMainLoop() {
    ofAppGlutWindow::leaveLoop();
}

void ofWakeMainLoop() { ofAppGlutWindow::wake(); }

ofAppBaseWindow* ofGetWindowPtr() { return s_window; }
ofBaseApp* ofGetAppPtr() { return s_app.get(); }

void ofExitCallback() {
    ofSoundShutdown();
    // A second call finds no application and only shuts sound down again.
    if (!s_app) return;
    s_app->exit();
    s_app.reset();
}

int ofGetWidth() { return s_window ? static_cast<int>(s_window->getWindowSize().x) : 0; }
int ofGetHeight() { return s_window ? static_cast<int>(s_window->getWindowSize().y) : 0; }
int ofGetWindowMode() { return s_window ? s_window->getWindowMode() : OF_WINDOW; }

void ofToggleFullscreen() {
    if (s_window) s_window->toggleFullscreen();
}

void ofSetWindowTitle(const std::string& title) {
    if (s_window) s_window->setWindowTitle(title);
}
