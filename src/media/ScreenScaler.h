#pragma once
// Maps the fixed design space every screen is laid out in onto the window,
// which may have any size: a uniform view scale that fits the design
// rectangle into the window, and letterbox offsets that centre it. Input
// points come through it into design units; clip rectangles go through it
// into window pixels.
//
// Beside the view scale it keeps the content scale: pixels of the chosen
// image set per design unit. Drawing code multiplies design coordinates by
// the content scale, and the view scale maps those content pixels to window
// pixels. One instance for the process, made on first use and never freed;
// main thread only. Readers use the fields directly; only the setters below
// change them.

#include <cstdint>

#include "utils/ofTypes.h"
#include "utils/AffineTransform.h"

class ScreenScaler {
public:
    static ScreenScaler& instance();

    // The window's client size, at creation and on every resize. Runs update,
    // then sends "event_screen_resized" (the scaler as sender), except for the
    // very first size.
    void setWindowSize(uint32_t width, uint32_t height);
    // The design size, from the name of the chosen aspect folder; ignored
    // unless both are non-zero.
    void setDesignSize(uint32_t width, uint32_t height);
    // The pixel size of the chosen image set: the content scale becomes the
    // smaller of the two ratios to the design size. Ignored before a design
    // size is known or when the ratio is not positive.
    void setContentScale(uint32_t imageSetWidth, uint32_t imageSetHeight);
    // Recomputes viewScale, offsetX and offsetY; nothing changes while there
    // is no design size or the window has no area.
    void update();
    // False while the usable part of the window is empty (minimised or zero
    // size); input has no place in the design then.
    bool hasArea() const { return usableWidth > 0 && usableHeight > 0; }

    ofPoint toDesignPoint(const ofPoint& windowPoint) const;
    ofRectangle toWindowRect(const ofRectangle& designRect) const;
    ofRectangle toDesignRect(const ofRectangle& windowRect) const;

    // The application's design-to-window transform: the letterbox offsets
    // (when not zero), then the view scale (when not 1). The content scale is
    // left out: drawing code applies it to design coordinates itself.
    AffineTransform drawTransform() const;
    // Multiplies it onto the graphics matrix stack; everything the frame
    // draws in design space goes inside it.
    void applyDrawTransform() const;

    // Fills a design rectangle in the current colour. Called inside the
    // application's draw transform, which applies the view scale.
    void drawRect(float x, float y, float w, float h) const;
    // Clips to a design rectangle, within the clip already active. The caller
    // saves the scissor first (ofSaveScissor) and pops it (ofPopScissor).
    void pushScissor(const ofRectangle& designRect) const;
    // Clips to the whole design area in place of whatever clip is active:
    // for drawing that may leave its parents' clips but never reach the
    // window's bars. No clip at all while there is no design size or window
    // area. Saved and popped by the caller, as pushScissor.
    void pushDesignScissor() const;

    uint32_t insetX = 0;  // pixels of the window the game may not use
    uint32_t insetY = 0;
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    uint32_t usableWidth = 0;   // windowWidth - insetX
    uint32_t usableHeight = 0;  // windowHeight - insetY
    uint32_t designWidth = 0;
    uint32_t designHeight = 0;
    float contentScale = 1.0f;  // content pixels per design unit
    float viewScale = 1.0f;     // window pixels per content pixel
    // Low nibble: 1 left, 2 centre, 3 right; next nibble: 0x10 top, 0x20
    // centre, 0x30 bottom; any other value centres.
    uint32_t alignment = 0x22;
    uint32_t offsetX = 0;  // window pixels left of the design rectangle
    uint32_t offsetY = 0;  // window pixels above it
    bool firstResize = true;
};
