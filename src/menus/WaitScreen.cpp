/*
 * Lays a full-window backdrop button and a centred waiting picture on the current layout, and
 * takes them off again. The two concrete kinds go through showOverlay and hideOverlay unless the
 * device asks to skip wait screens. showWaitScreen and hideWaitScreen move ownership through the
 * global currentWaitScreen. The pictures are acquired from the image manager on the first show and
 * released once, by hideOverlay or by the destructor, as m_picturesHeld records.
 */
#include "menus/WaitScreen.h"

#include <utility>

#include "core/Device.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"

const char* const WaitScreen::kBackdropPicture = "message_box/semiblack.png";
const char* const WaitScreen::kSpinnerPicture = "interface/waiting.png";

std::unique_ptr<WaitScreen> currentWaitScreen;

namespace {

// True only when a device exists and reports that wait screens are skipped; with no device the
// overlays show.
bool skipped() {
    Device* device = getDevice();
    return device && device->skipWaitScreens();
}

}  // namespace

WaitScreen::WaitScreen() {
    m_backdrop.setName("wait_screen_backdrop");
    m_spinner.setName("wait_screen_spinner");
    // Only a blocker: a touch on it makes no sound and its picture never
    // glows under the pointer.
    m_backdrop.setClickSound(std::string());
    m_backdrop.setHoverable(false);
}

WaitScreen::~WaitScreen() {
    // Taken first, so a screen deleted before this wait screen has already
    // let them go and nothing here reaches it.
    m_backdrop.detachFromParent();
    m_spinner.detachFromParent();
    if (!m_picturesHeld) return;
    if (ImageManager* images = mediaImages()) {
        images->releaseImage(kBackdropPicture);
        images->releaseImage(kSpinnerPicture);
    }
}

void WaitScreen::showOverlay(float alpha) {
    UiServices* ui = uiServices();
    Layout* screen = ui ? ui->currentLayout() : nullptr;
    if (!screen) return;
    // Acquired once per hold, so each acquire is matched by the single release in hideOverlay or
    // the destructor. With no image manager the widgets show without textures and the flag stays
    // false, so the next show tries again.
    if (!m_picturesHeld) {
        if (ImageManager* images = mediaImages()) {
            m_backdrop.setTexture(images->acquireImage(kBackdropPicture));
            m_spinner.setTexture(images->acquireImage(kSpinnerPicture));
            m_picturesHeld = true;
        }
    }

    // The window size is converted to design coordinates, so the backdrop covers the whole window,
    // even beyond the design area.
    const ScreenScaler& scaler = ScreenScaler::instance();
    m_backdrop.setFrame(scaler.toDesignRect(ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.windowWidth),
                                                        static_cast<float>(scaler.windowHeight))));
    m_backdrop.setAlpha(alpha);
    // Detaching first means a repeated show, possibly on another screen, moves the widget rather
    // than leaving it in its old parent.
    m_backdrop.detachFromParent();
    screen->addChild(&m_backdrop, kZ, true);

    // The frame is sized to the picture first, so the centring uses its real size: a 100-wide
    // picture in a 1000-wide design starts at x 450.
    m_spinner.fitToChildren(false);
    const ofRectangle size = m_spinner.getFrame();
    m_spinner.setPosition((static_cast<float>(scaler.designWidth) - size.width) * 0.5f,
                          (static_cast<float>(scaler.designHeight) - size.height) * 0.5f);
    // Added after the backdrop at the same z, so drawn above it.
    m_spinner.detachFromParent();
    screen->addChild(&m_spinner, kZ, true);
}

void WaitScreen::hideOverlay() {
    if (m_picturesHeld) {
        if (ImageManager* images = mediaImages()) {
            images->releaseImage(kBackdropPicture);
            images->releaseImage(kSpinnerPicture);
        }
        m_picturesHeld = false;
    }
    // Cleared even when nothing was held, so the widgets keep no texture that was given back.
    m_backdrop.clearTexture();
    m_spinner.clearTexture();
    m_backdrop.detachFromParent();
    m_spinner.detachFromParent();
    // Last: this is normally the wait screen being deleted.
    currentWaitScreen.reset();
}

void ChangeLangWaitScreen::show() {
    if (!skipped()) showOverlay(kBackdropAlpha);
}

void ChangeLangWaitScreen::hide() {
    if (!skipped()) hideOverlay();
}

void CloudSaveWaitScreen::show() {
    if (!skipped()) showOverlay(alpha);
}

void CloudSaveWaitScreen::hide() {
    if (!skipped()) hideOverlay();
}

// A null screen leaves the held one in place and shows nothing.
WaitScreen* showWaitScreen(std::unique_ptr<WaitScreen> screen) {
    if (!screen) return nullptr;
    currentWaitScreen = std::move(screen);
    currentWaitScreen->show();
    return currentWaitScreen.get();
}

// The reset covers a kind whose hide returned early because the device skips wait screens. After a
// hide that already reset, it does nothing.
void hideWaitScreen() {
    if (currentWaitScreen) currentWaitScreen->hide();
    currentWaitScreen.reset();
}
