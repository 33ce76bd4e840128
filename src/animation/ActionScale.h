#pragma once
// Zooms the target about its pivot through its transform's scale
// ("EfxScaleXY"), from one (x, y) scale to another; the mode says which ends
// are given ("f", "t") and which are taken from the widget when a run
// starts, "o" makes the end an offset from the start, and "x" or "y" keeps
// the other axis where it stands. ActionButtonScale ("EfxButtonScaleXY")
// runs the same values into a button's press scale instead, which the
// button multiplies into its scale while it draws, so a press never
// disturbs a scale the layout gave.

#include <string>

#include "animation/Action.h"
#include "utils/ofTypes.h"

class ActionScale : public ActionTarget<Widget> {
public:
    ActionScale() = default;
    ActionScale(const ofPoint& fromScale, const ofPoint& toScale) : from(fromScale), to(toScale) {}

    // The scale on the way; at the end exactly "to".
    void apply(float progress) override;
    void reverse() override;
    void reset() override;
    // "from_x", "from_y", "to_x", "to_y" (1 each when missing) and "mode"
    // (lower-cased, "ft" when missing).
    bool load(const TiXmlElement* element) override;

    // As given; a run resolves its own ends from them.
    ofPoint from{0.0f, 0.0f, 0.0f};
    ofPoint to{0.0f, 0.0f, 0.0f};
    std::string mode = "ft";

protected:
    // The run's ends from the given ones and the scale standing now.
    void resolveMode(const ofPoint& current);
    ofPoint scaleAt(float progress) const;

    bool m_needsInit = true;
    ofPoint m_runFrom;
    ofPoint m_runTo;
};

class ActionButtonScale : public ActionScale {
public:
    // Writes nothing unless the target is a button.
    void apply(float progress) override;
};
