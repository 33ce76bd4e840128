/*
 * Keeps a background picture sized to cover the window. coverScreen computes the frame; it runs on
 * enter, whenever a texture is set or fitted, and on each screen-resize event heard between enter
 * and leave.
 */
#include "widgets/BkgImage.h"

#include <algorithm>

#include "core/EventManager.h"
#include "media/ScreenScaler.h"

BkgImage::~BkgImage() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void BkgImage::enter() {
    DynamicImage::enter();
    coverScreen();
    EventManager::instance()->addListener(event_screen_resized, this);
}

void BkgImage::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListenerFromEvent(event_screen_resized, this);
    DynamicImage::leave();
}

void BkgImage::setTexture(ScalingImage* image) {
    DynamicImage::setTexture(image);
    coverScreen();
}

void BkgImage::fitToTexture(bool) { coverScreen(); }

bool BkgImage::onEvent(Event* event) {
    if (event && event->name == event_screen_resized) coverScreen();
    return false;
}

void BkgImage::coverScreen() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    // The window's pixel rectangle is mapped to design units, so the frame uses the same
    // coordinates as the other widgets.
    const ofRectangle screen = scaler.toDesignRect(
        ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.windowWidth), static_cast<float>(scaler.windowHeight)));
    const ofRectangle picture = TextureRegion::whole(getTexture()).source;
    const float w = picture.width;
    const float h = picture.height;
    if (w <= 0.0f || h <= 0.0f || screen.width <= 0.0f || screen.height <= 0.0f) return;
    // The larger ratio covers both axes: a 1000x500 picture on an 800x600 screen gives max(0.8,
    // 1.2) = 1.2, a 1200x600 frame, and x = (800 - 1200) / 2 = -200.
    const float scale = std::max(screen.width / w, screen.height / h);
    ofRectangle frame(0.0f, 0.0f, w, h);
    // A non-zero layout width leaves that axis at the picture's own width, starting at 0.
    if (getInitialFrame().width == 0.0f) {
        frame.width = scale * w;
        frame.x = screen.x + (screen.width - frame.width) / 2.0f;
    }
    if (getInitialFrame().height == 0.0f) {
        frame.height = scale * h;
        frame.y = screen.y + (screen.height - frame.height) / 2.0f;
    }
    setFrame(frame);
}
