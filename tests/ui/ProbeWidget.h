/*
 * Probe calls Widget's implementation first in most of its input handlers, so a child that takes
 * an event wins and the probe only notes what reached it itself. touchDown decides whether the
 * probe holds the touch, and moved, up and cancelled are noted only while that flag is set.
 * Lifecycle hooks note their name and then call the base, loadResources and unloadResources only
 * note, and nothing is written without a log. add() gives each child to its parent as owned, so
 * deleting the root deletes the tree.
 */
#pragma once
// A widget for the widget tests: it fills its bounds with a colour, takes
// touches, hover and the wheel when told to, and writes what reached it (and
// its own deletion) into a log shared by the tree.

#include <cstdio>
#include <utility>
#include <functional>
#include <string>
#include <vector>

#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "ui/Widget.h"

using Log = std::vector<std::string>;

// %g drops trailing zeros, so (3, 4.5) prints as "3,4.5".
inline std::string xy(const ofPoint& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

class Probe : public Widget {
public:
    // Without a log the probe notes nothing; a fill of 0 draws nothing.
    Probe(const std::string& name, const ofRectangle& frame, Log* log = nullptr, uint32_t fill = 0)
        : Widget(name), m_log(log), m_fill(fill) {
        setFrame(frame);
    }
    // Notes through m_log, so a shared log must outlive every probe in the tree.
    ~Probe() override { note("deleted"); }

    bool takesTouches = false;
    bool takesHover = false;
    bool takesWheel = false;
    bool button = false;
    std::function<void()> onUpdate;
    int layoutRuns = 0;

    void update(double& elapsedMs) override {
        note("update");
        Widget::update(elapsedMs);
        // Last: it may remove this widget.
        if (onUpdate) onUpdate();
    }
    void drawSelf() override {
        if (!m_fill) return;
        // The fill is a hex RGB value; the rectangle covers the local bounds through the screen
        // scaler.
        ofSetHexColor(static_cast<int>(m_fill));
        ScreenScaler::instance().drawRect(0, 0, getLocalBounds().width, getLocalBounds().height);
    }
    bool touchDown(const ofPoint& p) override {
        // Cleared first, so a hold left from a touch whose end never reached the probe cannot make
        // it note the next moves.
        m_holding = false;
        if (Widget::touchDown(p)) return true;
        const ofPoint local = toLocal(p);
        if (!takesTouches || !getLocalBounds().inside(local)) return false;
        m_holding = true;
        note("down " + xy(local));
        return true;
    }
    void touchMoved(const ofPoint& p) override {
        Widget::touchMoved(p);
        if (m_holding) note("moved " + xy(toLocal(p)));
    }
    void touchUp(const ofPoint& p) override {
        Widget::touchUp(p);
        if (m_holding) note("up " + xy(toLocal(p)));
        m_holding = false;
    }
    void touchCancelled(const ofPoint& p) override {
        Widget::touchCancelled(p);
        if (m_holding) note("cancelled");
        m_holding = false;
    }
    bool touchesBegan(const TouchMap& touches) override {
        if (Widget::touchesBegan(touches)) return true;
        if (!takesTouches) return false;
        for (const auto& touch : touches)
            if (!getLocalBounds().inside(toLocal(touch.second))) return false;
        note("began " + std::to_string(touches.size()));
        return true;
    }
    void touchesEnded(const TouchMap& touches) override {
        if (getCapturedChild()) return Widget::touchesEnded(touches);
        // Notes the local position of the map's first touch only.
        note("ended " + xy(toLocal(touches.begin()->second)));
    }
    bool mouseMoved(const ofPoint& p) override {
        if (Widget::mouseMoved(p)) return true;
        if (!takesHover || !getLocalBounds().inside(toLocal(p))) return false;
        note("hover");
        return true;
    }
    bool mouseWheel(const ofPoint& step) override {
        if (Widget::mouseWheel(step)) return true;
        // Decided by isUnderPointer, not by the step's coordinates.
        if (!takesWheel || !isUnderPointer()) return false;
        note("wheel " + xy(step));
        return true;
    }
    void reset() override {
        note("reset");
        Widget::reset();
    }
    void layoutChildren() override {
        ++layoutRuns;
        Widget::layoutChildren();
    }
    void loadResources(bool async) override { note(async ? "load async" : "load"); }
    void unloadResources() override { note("unload"); }
    void enter() override {
        note("enter");
        Widget::enter();
    }
    void willDisappear() override {
        note("willDisappear");
        Widget::willDisappear();
    }
    void leave() override {
        note("leave");
        Widget::leave();
    }
    bool isButton() const override { return button; }

    using Widget::toLocal;

private:
    void note(const std::string& what) {
        // Entries are prefixed with the widget's name, e.g. "a down 3,4".
        if (m_log) m_log->push_back(getName() + " " + what);
    }
    Log* m_log;
    uint32_t m_fill;
    bool m_holding = false;
};

// A new owned child, so that deleting the root deletes the tree.
template <class T = Probe, class... Args>
T* add(Widget& parent, int z, Args&&... args) {
    // Arguments go to T's constructor unchanged, so for a Probe they are name, frame, log and
    // fill.
    T* child = new T(std::forward<Args>(args)...);
    child->setOwned(true);
    parent.addChild(child, z, true);
    return child;
}
