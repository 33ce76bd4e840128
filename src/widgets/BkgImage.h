#pragma once
// A full-screen background: the picture is scaled, keeping its proportions,
// until it covers the whole window (letterbox margins included) and centred
// on it, so the overflow on one axis is cut equally from both sides. It fits
// itself again whenever the window is resized while its screen is entered.
// A size given in the layout keeps the picture's own size on that axis.

#include "core/EventListener.h"
#include "widgets/DynamicImage.h"

class BkgImage : public DynamicImage, public EventListener {
public:
    BkgImage() = default;
    ~BkgImage() override;

    // Fits itself, then listens for "event_screen_resized".
    void enter() override;
    void leave() override;
    void setTexture(ScalingImage* image) override;
    // Pictures arriving from the image cache are covered too, never sized to
    // the picture.
    void fitToTexture(bool force) override;
    bool onEvent(Event* event) override;

    // Sizes the frame from the window in design units and the picture's
    // size; without a picture (or a window size) the frame stays as it is.
    void coverScreen();
};
