#pragma once
// Fades its target: EffectorWidgetAlpha runs the alpha from one value to
// another ("EfxAlpha"); EffectorWidgetAlphaAmp dips it below its start value
// along half a sine and comes back ("EfxAlphaAmp"; a negative amp rises).
// Values on the way are clamped to 0..1; the end value is written as given,
// and the widget clamps it.

#include "animation/EffectorWidget.h"

class EffectorWidgetAlpha : public EffectorWidget {
public:
    EffectorWidgetAlpha() = default;
    // Times in seconds.
    EffectorWidgetAlpha(Widget* target, float delaySeconds, float durationSeconds, float fromAlpha, float toAlpha);

    void apply(float progress) override;
    void reverse() override;
    // "from" and "to", both 1 when missing.
    bool load(const TiXmlElement* element) override;

    float from = 0.0f;
    float to = 1.0f;
};

class EffectorWidgetAlphaAmp : public EffectorWidgetAlpha {
public:
    void apply(float progress) override;
    // As the alpha, then "amp" (0 when missing).
    bool load(const TiXmlElement* element) override;

    float amp = 0.0f;
};

// "from" and "to" with 1 for each missing one; the frame scale reads them too.
void readFromTo(const TiXmlElement* element, float& from, float& to);
