#pragma once
// Free-running animations that code gives to one picture, by name, in an
// effector group: a steady turn, a rocking turn about a pivot, a steady
// drift, a steady growth and a breathing scale. None has an end; the owner
// removes them. The widgets are not owned and are held through their
// liveness token, so a deleted widget is written to no more. The steady
// kinds count the frame's delta only and ignore delay and duration; the sine
// kinds run from the end of their delay.

#include <optional>

#include "animation/Effector.h"
#include "utils/ofTypes.h"
#include "ui/Widget.h"

class YImage;

// What the image kinds share: no end, and finish() means nothing.
class EffectorImage : public Effector {
public:
    void finish() override {}
};

class EffectorImageRotateSpeed : public EffectorImage {
public:
    EffectorImageRotateSpeed(YImage* image, float degreesPerSecond);
    void update(double& elapsedMs) override;

    float speed = 0.0f;

private:
    WidgetHandle<Widget> m_widget;
};

// Rocks the widget about the rotation it had on its first visible update;
// a hidden widget is not turned, though its time runs on.
class EffectorImageRotateSin : public Effector {
public:
    // A centre with a negative coordinate leaves the pivot as it is.
    EffectorImageRotateSin(const ofPoint& centre, Widget* widget, float speed, float amp);
    void update(double& elapsedMs) override;
    void finish() override {}

    float speed = 0.0f;
    float amp = 0.0f;
    ofPoint centre;

private:
    WidgetHandle<Widget> m_widget;
    std::optional<float> m_baseAngle;
};

class EffectorImageMoveSpeed : public EffectorImage {
public:
    // Design units per second.
    EffectorImageMoveSpeed(const ofPoint& velocity, Widget* widget);
    void update(double& elapsedMs) override;

    ofPoint velocity;

private:
    WidgetHandle<Widget> m_widget;
};

// Grows the picture so that its drawn width gains `size` design units per
// second: the scale rate is size over the picture's width. A widget without
// a picture, or with one of no width, is not grown.
class EffectorImageScaleSpeed : public EffectorImage {
public:
    EffectorImageScaleSpeed(YImage* image, float size);
    void update(double& elapsedMs) override;

    float rate = 0.0f;

private:
    WidgetHandle<Widget> m_widget;
};

// The widget's scale breathes as 1 + amp sin(speed pi t).
class EffectorImageScaleSin : public EffectorImage {
public:
    EffectorImageScaleSin(Widget* widget, float speed, float amp);
    void update(double& elapsedMs) override;

    float speed = 0.0f;
    float amp = 0.0f;

private:
    WidgetHandle<Widget> m_widget;
};
