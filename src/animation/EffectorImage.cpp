/*
 * Implements the picture animations, each holding its widget by handle and returning at once once
 * the widget is gone. The steady kinds step from the frame delta alone and never call
 * Effector::update, so their elapsed time, delay and finished flag stay untouched. The sine kinds
 * call Effector::update first and take their phase from activeTime. Until the delay ends, the
 * rocking kind therefore holds its base angle and the breathing kind a scale of 1.
 */
#include "animation/EffectorImage.h"

#include <cmath>

#include "animation/ActionRotate.h"
#include "utils/ofLog.h"
#include "media/ScalingImage.h"
#include "ui/YImage.h"
#include "utils/Geometry.h"

namespace {

constexpr float kImagePi = 3.14159265358979323846f;

}  // namespace

EffectorImageRotateSpeed::EffectorImageRotateSpeed(YImage* image, float degreesPerSecond)
    : speed(degreesPerSecond), m_widget(image) {}

void EffectorImageRotateSpeed::update(double& elapsedMs) {
    Widget* widget = m_widget.get();
    if (!widget) return;
    // Degrees for this frame: 16 ms at 90 degrees per second gives 1.44. The step is added to the
    // current rotation, so turns written by others are kept.
    float step = static_cast<float>(elapsedMs / 1000.0) * speed;
    normalizeAngle(step);
    writeRotation(widget, widget->getTransform().getRotation() + step);
}

EffectorImageRotateSin::EffectorImageRotateSin(const ofPoint& centrePoint, Widget* widget, float speedValue,
                                               float ampValue)
    : speed(speedValue), amp(ampValue), centre(centrePoint), m_widget(widget) {}

void EffectorImageRotateSin::update(double& elapsedMs) {
    Effector::update(elapsedMs);
    Widget* widget = m_widget.get();
    if (!widget || !widget->isVisible()) return;
    WidgetTransform& transform = widget->getTransform();
    // The pivot is written on every visible update; a negative coordinate leaves it untouched.
    if (centre.x >= 0.0f && centre.y >= 0.0f) transform.setAnchor(ofPoint(centre.x, centre.y, 0.0f));
    // An optional rather than a zero sentinel, so a base angle of 0 still counts as captured.
    if (!m_baseAngle) m_baseAngle = transform.getRotation();
    const auto seconds = static_cast<float>(activeTime() / 1000.0);
    // With speed 1 and amp 10, one swing takes 2 s and reaches +10 degrees at 0.5 s.
    float swing = std::sin(speed * kImagePi * seconds) * amp;
    normalizeAngle(swing);
    writeRotation(widget, *m_baseAngle + swing);
}

EffectorImageMoveSpeed::EffectorImageMoveSpeed(const ofPoint& velocityPoint, Widget* widget)
    : velocity(velocityPoint), m_widget(widget) {}

void EffectorImageMoveSpeed::update(double& elapsedMs) {
    Widget* widget = m_widget.get();
    if (!widget) return;
    const auto seconds = static_cast<float>(elapsedMs / 1000.0);
    const ofRectangle frame = widget->getFrame();
    // Moves from the current frame position, so velocity (100, 0) over 16 ms shifts x by 1.6; z is
    // set to 0.
    widget->setPositionPoint(ofPoint(frame.x + velocity.x * seconds, frame.y + velocity.y * seconds, 0.0f));
}

EffectorImageScaleSpeed::EffectorImageScaleSpeed(YImage* image, float size) : m_widget(image) {
    ScalingImage* picture = image ? image->getTexture() : nullptr;
    const float width = picture ? picture->getWidth() : 0.0f;
    if (width > 0.0f) {
        // Size 50 on a picture 200 wide gives a rate of 0.25 scale per second.
        rate = size / width;
    } else {
        logMessage(OF_WARNING, "EffectorImageScaleSpeed: widget \"%s\" has no picture with a width; it will not grow",
                   image ? image->getPath().c_str() : "");
    }
}

void EffectorImageScaleSpeed::update(double& elapsedMs) {
    Widget* widget = m_widget.get();
    if (!widget) return;
    // Only the x scale is read and a single value is written back, growing linearly from the
    // current scale.
    widget->setScale(rate * static_cast<float>(elapsedMs / 1000.0) + widget->getTransform().getScale().x);
}

EffectorImageScaleSin::EffectorImageScaleSin(Widget* widget, float speedValue, float ampValue)
    : speed(speedValue), amp(ampValue), m_widget(widget) {}

void EffectorImageScaleSin::update(double& elapsedMs) {
    Effector::update(elapsedMs);
    Widget* widget = m_widget.get();
    if (!widget) return;
    const auto seconds = static_cast<float>(activeTime() / 1000.0);
    // Overwrites the scale outright; speed 2 with amp 0.1 swings between 0.9 and 1.1 once per
    // second.
    widget->setScale(std::sin(speed * kImagePi * seconds) * amp + 1.0f);
}
