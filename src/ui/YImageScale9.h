#pragma once
// An image drawn as a nine-slice frame, so that a small picture borders a
// panel of any size: each corner is a third of the picture's source region
// and keeps its size, the edges stretch along the sides and the centre both
// ways. A widget too small for two corners draws as a plain image. Reads the
// same layout attributes as an image; flips and content modes apply only to
// the plain fallback.

#include "ui/YImage.h"

class YImageScale9 : public YImage {
public:
    void drawSelf() override;
};
