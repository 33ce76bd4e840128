#pragma once
// A white flash over the screen that fades out: drawn at full white when it
// starts and invisible at its end. It covers the visible window in design
// units unless its owner gave it an area. Nothing is drawn before its first
// update. Made by code only; run by its owner's group or chain.

#include "animation/Effector.h"
#include "utils/ofTypes.h"

class FlashEffector : public Effector {
public:
    // The duration every new flash takes, in milliseconds.
    static double defaultDuration;

    FlashEffector() : Effector(defaultDuration) {}

    void apply(float progress) override;
    // White at alpha 255 - progress * 255, truncated, then the colour back to
    // opaque white.
    void draw() override;

    // A rectangle in design units to flash instead of the window.
    void setArea(const ofRectangle& area) { m_area = area; }
    const ofRectangle& getArea() const { return m_area; }
    float getProgress() const { return m_progress; }

private:
    float m_progress = 0.0f;
    bool m_applied = false;
    ofRectangle m_area{-1.0f, -1.0f, -1.0f, -1.0f};
};
