/*
 * Each setter stores a new position, scale, rotation or pivot and marks the cached matrix dirty
 * only when the value differs, and matrix() rebuilds the cache on its next call. The rebuild
 * composes translations, rotation and scale into the local-to-parent matrix. A process-wide
 * counter records each rebuild for benchmarks.
 */
#include "ui/WidgetTransform.h"

namespace {

// Incremented once per matrix rebuild, across every transform in the process.
uint64_t s_recomputeCount = 0;

// Turns the stored degrees into radians for rotateTransform.
const float kRadiansPerDegree = 0.017453292f;

}  // namespace

void WidgetTransform::setPosition(const ofPoint& position) {
    if (position == m_position) return;
    m_position = position;
    m_matrixDirty = true;
}

void WidgetTransform::setScale(const ofPoint& scale) {
    if (scale == m_scale) return;
    m_scale = scale;
    m_matrixDirty = true;
}

void WidgetTransform::setRotation(float degrees) {
    if (degrees == m_rotation) return;
    m_rotation = degrees;
    m_matrixDirty = true;
}

void WidgetTransform::setAnchor(const ofPoint& pivot) {
    if (pivot == m_pivot) return;
    m_pivot = pivot;
    m_matrixDirty = true;
}

const AffineTransform& WidgetTransform::matrix() {
    if (!m_matrixDirty) return m_matrix;
    ++s_recomputeCount;
    AffineTransform m;
    // Only the pivot's x and y count; its z carries the automatic-pivot marker and does not enter
    // the matrix.
    const bool hasPivot = m_pivot.x != 0.0f || m_pivot.y != 0.0f;
    // Identity steps are skipped; leaving them in would give the same matrix. For pivot (10, 0),
    // the pivot point itself maps to position + (10, 0) whatever the rotation and scale, since p −
    // pivot is zero.
    if (m_position.x != 0.0f || m_position.y != 0.0f || m_position.z != 0.0f)
        m = translateTransform(m, m_position.x, m_position.y);
    if (hasPivot) m = translateTransform(m, m_pivot.x, m_pivot.y);
    if (m_rotation != 0.0f) m = rotateTransform(m, m_rotation * kRadiansPerDegree);
    if (m_scale.x != 1.0f || m_scale.y != 1.0f) m = scaleTransform(m, m_scale.x, m_scale.y);
    if (hasPivot) m = translateTransform(m, -m_pivot.x, -m_pivot.y);
    m_matrix = m;
    m_matrixDirty = false;
    return m_matrix;
}

uint64_t WidgetTransform::recomputeCount() { return s_recomputeCount; }
