#pragma once
// Shows or hides its target once its delay has passed, and finishes in that
// same update whatever its duration. Layout key "EfxVisible".

#include "animation/EffectorWidget.h"

class EffectorWidgetSetVisible : public EffectorWidget {
public:
    explicit EffectorWidgetSetVisible(bool isVisible = true) : visible(isVisible) {}

    void apply(float progress) override;
    // "visible": an integer, non-zero shows; 1 when missing.
    bool load(const TiXmlElement* element) override;

    bool visible;
};
