#pragma once
// The main menu's promotion of the series' other games: a picture that slides
// in from beyond an edge of the screen, waits, pulses, waits again and slides
// out, then the next promotion follows (17 seconds a cycle). A click on the
// picture opens the promotion's link. Layout key "MainMenuPromoWidget"; the
// picture is the layout's child "promo_image", the attribute
// "show_animation" names the edge ("SlideFromLeft", "SlideFromRight",
// "SlideFromTop", "SlideFromBottom"; otherwise the nearer side edge).
//
// From the pick of an entry until its cycle ends (or the screen is left) the
// widget counts itself on screen with the promotion manager, so the entry it
// holds is never replaced under it. Idle, it holds nothing and holds no new
// answer back: the menu is where this promotion shows, so an answer that
// waited for the player to leave it would never show there.

#include "promo/PromoManager.h"
#include "ui/Widget.h"

#include <string>

struct MainMenuPromoEntry;
class YImage;

class MainMenuPromoWidget : public Widget {
public:
    enum ShowAnimation { kSlideAuto = 0, kSlideFromLeft = 1, kSlideFromRight = 2, kSlideFromTop = 3,
                         kSlideFromBottom = 4 };
    enum State { kIdle = 0, kPrepare = 1, kSlideIn = 2, kShown = 3, kPulse = 4, kHold = 5, kSlideOut = 6 };

    MainMenuPromoWidget() = default;
    ~MainMenuPromoWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    // The picture's scale in the pulse, t seconds into it.
    static float pulseScale(float t);
    // The eased progress of a slide, t seconds into it: 0 to 1, slow at both ends.
    static float slideProgress(float t);
    static int showAnimationOf(const std::string& name);

    int getState() const { return m_state; }
    float getTimer() const { return m_timer; }
    int getShowAnimation() const { return m_showAnimation; }
    const MainMenuPromoEntry* getEntry() const { return m_entry; }
    YImage* getImage() const { return m_image; }
    // Where the slides start and end, in the parent's space.
    ofPoint startPosition() const;
    ofPoint homePosition() const;

private:
    // Runs the entry action of the state, or resets when the entry's picture
    // is gone from the cache.
    void changeState(int state);
    void reset();
    // Forgets the entry, then takes back the count it made.
    void dropEntry();
    bool entryImageCached() const;
    void showEntryImage();
    void releaseImage();
    bool isInside(const ofPoint& point);
    void setImageScale(float scale);
    // The position of the current slide from one point to the other.
    void slide(const ofPoint& from, const ofPoint& to);

    int m_showAnimation = kSlideAuto;
    int m_state = kIdle;
    float m_timer = 0.0f;
    bool m_pressed = false;
    MainMenuPromoEntry* m_entry = nullptr;
    YImage* m_image = nullptr;
    // The full path the shown picture was acquired by; empty when none is held.
    std::string m_heldPath;
    PromoOnScreenShare m_onScreen;
};
