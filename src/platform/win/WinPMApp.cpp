/*
 * Runs the desktop game for the window loop. Setup installs the Steam device, the Application, the
 * store and cloud hooks and the sound factory, then acquires the splash screen from the layout
 * manager. Update and draw go to the splash while it lives, and to the application once the splash
 * is released. Pointer events are mapped to design units through the screen scaler, and the
 * desktop shell's keys are handled here. Focus changes are held back while the loader runs. The
 * destructor undoes setup in reverse, stopping the loader before anything it may use goes.
 */
#include "platform/win/WinPMApp.h"

#include "kit/UrlOpener.h"

#include <GL/freeglut.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "animation/ParticleSystem.h"
#include "kit/OpenGLBackend.h"
#include "kit/ResourceRoot.h"
#include "kit/UrlOpener.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "platform/win/PlatformCreators.h"
#include "ui/FactoryKeys.h"
#include "utils/ofLog.h"
#include "kit/ofSoundPlayer.h"
#include "utils/ofUtils.h"
#include "media/ScreenScaler.h"
#include "media/SoundFactory.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/SteamDevice.h"
#include "platform/win/SteamworksManager.h"
#include "platform/win/Win32ExternalCfg.h"
#include "platform/win/WinSoundFactory.h"
#include "platform/win/WinSplash.h"
#include "shop/InAppManager.h"
#include "ui/LayoutManager.h"
#include "ui/YImage.h"
#include "media/ImageManager.h"

namespace {

// The key under which the layout manager holds the splash; acquiring, releasing and purging must
// all use this same name.
constexpr char kSplashLayout[] = "WinSplash";

// The picture paths of every image widget under the widget.
void collectSplashPictures(const Widget& widget, std::vector<std::string>& paths) {
    // Only YImage widgets add a path, and only a non-empty one; every other widget is still walked
    // for its children.
    if (const auto* image = dynamic_cast<const YImage*>(&widget))
        if (!image->getImagePath().empty()) paths.push_back(image->getImagePath());
    // Null children are skipped, and the recursion covers the whole subtree, so pictures nested in
    // groups are collected too.
    for (const Widget* child : widget.getChildren())
        if (child) collectSplashPictures(*child, paths);
}
// The registry entry that saveScreenMode writes the window or full-screen flag under.
constexpr char kScreenMode[] = "ScreenMode";

}  // namespace

// The splash screen is made by its key; the process entry adds these offers
// first thing, a platform application made elsewhere (a test) adds them here.
WinPMApp::WinPMApp() { addFactoryOffers(&offerPlatformCreators); }

// The lambda captures only the application pointer, so each lookup reads the in-app manager's list
// as it is at that moment. A null application, a null manager or an unknown id each yield nullopt.
SteamworksManager::ProductFinder WinPMApp::productFinder(Application* application) {
    // Asked at each purchase: the store's list arrives after start-up.
    return [application](const std::string& productId) -> std::optional<std::string> {
        InAppManager* inApps = application ? application->getInAppManager() : nullptr;
        const StringTriple* product = inApps ? inApps->findProduct(productId) : nullptr;
        if (!product) return std::nullopt;
        return product->second;
    };
}

WinPMApp::~WinPMApp() {
    // The loader may be waiting for, or touching, what the application owns:
    // it ends and is joined before anything goes.
    if (m_application) m_application->stopLoader();
    // The splash is only borrowed from the layout registry, so the pointer is dropped, not
    // deleted.
    m_splash = nullptr;
    SteamworksManager::instance()->shutdown();
    // The finder captures the application pointer, so it is cleared before the application is
    // deleted below.
    SteamworksManager::instance()->setProductFinder(nullptr);
    // The kit is detached from the application before its deletion, and the device is removed
    // last, after everything that may use it.
    setApplication(nullptr);
    m_application.reset();
    installDevice(nullptr);
}

// Only stored here. Setup copies it into m_gameType and gives it to the device, so a call after
// setup does not reach the device.
void WinPMApp::setGameType(const std::string& name) { m_variant = parseGameType(name); }

void WinPMApp::setWindowSize(int width, int height) {
    m_windowWidth = width;
    m_windowHeight = height;
    // Negative sizes are clamped to 0 before the unsigned cast, so a width of -1 becomes 0 rather
    // than wrapping to about four billion.
    ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(width > 0 ? width : 0),
                                           static_cast<uint32_t>(height > 0 ? height : 0));
}

void WinPMApp::setup() {
    ofBackground(0, 0, 0);
    // A slow drift, a turning light or a swaying arrow is drawn each time it
    // has moved a pixel rather than every frame; where it stops it is drawn
    // exactly within a fifth of a second. On a screen left alone, twinkles
    // and pulses are drawn at half the resting rate.
    if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) {
        gl->setNearPixels(1.0f, 12);
        gl->setGentlePixels(2.0f);
    }
    // 0 while windowed, 1 in any other kit window mode; toggleScreenMode flips this value and
    // saves it.
    m_screenMode = ofGetWindowMode() == OF_WINDOW ? 0 : 1;

    auto device = std::make_unique<SteamDevice>();
    m_gameType = m_variant;
    device->setGameType(m_gameType);
    installDevice(std::move(device));

    // Hands the size given before setup to the screen scaler again; it stays 0 by 0 if none was
    // given.
    setWindowSize(m_windowWidth, m_windowHeight);

    m_application = std::make_unique<Application>();
    m_application->setResourceFolder(findResourceRoot());
    const std::string playerFolder = WinDevice::playerDataFolder();
    // An empty folder is only logged, and the application is still given it.
    if (playerFolder.empty()) logMessage(OF_ERROR, "the player's folder cannot be made; progress will not be kept");
    m_application->setDataFolder(playerFolder);
    m_application->requestSettingsAtStart = m_requestSettings;
    if (Device* installed = getDevice()) {
        // dataPath("") is the data folder itself, created through the device when it does not
        // exist yet.
        const std::string folder = m_application->dataPath("");
        if (!folder.empty() && !installed->fileExists(folder)) installed->createDirectory(folder);
    }
    setApplication(m_application.get());
    SteamworksManager::instance()->setProductFinder(productFinder(m_application.get()));
    // The offline client gets the achievement names read from the resource file.
    installSteamClient(std::make_unique<OfflineSteamClient>(
        OfflineSteamClient::achievementNamesOf(m_application->resourcePath("data/achievements.xml"))));
    installSteamCloudAccess(std::make_unique<SteamDeviceCloudAccess>());

    // Seeds the frame clock, so that the first update measures from setup rather than from 0.
    m_lastFrameTime = static_cast<double>(ofGetSystemTime());
    installSoundFactory(std::make_unique<WinSoundFactory>());
    m_application->init();

    if (LayoutManager* layouts = m_application->getLayoutManager()) {
        // On a wrong type, the hold taken by acquireLayout is given back before loading goes on
        // without a splash.
        Layout* layout = layouts->acquireLayout(kSplashLayout);
        m_splash = dynamic_cast<WinSplash*>(layout);
        if (m_splash) {
            m_splash->enter();
        } else {
            if (layout) layouts->releaseLayout(kSplashLayout);
            logMessage(OF_ERROR, "splash: the screen \"%s\" is not a splash; loading without one", kSplashLayout);
        }
    }
    // Without a splash nothing would start loading.
    if (!m_splash) m_application->startLoader();
}

void WinPMApp::update() {
    const double now = static_cast<double>(ofGetSystemTime());
    double elapsed = now - m_lastFrameTime;
    if (m_splash) {
        // The splash gets its own copy because update takes the time by reference and may change
        // it; the application still receives the original interval.
        double splashElapsed = elapsed;
        m_splash->update(splashElapsed);
        // The splash hides itself in its finish step, and the next update releases it.
        if (!m_splash->isVisible()) releaseSplash();
    }
    // Retried every frame, so a focus change held back while the loader ran is passed on once it
    // has stopped.
    deliverFocus();
    if (m_application) m_application->update(elapsed);
    logCachesEveryMinute(now);
    m_lastFrameTime = now;
    ofSoundUpdate();
    UrlOpener::poll();
}

void WinPMApp::logCachesEveryMinute(double nowMillis) {
    // Logs at most once per 60000 ms. With the mark starting at 0, the first log comes as soon as
    // the clock reads 60000 or more.
    if (nowMillis - m_cachesLoggedMillis < 60000.0 || !m_application) return;
    m_cachesLoggedMillis = nowMillis;
    ImageManager* images = m_application->getImageManager();
    LayoutManager* layouts = m_application->getLayoutManager();
    // 1048576 bytes per MB: for example, 52428800 bytes prints as 50.0 MB.
    logMessage(OF_VERBOSE, "caches: %zu pictures (%.1f MB ready), %zu screens live (%zu unused), %zu particle templates",
               images ? images->entryCount() : 0, images ? static_cast<double>(images->byteTotal()) / 1048576.0 : 0.0,
               layouts ? layouts->liveCount() : 0, layouts ? layouts->unusedCount() : 0, ParticleSystem::cacheSize());
}

void WinPMApp::releaseSplash() {
    m_splash->willDisappear();
    // The splash is never shown again: it and the pictures only it held go
    // now rather than stay cached for the whole run (the full-window one is
    // among the largest textures).
    std::vector<std::string> pictures;
    // The paths are collected before the layout is released and purged, which may delete these
    // widgets.
    collectSplashPictures(*m_splash, pictures);
    if (LayoutManager* layouts = m_application ? m_application->getLayoutManager() : nullptr) {
        layouts->releaseLayout(kSplashLayout);
        layouts->purgeUnused(kSplashLayout);
    }
    m_splash = nullptr;
    if (ImageManager* images = m_application ? m_application->getImageManager() : nullptr)
        for (const std::string& path : pictures) images->purgeUnused(path);
}

void WinPMApp::draw() {
    if (m_splash) {
        m_splash->draw();
        // True only on the splash's first draw; frameShown logs it and clears it.
        m_splashFrameDrawn = m_firstSplashFrame;
        m_firstSplashFrame = false;
        return;
    }
    if (!m_application) return;
    m_application->draw();
    // Likewise true only on the application's first draw.
    m_frameDrawn = m_firstFrame;
    m_firstFrame = false;
}

bool WinPMApp::wantsFrameAhead() {
    // Only while the splash is still up, only once, and only when loading has finished, the
    // application reports done, no widget change is running and a current screen is named.
    return m_splash && !m_drawnAhead && m_application && m_application->loadingFinished && m_application->isDone() &&
           m_application->getChangeWidgetController().isIdle() && !m_application->currentLayoutName().empty();
}

void WinPMApp::drawAhead() {
    // Set before drawing, so a draw ahead happens at most once per run even though the splash
    // stays up afterwards.
    m_drawnAhead = true;
    if (m_application) m_application->draw();
}

void WinPMApp::frameShown() {
    if (m_splashFrameDrawn) {
        logMessage(OF_NOTICE, "splash: first frame drawn");
        // The splash starts loading in an update after its first frame; that
        // update need not wait for the next frame's beat.
        ofWakeMainLoop();
    }
    if (m_frameDrawn && m_application)
        logMessage(OF_NOTICE, "first frame of \"%s\" drawn", m_application->currentLayoutName().c_str());
    // Both are cleared, so each first frame is logged exactly once.
    m_splashFrameDrawn = false;
    m_frameDrawn = false;
}

void WinPMApp::windowResized(int width, int height) { setWindowSize(width, height); }

void WinPMApp::keyPressed(int key) {
    // Presses are ignored while the splash is up, but releases are not, so held-key flags can
    // still clear.
    if (m_splash) return;
    if (key == kKeyEnter) m_enterDown = true;
    if (key == kKeyLeftAlt) m_leftAltDown = true;
    if (key == kKeyRightAlt) m_rightAltDown = true;
    // Left Alt+F4 returns before the full-screen check, so the same press cannot also toggle the
    // screen mode.
    if (m_leftAltDown && key == kKeyF4) {
        if (Device* device = getDevice()) device->exitApp();
        return;
    }
    if (m_rightAltDown && m_enterDown) toggleScreenMode();
}

void WinPMApp::keyReleased(int key) {
    if (key == kKeyEnter) m_enterDown = false;
    // Esc and "q" act on release, not on press.
    if (key == kKeyEsc && m_application) m_application->onBack();
    if ((key == 'q' || key == 'Q') && m_application) m_application->handleCommand("invite", {});
    if (key == kKeyLeftAlt) m_leftAltDown = false;
    if (key == kKeyRightAlt) m_rightAltDown = false;
}

void WinPMApp::toggleScreenMode() {
    // Deliberately past the kit window's own mode: this switch is remembered
    // as "ScreenMode", never as "Windowed".
    if (glutGet(GLUT_INIT_STATE) && glutGetWindow() != 0) {
        if (m_screenMode == 0) {
            glutFullScreen();
        } else {
            const ScreenScaler& scaler = ScreenScaler::instance();
            // Leaving full screen restores the design size at the top-left corner.
            glutReshapeWindow(static_cast<int>(scaler.designWidth), static_cast<int>(scaler.designHeight));
            glutPositionWindow(0, 0);
        }
    }
    // Flipped and saved even when GLUT is not ready, so the remembered mode changes either way.
    m_screenMode = 1 - m_screenMode;
    saveScreenMode();
}

void WinPMApp::saveScreenMode() {
    Win32ExternalCfg::instance()->registry().setNumber(kScreenMode, static_cast<uint32_t>(m_screenMode));
}

bool WinPMApp::takesPointer() const {
    // A window without area has no design point for the pointer.
    return m_application && ScreenScaler::instance().hasArea();
}

ofPoint WinPMApp::designPoint(int x, int y) const {
    return ScreenScaler::instance().toDesignPoint(ofPoint(static_cast<float>(x), static_cast<float>(y)));
}

float WinPMApp::wheelStepInDesignUnits(int step, float viewScale, float contentScale) {
    // A zero scale would divide by zero, so the raw step is returned. For example, step 120 with
    // scales 2 and 1.5 gives 40.
    if (viewScale == 0.0f || contentScale == 0.0f) return static_cast<float>(step);
    return static_cast<float>(step) / viewScale / contentScale;
}

void WinPMApp::mouseWheel(int x, int step) {
    if (!takesPointer()) return;
    const ScreenScaler& scaler = ScreenScaler::instance();
    // Only x is mapped; y carries the wheel step in design units instead of a position.
    ofPoint point = designPoint(x, 0);
    point.y = wheelStepInDesignUnits(step, scaler.viewScale, scaler.contentScale);
    m_application->onMouseWheel(point);
}

void WinPMApp::mouseMoved(int x, int y) {
    if (takesPointer()) m_application->onMouseMoved(designPoint(x, y));
}

void WinPMApp::mouseDragged(int x, int y, int button) {
    (void)button;
    if (takesPointer()) m_application->onTouchMoved(designPoint(x, y));
}

void WinPMApp::mousePressed(int x, int y, int button) {
    if (!takesPointer()) return;
    // The left button is a single touch, and any other button begins a touch with id 1.
    if (button == 0) {
        m_application->onTouchDown(designPoint(x, y));
    } else {
        m_application->onTouchesBegan(TouchMap{{1, designPoint(x, y)}});
    }
}

void WinPMApp::mouseReleased(int x, int y, int button) {
    (void)button;
    if (takesPointer()) m_application->onTouchUp(designPoint(x, y));
}

void WinPMApp::focusLost() { reportFocus(Focus::Lost); }
void WinPMApp::focusGained() { reportFocus(Focus::Gained); }

void WinPMApp::reportFocus(Focus focus) {
    m_focusReported = focus;
    deliverFocus();
}

void WinPMApp::deliverFocus() {
    // Nothing is passed on without an application, while the loader runs, or when the state
    // already delivered matches the one reported, so repeated reports of the same state are sent
    // once.
    if (!m_application || m_application->loaderRunning() || m_focusReported == m_focusDelivered) return;
    m_focusDelivered = m_focusReported;
    if (m_focusDelivered == Focus::Lost) {
        m_application->onFocusLost();
    } else {
        m_application->onFocusGained();
    }
}
