/*
 * Evaluates the curve: sampleAt maps t onto a segment index and a fraction within it. It takes the
 * four points around that segment, repeating an end point where a neighbour is missing, and
 * evaluates the segment's cubic.
 */
#include "kit/ofxMSASpline2D.h"

#include <algorithm>
#include <cmath>

#include "utils/ofLog.h"

namespace {

// The sample never reaches 1, so the last segment is always the one before
// the last point.
constexpr float kLastT = 0.9999f;

}  // namespace

void ofxMSASpline2D::addPoint(float x, float y) {
    m_points.emplace_back(x, y);
    // Adding a point re-arms the empty-sample warning, so sampling after a later clear logs again.
    m_warnedEmpty = false;
}

void ofxMSASpline2D::clear() { m_points.clear(); }

ofPoint ofxMSASpline2D::sampleAt(float t) const {
    const size_t n = m_points.size();
    if (n == 0) {
        if (!m_warnedEmpty) logMessage(OF_WARNING, "ofxMSASpline2D: sampled without points; giving (0, 0)");
        m_warnedEmpty = true;
        return ofPoint(0.0f, 0.0f, 0.0f);
    }
    if (n == 1) return ofPoint(m_points[0].x, m_points[0].y, 0.0f);

    // NaN fails the first test and samples at the start.
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > kLastT) t = kLastT;
    // With 5 points, t 0.5 gives along 2, segment 2 at u 0; t 0.9999 gives segment 3 at u 0.9996.
    const float along = t * static_cast<float>(n - 1);
    const size_t i = std::min(static_cast<size_t>(std::floor(along)), n - 2);
    const float u = along - static_cast<float>(i);

    const ofxVec2f& p0 = m_points[i == 0 ? 0 : i - 1];
    const ofxVec2f& p1 = m_points[i];
    const ofxVec2f& p2 = m_points[i + 1];
    const ofxVec2f& p3 = m_points[std::min(i + 2, n - 1)];
    // At u 0 the cubic gives p1, and at u 1 the coefficients sum to p2, so each segment joins its
    // two points.
    const ofxVec2f a0 = p3 - p2 - p0 + p1;
    const ofxVec2f a1 = p0 - p1 - a0;
    const ofxVec2f a2 = p2 - p0;
    const ofxVec2f& a3 = p1;
    const float u2 = u * u;
    const ofxVec2f s = a0 * (u2 * u) + a1 * u2 + a2 * u + a3;
    return ofPoint(s.x, s.y, 0.0f);
}
