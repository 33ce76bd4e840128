#pragma once
// Moves its target's position from one point to another ("EfxMove"). The
// mode letters, looked for anywhere in the mode text in any case, decide
// which points come from where the widget stands when the move first
// applies, again after every reset:
//   no "f": start where the widget stands;  no "t": end where it stands;
//   "o": "to" is an offset from the start;  "x": only x moves; "y": only y.
// The default "ft" uses both points as given. The three variants slide the
// widget in from just outside the left, top or bottom edge of the visible
// screen to where it stands when it is made their target.

#include <string>

#include "animation/EffectorWidget.h"
#include "utils/ofTypes.h"

class EffectorWidgetMove : public EffectorWidget {
public:
    EffectorWidgetMove() : EffectorWidget(250.0) {}

    // A move of the widget from where it stands to the point; times in
    // seconds, a null curve keeps "linear".
    static EffectorWidgetMove* create(Widget* widget, const ofPoint& point, float delaySeconds, float durationSeconds,
                                      EasingFunction curve);
    // A move of the widget from where it stands by the offset.
    static EffectorWidgetMove* createTo(EasingFunction curve, Widget* widget, float delaySeconds,
                                        float durationSeconds, const ofPoint& offset);

    void apply(float progress) override;
    void reset() override;
    void reverse() override;
    // "from_x", "from_y", "to_x", "to_y" (0 when missing) and "mode" ("ft").
    bool load(const TiXmlElement* element) override;

    // As given by code or the layout file; the mode resolves them into the
    // points a run actually uses, so a reset starts from them again.
    ofPoint from;
    ofPoint to;
    std::string mode = "ft";

protected:
    void resolveMode(const Widget& target);

    bool m_needsInit = true;
    ofPoint m_start;
    ofPoint m_end;
};

// The three slide-ins compute both points whenever a target is set: the end
// is the target's frame position, the start lies one frame outside the
// visible screen's edge, in the target's parent's coordinates. Points read
// from a layout file are replaced then.
class EffectorWidgetMoveLeft : public EffectorWidgetMove {
public:
    void setTarget(Widget* widget) override;
};

class EffectorWidgetMoveTop : public EffectorWidgetMove {
public:
    void setTarget(Widget* widget) override;
};

// Starts below the screen and moves up ("move_up").
class EffectorWidgetMoveBottom : public EffectorWidgetMove {
public:
    void setTarget(Widget* widget) override;
};
