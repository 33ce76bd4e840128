#pragma once
// A widget's position in its parent, its scale, its rotation and the pivot
// both turn about, with the local-to-parent matrix cached behind a dirty
// flag: setters that change nothing leave the cache alone, so a steady frame
// recomputes no matrix. Input mapping, world transforms and clip rectangles
// read the matrix; drawing applies the same four values through the graphics
// stack (Widget::beginDraw). Owned by its widget.

#include <cstdint>

#include "utils/ofTypes.h"
#include "utils/AffineTransform.h"

class WidgetTransform {
public:
    // A pivot whose z is this follows the centre of the widget's size.
    static constexpr float kAutomaticPivot = -1.0f;

    const ofPoint& getPosition() const { return m_position; }
    const ofPoint& getScale() const { return m_scale; }
    // Degrees, counter-clockwise in the matrix's convention (clockwise on a
    // y-down screen).
    float getRotation() const { return m_rotation; }
    // The pivot, in local units.
    const ofPoint& getAnchor() const { return m_pivot; }
    bool hasAutomaticPivot() const { return m_pivot.z == kAutomaticPivot; }

    // Each marks the matrix dirty only when a component changes.
    void setPosition(const ofPoint& position);
    void setScale(const ofPoint& scale);
    void setRotation(float degrees);
    void setAnchor(const ofPoint& pivot);

    // position + pivot + R·S·(p − pivot) for a local point p; recomputed here
    // when a setter changed something since the last call.
    const AffineTransform& matrix();
    bool isMatrixDirty() const { return m_matrixDirty; }

    // How many matrices were recomputed in this process, for benchmarks.
    static uint64_t recomputeCount();

private:
    ofPoint m_position{0.0f, 0.0f, 0.0f};
    ofPoint m_scale{1.0f, 1.0f, 0.0f};
    float m_rotation = 0.0f;
    ofPoint m_pivot{0.0f, 0.0f, kAutomaticPivot};
    AffineTransform m_matrix;
    bool m_matrixDirty = true;
};
