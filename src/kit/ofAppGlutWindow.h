#pragma once
// The program's one window: a freeglut window whose callbacks drive the
// current application (update once per idle pass, draw once per display
// pass, keyboard, pointer and wheel input), report focus changes, keep the
// window's aspect while the user resizes it and apply fullscreen requests at
// the next frame. The state is process-wide because freeglut's callbacks
// carry no object; the window and the application are owned by the caller of
// ofSetupOpenGL and ofRunApp.

#include "kit/ofAppBaseWindow.h"

class ofAppGlutWindow : public ofAppBaseWindow {
public:
    ofAppGlutWindow();
    ~ofAppGlutWindow() override;

    void setupOpenGL(int width, int height, int mode) override;
    void initializeWindow() override;
    // Runs setup, one update and the freeglut loop; returns when the window
    // is closed or the loop is left with glutLeaveMainLoop.
    void runApp(ofBaseApp* app) override;

    void hideCursor() override;
    void showCursor() override;
    void setWindowPosition(int x, int y) override;
    void setWindowShape(int width, int height) override;

    int getFrameNum() override;
    float getFrameRate() override;
    double getLastFrameTime() override;
    ofPoint getWindowPosition() override;
    ofPoint getWindowSize() override;
    ofPoint getScreenSize() override;

    void setFrameRate(float framesPerSecond) override;
    // The slower rate frames keep once the player has not touched mouse or
    // keyboard for afterMillis (see FramePacer); none unless set.
    void setRestingFrameRate(float framesPerSecond, double afterMillis);
    void setWindowTitle(const std::string& title) override;

    int getWindowMode() override;
    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;

    void enableSetupScreen() override;
    void disableSetupScreen() override;
    // Both do nothing unless the window exists (before setupOpenGL or after
    // the loop has ended freeglut would end the process instead).
    void minimizeWindow() override;
    // Shows the window again after minimizeWindow, drawn whole in the next
    // frame.
    void restoreWindow();

    // Whether the window counts as focused (mapped and not hidden).
    static bool hasFocus();
    // 0.9 of the previous rate plus 0.1 of the rate of this frame; frames
    // shorter than 0.00001 s leave the rate alone.
    static float smoothFrameRate(float previousRate, double frameSeconds);
    // The idle pass sleeps through this (ofSleepMillis unless replaced; null restores).
    static void setSleepFunction(void (*sleeper)(int milliseconds));
    // Another toolkit's events (the browser windows'), dispatched by the
    // idle pass: after each frame's update with no wait, and in place of the
    // hidden window's sleep with that sleep as its longest wait. The pump
    // keeps within its own small budget, so a frame is never held up for
    // long. Null removes it; it stays installed across windows.
    static void setEventPump(void (*pump)(int waitMillis));
    // One frame of the application in the current window: the clear, the
    // screen's projection when asked, and the application's draw, redrawn
    // only where it changed on the OpenGL backend; then shown. A picture
    // that did not change is not shown again, and one that changed in a
    // few places is shown there alone where the window allows it.
    static void drawAndShowFrame(ofBaseApp* application, int width, int height, bool setupScreen = true);

    // The freeglut callbacks, public so that tests can feed them directly.
    static void display_cb();
    static void idle_cb();
    static void mouse_cb(int button, int state, int x, int y);
    static void wheel_cb(int wheel, int direction, int x, int y);
    static void motion_cb(int x, int y);
    static void passive_motion_cb(int x, int y);
    static void keyboard_cb(unsigned char key, int x, int y);
    static void keyboard_up_cb(unsigned char key, int x, int y);
    static void special_key_cb(int key, int x, int y);
    static void special_key_up_cb(int key, int x, int y);
    static void resize_cb(int width, int height);
    static void window_status_cb(int state);
    static void close_cb();

    // Asks the driver to wait for this many display refreshes before a swap
    // shows the frame (0 for none); false when it offers no such control or
    // no window exists. The window asks for 1 when it opens; the frame cap
    // still sleeps to the next frame time where the driver ignores it.
    static bool setSwapInterval(int interval);

    // Leaves the freeglut loop without the close handling of a player's close.
    static void leaveLoop();
    // Any thread: the idle pass waiting for the next frame's beat starts the
    // frame at once (a wake while no wait is under way ends the next one).
    // The beat itself stays, so waking never raises the frame rate for long.
    static void wake();

    // The one focus handler: a report equal to the current state changes nothing.
    static void focusChanged(bool visible);
};
