#pragma once
// Shows the featured banners one after another: a banner slides in from
// beyond the screen's left edge, stays, pulses once, stays again and slides
// out, and after a pause the next one follows. A click records the click (the
// banner then rests a day), announces it and opens the universe screen with
// the banner's link and id. Layout key "FeaturedImage"; the picture is a
// child made with the widget.

#include "animation/EffectorGroup.h"
#include "promo/FeaturedManager.h"
#include "ui/Widget.h"

class YImage;

class FeaturedImage : public Widget {
public:
    enum State { kIdle = 0, kPause = 1, kLoad = 2, kSlidingIn = 3, kShown = 4, kPulsing = 5, kShownAgain = 6,
                 kSlidingOut = 7 };

    FeaturedImage();
    ~FeaturedImage() override;

    void enter() override;
    void update(double& elapsedMs) override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    // The slide-in: reaches its place in the first tenth of the time, then
    // swings around it twice with a fading amplitude of at most 0.1.
    static float showEasing(float t);
    // The pulse: swells and shrinks around the size twice.
    static float pulseEasing(float t);

    int getState() const { return m_state; }
    const FeaturedBanner& getBanner() const { return m_banner; }
    YImage* getPicture() const { return m_picture; }
    bool isOpened() const { return m_opened; }

private:
    void setState(int state);
    void loadNextBanner();
    void releasePicture();
    void startShow();
    void startPulse();
    void startHide();
    float offScreenOffset();
    bool showsBanner() const;
    bool hitsBanner(const ofPoint& point);
    void click();

    FeaturedBanner m_banner;
    YImage* m_picture;
    // The path the shown picture was acquired by; empty when none is held.
    std::string m_heldPath;
    int m_state = kIdle;
    double m_elapsed = 0.0;
    bool m_pressed = false;
    bool m_opened = false;
    EffectorGroup m_animations;
};
