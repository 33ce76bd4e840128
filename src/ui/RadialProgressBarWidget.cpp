/*
 * Draws a picture as a pie that grows with the value. Each frame, drawSelf turns the value into a
 * number of whole degrees and sends one triangle per degree to a device vertex buffer. Each
 * triangle runs from the centre of the widget's inscribed circle to two neighbouring points on its
 * edge, textured from the matching points of the picture's inscribed circle.
 */
#include "ui/RadialProgressBarWidget.h"

#include <algorithm>

#include "core/Device.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "utils/Geometry.h"

namespace {

// Every triangle of the fan shares one state: nothing changes between them.
const int32_t kFanStateKey = 0x52504221;

VertexBuffer* makeBuffer() {
    Device* device = getDevice();
    // Null when no device is installed; drawSelf tries again later.
    return device ? device->createVertexBuffer(RadialProgressBarWidget::kVertexCapacity) : nullptr;
}

}  // namespace

RadialProgressBarWidget::RadialProgressBarWidget() : m_buffer(makeBuffer()) {}

RadialProgressBarWidget::~RadialProgressBarWidget() = default;

void RadialProgressBarWidget::drawSelf() {
    ScalingImage* picture = m_region.image;
    if (!picture) return;
    // A widget made before the device was installed gets its buffer here.
    if (!m_buffer) m_buffer.reset(makeBuffer());
    if (!m_buffer) return;
    const float f = static_cast<float>(getPercent() / 100.0);
    // Degrees to draw: 25% of a 360 sweep gives 90 triangles.
    const float steps = f * m_sweep;
    // Under one degree, or a NaN, draws nothing.
    if (!(steps >= 1.0f)) return;

    const float s = ScreenScaler::instance().contentScale;
    const ofPoint centre(m_localBounds.width * 0.5f, m_localBounds.height * 0.5f);
    const float radius = std::min(m_localBounds.width, m_localBounds.height) * 0.5f;
    const ofRectangle& source = m_region.source;
    const ofPoint textureCentre(source.x + source.width * 0.5f, source.y + source.height * 0.5f);
    const float textureRadius = std::min(source.width, source.height) * 0.5f;
    // The buffer takes texture coordinates in pixels of the picture, which
    // holds `scale` content pixels per pixel.
    const float t = picture->scale > 0.0f ? s / picture->scale : s;

    VertexBuffer::Triangle triangle;
    triangle.texture = picture;
    triangle.stateKey = kFanStateKey;
    auto setVertex = [&](VertexBuffer::Vertex& v, const ofPoint& position, const ofPoint& uv) {
        // Positions are in content units, multiplied by the content scale.
        v.x = position.x * s;
        v.y = position.y * s;
        v.z = 0.0f;
        v.u = uv.x * t;
        v.v = uv.y * t;
    };
    ofPoint d1 = angleToVector(m_startAngle);
    // Only whole degrees are drawn: 90.7 steps give 90 triangles.
    for (int i = 1; static_cast<float>(i) <= steps; ++i) {
        // Angles are degrees counted from the start angle, -90 here.
        const ofPoint d2 = angleToVector(m_startAngle + static_cast<float>(i));
        setVertex(triangle.vertices[0], centre, textureCentre);
        setVertex(triangle.vertices[1], centre + d1 * radius, textureCentre + d1 * textureRadius);
        setVertex(triangle.vertices[2], centre + d2 * radius, textureCentre + d2 * textureRadius);
        m_buffer->addTriangle(triangle);
        d1 = d2;
    }
    // The flush sends whatever triangles remain after the loop.
    m_buffer->flush();
}
