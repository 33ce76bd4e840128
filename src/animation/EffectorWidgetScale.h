#pragma once
// Two ways of growing a widget. EffectorWidgetScale ("EfxScale") resizes the
// target's frame about its centre, by a factor running from "from" to "to"
// of the frame it had on the first apply; that base frame is kept across
// resets, so every run starts from the same size. EffectorWidgetScaleAmp
// ("EfxScaleAmp") pulses the transform's uniform scale below "from" along
// half a sine, clamped to 0..1.

#include "animation/EffectorWidget.h"
#include "utils/ofTypes.h"

class EffectorWidgetScale : public EffectorWidget {
public:
    EffectorWidgetScale() : EffectorWidget(250.0) {}

    void apply(float progress) override;
    void reverse() override;
    // "from" and "to", both 1 when missing.
    bool load(const TiXmlElement* element) override;

    float from = 1.0f;
    float to = 1.0f;

protected:
    ofRectangle m_baseFrame;
};

class EffectorWidgetScaleAmp : public EffectorWidgetScale {
public:
    void apply(float progress) override;
    // "amp" only (0 when missing); from and to stay 1.
    bool load(const TiXmlElement* element) override;

    float amp = 0.0f;
};
