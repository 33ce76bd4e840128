#pragma once
// What a scrolling gallery offers the parallax controller: its current scroll
// progress as an interpolation point (x along the scroll, y across it). The
// galleries implement it; the controller finds one by widget path.

#include "utils/ofTypes.h"

class IParallaxSource {
public:
    virtual ~IParallaxSource() = default;
    virtual ofPoint getParallaxPoint() = 0;
};
