#pragma once
// The object the window loop drives. It installs the device, makes the one
// Application and the splash screen, and hands every frame, key, pointer,
// wheel and focus change of the window to them in design units. It handles
// the keys of the desktop shell itself: left Alt+F4 leaves, right Alt+Enter
// switches between window and full screen, Esc is back and "q" invites.
// Made by the entry function, owned by the window loop, main thread only.

#include <memory>
#include <string>

#include "kit/ofBaseApp.h"
#include "platform/win/SteamworksManager.h"
#include "utils/ofTypes.h"

class Application;
class WinSplash;

class WinPMApp : public ofBaseApp, public ofFocusListener {
public:
    // Key codes as the window passes them: characters as themselves,
    // special keys plus 256.
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyEsc = 27;
    static constexpr int kKeyF4 = 256 + 4;
    static constexpr int kKeyLeftAlt = 256 + 116;
    static constexpr int kKeyRightAlt = 256 + 117;

    WinPMApp();
    // Stops the loader and waits for it, then deletes the application and
    // after it the device.
    ~WinPMApp() override;

    // The build variant's word: "paid" is game type 4.
    void setGameType(const std::string& name);
    // The window's client size, handed to the screen scaler.
    void setWindowSize(int width, int height);
    // Whether loading asks the game server for settings.
    void setRequestSettings(bool request) { m_requestSettings = request; }

    // Device, application and its start-up, then the splash screen.
    void setup() override;
    // The splash while it lives (released once hidden), the application,
    // then the sound system.
    void update() override;
    // The splash while it lives, else the application.
    void draw() override;
    // Logs the first frame of the splash and of the application once the
    // window shows it.
    void frameShown() override;
    // Once, while the splash waits out its time over a first screen that is
    // ready: that screen is drawn unseen, so that its first frame after the
    // splash does not stall on the renderer's preparations.
    bool wantsFrameAhead() override;
    void drawAhead() override;
    void windowResized(int width, int height) override;

    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseWheel(int x, int step) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;

    // While the loader thread runs the change waits and only the last one
    // is passed on once loading has ended: the focus handlers free sounds
    // and caches the loader may be filling.
    void focusLost() override;
    void focusGained() override;

    // The wheel step in design units: the window's step over the view and
    // content scales, the same size for either direction.
    static float wheelStepInDesignUnits(int step, float viewScale, float contentScale);

    // What the Steam device's purchases ask of the store's product list: the
    // price text of a product of the application's in-app manager.
    static SteamworksManager::ProductFinder productFinder(Application* application);

    // Writes the screen mode (0 window, 1 full screen) to the registry file
    // as "ScreenMode".
    void saveScreenMode();

    int gameType() const { return m_gameType; }
    int screenMode() const { return m_screenMode; }
    bool splashShown() const { return m_splash != nullptr; }
    Application* application() const { return m_application.get(); }

private:
    enum class Focus { Unknown, Lost, Gained };
    void reportFocus(Focus focus);
    void deliverFocus();
    void toggleScreenMode();
    // Pointer events are passed on only with an application and a window
    // that has area.
    bool takesPointer() const;
    ofPoint designPoint(int x, int y) const;
    void releaseSplash();
    // At debug level, the caches' sizes once a minute: what a long play
    // keeps.
    void logCachesEveryMinute(double nowMillis);

    int m_gameType = 1;
    // What setup gives the device; the build variant set by the entry.
    int m_variant = 4;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    double m_lastFrameTime = 0.0;
    double m_cachesLoggedMillis = 0.0;
    std::unique_ptr<Application> m_application;
    int m_screenMode = 0;
    bool m_requestSettings = true;
    WinSplash* m_splash = nullptr;  // held from the screen registry
    bool m_leftAltDown = false;
    bool m_rightAltDown = false;
    bool m_enterDown = false;
    Focus m_focusReported = Focus::Unknown;
    Focus m_focusDelivered = Focus::Unknown;
    bool m_firstSplashFrame = true;
    bool m_firstFrame = true;
    bool m_drawnAhead = false;
    // What the frame being shown drew for the first time.
    bool m_splashFrameDrawn = false;
    bool m_frameDrawn = false;
};
