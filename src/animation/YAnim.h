#pragma once
// A key-frame animation: targets (widgets of the current screen found by
// name) with frames on one time line. Its player advances it in sub-steps of
// at most 1/30 s, so that frames are evaluated at least that often and
// one-shot frames fire in time order even when a frame of the application is
// long. An animation has no end: after the last frame every target keeps
// applying its last frame. Layout keys "Anim" and "Target"; owned by their
// player (YAnimPlayer). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/YAniFrame.h"
#include "core/FactoryObject.h"
#include "ui/Widget.h"

class TiXmlElement;

class YTarget : public im::FactoryObject {
public:
    // "name", then the child frames by factory key; elements that make no
    // frame are skipped, and a frame at the time of one already there is
    // dropped.
    virtual void load(const TiXmlElement* element);
    // False (and the frame dropped) when a frame already sits at its time.
    bool addFrame(std::unique_ptr<YAniFrame> frame);
    // Looks the widget up from the current screen: each name piece in the
    // subtree of the widget found for the one before. A name without pieces
    // keeps the widget as it was.
    void resolve();
    // Applies the latest frame at or before the time (milliseconds); nothing
    // before the first frame.
    virtual void update(double time);
    void rearm();

    // Names separated by blanks, "/" or ",", from an ancestor down to the widget.
    std::string name;
    // Null until resolved, when nothing was found, and once the widget is gone.
    Widget* getWidget() const { return m_widget.get(); }
    void setWidget(Widget* widget) { m_widget = WidgetHandle<Widget>(widget); }
    const std::map<double, std::unique_ptr<YAniFrame>>& getFrames() const { return m_frames; }

private:
    WidgetHandle<Widget> m_widget;
    std::map<double, std::unique_ptr<YAniFrame>> m_frames;
};

class YAnim : public im::FactoryObject {
public:
    // Longest sub-step of update, in milliseconds.
    static constexpr double kStep = 100.0 / 3.0;

    // "name", then the child targets ("Target" or other keys that make one).
    virtual void load(const TiXmlElement* element);
    void addTarget(std::unique_ptr<YTarget> target) { targets.push_back(std::move(target)); }
    // Resolves every target and goes back to time 0.
    void start();
    // Back to time 0 with every one-shot frame armed again.
    void rearm();
    // Moves the time line on by delta milliseconds in sub-steps of at most
    // kStep, updating every target after each; nothing for a delta that is
    // not positive and finite.
    virtual void update(double delta);

    // Milliseconds since the last rearm.
    double time = 0.0;
    std::string name;
    std::vector<std::unique_ptr<YTarget>> targets;

private:
    // Counts starts and rearms, so that an update learns of one made by a
    // frame it applied.
    uint64_t m_runs = 0;
};
