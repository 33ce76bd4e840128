#pragma once
// The slot machine's lever ("LeverWidget"), pulled down to spin. Either it
// shows one of the frames "up", "middle" and "down" (children, missing ones
// left out) by how far it is pulled, and springs back a frame every 50 ms
// once let go; or, with "is_movable" non-zero, the child "img" is a knob that
// follows the finger down. A pull starts only in the top part of the lever
// (and on the knob); released fully down, it sends "e_sm_spin" (sender the
// lever, no parameter).
//
//     <LeverWidget width="80" height="240"> <Image name="up"/> <Image name="middle"/> <Image name="down"/> </LeverWidget>

#include <vector>

#include "ui/Widget.h"

class LeverWidget : public Widget {
public:
    static constexpr double kSpringStepMs = 50.0;
    // How near the bottom a knob must be let go to spin, in units.
    static constexpr float kKnobReach = 5.0f;

    LeverWidget() = default;

    // The widget's attributes, then "is_movable" and the frames.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Shows the first frame.
    void enter() override;
    // Springs back while let go.
    void update(double& elapsedMs) override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    // Shows the frame of the index, clamped into the frames.
    void showFrame();

    bool isMovable() const { return m_movable; }
    int getIndex() const { return m_index; }
    bool isDragging() const { return m_dragging; }
    const std::vector<Widget*>& getFrames() const { return m_frames; }

private:
    // The frame index of a local height: which part of the lever it is in.
    int segmentOf(float y) const;

    bool m_movable = false;
    // Children of this widget.
    std::vector<Widget*> m_frames;
    int m_index = 0;
    bool m_dragging = false;
    double m_springElapsed = 0.0;
};
