#pragma once
// Moves its target along the curve through a list of points. The owner
// appends the points before the first update; the curve is built on the
// first apply and kept. It finishes when the progress reaches 1, whatever
// its duration says.

#include <vector>

#include "animation/EffectorWidget.h"
#include "utils/ofTypes.h"
#include "kit/ofxMSASpline2D.h"

class EffectorWidgetSplineMove : public EffectorWidget {
public:
    void apply(float progress) override;

    std::vector<ofPoint> points;

private:
    ofxMSASpline2D m_spline;
    bool m_splineBuilt = false;
};
