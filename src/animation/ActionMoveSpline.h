#pragma once
// Moves the target along the curve through a list of points
// ("EfxMoveSpline"): its top-left corner, or with "center" its middle. The
// curve is built on the first apply and kept across resets; the action ends
// when the eased progress reaches 1.

#include <vector>

#include "animation/Action.h"
#include "utils/ofTypes.h"
#include "kit/ofxMSASpline2D.h"

class ActionMoveSpline : public Action {
public:
    void apply(float progress) override;
    // "center" (an integer, when present) and the "Point" children's
    // "coor_x" and "coor_y" (0 when missing), in order.
    bool load(const TiXmlElement* element) override;

    std::vector<ofPoint> points;
    bool center = false;

private:
    ofxMSASpline2D m_spline;
    bool m_splineBuilt = false;
};
