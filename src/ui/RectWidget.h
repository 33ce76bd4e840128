#pragma once
// The plainest widget: its bounds filled in its own colour, as a backdrop.

#include "ui/Widget.h"

class RectWidget : public Widget {
public:
    RectWidget() = default;
    void drawSelf() override;
};
