#pragma once
// Runs its target's frame (position and size) from one rectangle to another.
// Configured by code: the owner sets from, to, delay and duration.

#include "animation/EffectorWidget.h"
#include "utils/ofTypes.h"

class EffectorWidgetRectangle : public EffectorWidget {
public:
    EffectorWidgetRectangle() : EffectorWidget(250.0) {}

    void apply(float progress) override;
    void reverse() override;

    ofRectangle from;
    ofRectangle to;
};
