/*
 * The curve is built from the points once and sampled at each progress; it also ends early
 * whenever finishing() reports true.
 */
#include "animation/EffectorWidgetSplineMove.h"

void EffectorWidgetSplineMove::apply(float progress) {
    if (!m_splineBuilt) {
        for (const ofPoint& p : points) m_spline.addPoint(p.x, p.y);
        m_splineBuilt = true;
    }
    if (Widget* target = getTarget()) target->setPositionPoint(m_spline.sampleAt(progress));
    if (progress >= 1.0f || finishing()) m_finished = true;
}
