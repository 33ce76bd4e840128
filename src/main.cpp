// The process entry: the window (full screen unless the registry file says
// "Windowed"), sized for the screen it opens on, driving the platform
// application until the window loop ends.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/ofxHttpUtils.h"
#include "kit/ofAppRunner.h"
#include "utils/ofLog.h"
#include "app/ShellCreators.h"
#include "platform/win/AppGlutWindow.h"
#include "platform/win/PlatformCreators.h"
#include "platform/win/Win32ExternalCfg.h"
#include "platform/win/WinPMApp.h"
#include "ui/FactoryKeys.h"

namespace {

// freeglut ends the process when it cannot open a display; say why first.
bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The primary screen's size; freeglut can tell it before a window exists.
void screenSize(int& width, int& height) {
    int argc = 1;
    char name[] = "pellix";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    width = glutGet(GLUT_SCREEN_WIDTH);
    height = glutGet(GLUT_SCREEN_HEIGHT);
}

}  // namespace

int main() {
    // The edition's and the start-up screens' keys must be known before the
    // device and the application exist; registration objects in static
    // libraries would be dropped by the linker, so these are explicit calls.
    addShellFactoryOffers();
    addFactoryOffers(&offerPlatformCreators);
    registerStaticClasses();
    if (!haveDisplay()) {
        std::fprintf(stderr, "PellixKavrin: no display to open the game window on (DISPLAY is not set).\n");
        return 1;
    }

    // Start-up and screen changes are worth a line in the console;
    // PK_LOG_LEVEL=verbose adds the debug lines (window tests read where
    // the group screen put its pictures).
    const char* level = std::getenv("PK_LOG_LEVEL");
    setLogLevel(level && std::string(level) == "verbose" ? OF_VERBOSE : OF_NOTICE);

    AppGlutWindow window;
    const std::string variant = "paid";
    const bool fullscreen = isFullscreenFromConfig(*Win32ExternalCfg::instance());
    int screenWidth = 0;
    int screenHeight = 0;
    screenSize(screenWidth, screenHeight);
    float width = 1024.0f;
    float height = 768.0f;
    chooseWindowSize(width, height, screenWidth, screenHeight);

    auto app = std::make_unique<WinPMApp>();
    ofSetupOpenGL(&window, static_cast<int>(width), static_cast<int>(height), fullscreen ? OF_FULLSCREEN : OF_WINDOW);
    // A screen left alone for two seconds is drawn at half the rate: what
    // moves on it then is ambient (twinkles, a turning light, drifting
    // clouds), and a laptop stays cool while the player thinks.
    window.setRestingFrameRate(30.0f, 2000.0);
    app->setWindowSize(static_cast<int>(width), static_cast<int>(height));
    app->setGameType(variant);
    app->setRequestSettings(true);
    ofRunApp(std::move(app));
    // The shared HTTP client's helper threads end here, before the exit
    // handlers run: the TLS library tears its tables down from one of them,
    // and a secure request still loading its trusted authorities at the
    // window's close crashed in the torn-down library.
    ofxHttpUtils::instance().stop();
    return 0;
}
