#pragma once
// Turns the target about its pivot through its transform. ActionRotate
// ("EfxRotate") runs from one angle to another; its mode says which ends are
// given ("f", "t") and which are taken from the widget when a run starts,
// and "o" makes the end an offset from the start. A captured end is moved
// by a turn when that makes the way shorter; two given ends are followed as
// written. ActionRotateBy ("EfxRotateBy") turns by an angle from wherever
// the widget stands when a run starts. Angles are degrees, written wrapped
// into [0, 360).

#include <string>

#include "animation/Action.h"

class ActionRotate : public ActionTarget<Widget> {
public:
    void apply(float progress) override;
    void reset() override;
    // "from" (one number, or two for a random value between them), "to",
    // "mode" (lower-cased, "ft" when missing) and "by", which when not 0
    // makes "to" from + by.
    bool load(const TiXmlElement* element) override;

    // As given; a run resolves its own ends from them.
    float from = 0.0f;
    float to = 0.0f;
    std::string mode = "ft";

private:
    void resolveMode(Widget* target);

    bool m_needsInit = true;
    float m_runFrom = 0.0f;
    float m_runTo = 0.0f;
};

class ActionRotateBy : public ActionTarget<Widget> {
public:
    void apply(float progress) override;
    void reset() override;
    // "angle": one number, or two for a random value between them.
    bool load(const TiXmlElement* element) override;

    float by = 0.0f;

private:
    bool m_needsInit = true;
    float m_startAngle = 0.0f;
};

// Writes the angle, wrapped into [0, 360), to the widget's transform; a
// rotation that does not change leaves the cached matrix alone.
void writeRotation(Widget* widget, float degrees);
