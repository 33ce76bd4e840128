/*
 * Declares the abstract window interface the kit drives: the GL window is set up, its callbacks
 * registered and the application's loop run, with calls for cursor, position, shape, frame rate,
 * title and full screen around them.
 */
#pragma once
// The window interface of the application kit. The one implementation is
// ofAppGlutWindow; the application shell derives its own window from that.

#include "utils/ofTypes.h"

#include <string>

class ofBaseApp;

// Modes with fixed values; setupOpenGL's int mode takes one of them, and the glut window switches
// only between OF_WINDOW and OF_FULLSCREEN.
enum ofWindowMode {
    OF_WINDOW = 0,
    OF_FULLSCREEN = 1,
    OF_GAME_MODE = 2,
};

class ofAppBaseWindow {
public:
    virtual ~ofAppBaseWindow() = default;

    virtual void setupOpenGL(int width, int height, int mode) = 0;
    virtual void initializeWindow() = 0;
    virtual void runApp(ofBaseApp* app) = 0;

    virtual void hideCursor() = 0;
    virtual void showCursor() = 0;
    virtual void setWindowPosition(int x, int y) = 0;
    virtual void setWindowShape(int width, int height) = 0;

    virtual int getFrameNum() = 0;
    virtual float getFrameRate() = 0;
    virtual double getLastFrameTime() = 0;
    virtual ofPoint getWindowPosition() = 0;
    virtual ofPoint getWindowSize() = 0;
    virtual ofPoint getScreenSize() = 0;

    virtual void setFrameRate(float framesPerSecond) = 0;
    virtual void setWindowTitle(const std::string& title) = 0;

    virtual int getWindowMode() = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual void toggleFullscreen() = 0;

    virtual void enableSetupScreen() = 0;
    virtual void disableSetupScreen() = 0;
    virtual void minimizeWindow() = 0;
};
