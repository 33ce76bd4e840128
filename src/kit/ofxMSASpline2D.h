#pragma once
// A 2-D curve through a list of points, sampled by a parameter from 0 to 1
// spread evenly over the segments (not by length). Each segment is the cubic
// through its two points and their neighbours, the neighbours clamped to the
// ends of the list, so the curve passes through every point. Used for flights
// and spline moves; a value type, main thread only.

#include <cstddef>
#include <vector>

#include "utils/ofTypes.h"

class ofxMSASpline2D {
public:
    void addPoint(float x, float y);
    void clear();
    size_t size() const { return m_points.size(); }

    // t below 0 samples at 0, t at or above 0.9999 at 0.9999. With no points
    // it logs once and gives (0, 0); one point gives that point.
    ofPoint sampleAt(float t) const;

private:
    std::vector<ofxVec2f> m_points;
    mutable bool m_warnedEmpty = false;
};
