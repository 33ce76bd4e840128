#pragma once
// A picture shown as a pie that grows clockwise from twelve o'clock with the
// value: one triangle per degree of the swept angle, from the centre of the
// widget's inscribed circle, textured from the picture's inscribed circle.
// Reads the image widget's attributes only; values come from code.

#include <memory>

#include "media/VertexBuffer.h"
#include "ui/ProgressBar.h"
#include "ui/YImage.h"

class RadialProgressBarWidget : public YImage, public ProgressBar {
public:
    // Room for 120 triangles: a full circle goes out in three batches.
    static constexpr unsigned kVertexCapacity = 361;

    RadialProgressBarWidget();
    ~RadialProgressBarWidget() override;

    using StringStringProperty::getValue;
    using ProgressBar::getValue;

    void drawSelf() override;

    float getStartAngle() const { return m_startAngle; }
    float getSweep() const { return m_sweep; }

private:
    // Made by the device; null while no device is installed.
    std::unique_ptr<VertexBuffer> m_buffer;
    float m_startAngle = -90.0f;
    float m_sweep = 360.0f;
};
