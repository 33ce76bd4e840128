/*
 * Pairs of calls share the caller's held flag: show acquires the picture only while the flag is
 * clear and then sets it, and hide releases it only while the flag is set. Repeated shows and
 * hides therefore take and give back the picture once each. The fades go into the caller's own
 * group, and show places the widget on whichever layout is current at the moment it runs.
 */
#include "ui/ScreenDimmer.h"

#include "animation/EffectorWidgetAlpha.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"

void showScreenDimmer(YImage& image, EffectorGroup& fades, bool& held, const char* picture, int z,
                      float fadeInSeconds) {
    ImageManager* images = mediaImages();
    if (images && !held) {
        image.setTexture(images->acquireImage(picture));
        held = true;
    }
    const ScreenScaler& scaler = ScreenScaler::instance();
    image.setFrame(scaler.toDesignRect(ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.windowWidth),
                                                   static_cast<float>(scaler.windowHeight))));
    image.setAlpha(0.0f);
    fades.add(new EffectorWidgetAlpha(&image, 0.0f, fadeInSeconds, 0.0f, 1.0f), true);
    UiServices* ui = uiServices();
    // Without a current screen, the picture is still acquired, framed and faded in, but it is put
    // nowhere.
    if (Layout* screen = ui ? ui->currentLayout() : nullptr) {
        // Detaching first keeps the widget under one parent only, even when show runs again while
        // another screen is current.
        image.detachFromParent();
        screen->addChild(&image, z, true);
    }
}

void fadeOutScreenDimmer(YImage& image, EffectorGroup& fades, float seconds) {
    fades.add(new EffectorWidgetAlpha(&image, 0.0f, seconds, 1.0f, 0.0f), true);
}

void hideScreenDimmer(YImage& image, bool& held, const char* picture) {
    if (held) {
        if (ImageManager* images = mediaImages()) images->releaseImage(picture);
        held = false;
    }
    image.clearTexture();
    image.detachFromParent();
}

void spreadBlackBacking(Widget& dialog) {
    Widget* black = dialog.findChild("black", true);
    if (!black) return;
    const ofPoint position = dialog.getPosition();
    const ScreenScaler& scaler = ScreenScaler::instance();
    // For example, a dialog at (100, 50) with a 1024 by 768 design gives (-200, -100, 2048, 1536)
    // before toDesignRect converts it.
    black->setFrame(scaler.toDesignRect(ofRectangle(-2.0f * position.x, -2.0f * position.y,
                                                    2.0f * static_cast<float>(scaler.designWidth),
                                                    2.0f * static_cast<float>(scaler.designHeight))));
}
