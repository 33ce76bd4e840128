#pragma once
// A horizontal carousel ("GalleryWidget"): its visible children stand in a
// row, the player drags, flings or wheels through them, and the gallery
// settles on one item at a time, the items shrinking and fading the farther
// they stand from the centre. It keeps the item it stood on in the settings
// under its widget path followed by "selectedElement" and tells a parallax
// controller how far it has scrolled. The page-dot control steps it. Owned
// by its parent like any widget; main thread only.

#include <string>
#include <utility>
#include <vector>

#include "ui/Widget.h"
#include "widgets/IParallaxSource.h"

class GalleryWidget : public Widget, public IParallaxSource {
public:
    // The settings key suffix of the remembered item.
    static constexpr const char* kSelectedSuffix = "selectedElement";
    // A release after less than this many units of drag is a tap.
    static constexpr float kTapDistance = 10.0f;

    // Collects again and lays out after the child has gone.
    void removeChild(Widget* child) override;
    // The widget attributes, then "base_dist", "base_width", "base_height",
    // "def_element" and "def_disableclip"; the wheel multiplier from the
    // setting "scroll_moved_mult".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The base enter; half the width as item distance when none was given;
    // the items; then "def_element", or else the remembered item at once and,
    // once per new application version, a scroll to the first item.
    void enter() override;
    // Remembers the current item, then the base leave.
    void leave() override;
    // Only the items of this frame's visible band, the one nearest the centre
    // last; scissoring off when "def_disableclip" asks.
    void draw() override;

    // A press inside the gallery stops it and cancels the items' touches; a
    // release after a short drag is a tap on the item under it: the centred
    // one gets the release, a side one scrolls to the centre.
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // Taken whenever the pointer is over the gallery.
    bool mouseWheel(const ofPoint& step) override;
    // One wheel step (the application sends +64 or -64): an impulse of
    // -0.75 x step x the multiplier, unless it would push past an end.
    void wheelStep(float step);

    void layoutChildren() override;
    // Children, then the glide, the elastic return past the ends, the
    // automatic scroll or the snap, then the layout.
    void update(double& elapsedMs) override;

    // (scrolled / maxScroll, 0.5, 0): 0 at the first item, 1 at the last; 0
    // on x when there is nothing to scroll.
    ofPoint getParallaxPoint() override;

    // The visible, not replaceable children in child order, then each
    // replaceable one at a random place after the first.
    virtual void collectItems();
    // Places, scales and fades every item for the scroll of this moment and
    // fills the visible band. Nothing without items or width.
    void layoutItems();

    // -1 when empty, else the item nearest the committed offset.
    int currentIndex() const;
    void prev();
    void next();
    // The item's index, or the last one for a widget that is no item.
    void scrollToItem(Widget* widget);

    // The whole number nearest to v, an exact half toward zero.
    static float nearestTowardZero(float v);

    const std::vector<Widget*>& items() const { return m_items; }
    const std::vector<std::pair<Widget*, float>>& visibleItems() const { return m_visibleItems; }
    float offset() const { return m_offset; }
    float dragDistance() const { return m_drag; }
    float baseDist() const { return m_baseDist; }
    float maxScroll() const { return m_maxScroll; }
    float wheelImpulse() const { return m_wheelImpulse; }
    bool isAutoScrolling() const { return m_autoScroll; }
    float targetOffset() const { return m_targetOffset; }
    void setOffset(float offset);
    void setVelocity(const ofPoint& velocity) { m_velocity = velocity; }
    const ofPoint& velocity() const { return m_velocity; }

protected:
    // Where the next replaceable child goes among the count items so far:
    // after the first, at random; at the front of an empty list.
    virtual size_t placeOfReplaceable(size_t count) const;
    // Moves the offset a step toward x; what is left.
    float approach(float x, bool useSpeed);
    void snapToNearest();
    std::string selectedKey() const;
    // Logs the current item when it changed since the last frame.
    void noteCurrentIndex();

    std::vector<Widget*> m_items;
    std::vector<std::pair<Widget*, float>> m_visibleItems;
    ofPoint m_touchStart;
    ofPoint m_lastTouch;
    ofPoint m_velocity;
    float m_friction = 1.0f;
    float m_approachDivisor = 12.0f;
    float m_snapSpeed = 5.0f;
    float m_targetOffset = 0.0f;
    float m_baseDist = -1.0f;
    float m_baseWidth = -1.0f;
    float m_baseHeight = -1.0f;
    float m_maxScroll = 0.0f;
    float m_offset = 0.0f;
    float m_drag = 0.0f;
    int m_defElement = -1;
    bool m_touching = false;
    bool m_autoScroll = false;
    float m_wheelMultiplier = 1.0f;
    float m_wheelImpulse = 0.0f;
    bool m_disableClip = false;
    int m_noted = -2;
};
