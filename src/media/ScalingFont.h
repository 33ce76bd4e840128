#pragma once
// The font that text widgets draw with: the kit's TrueType font with every
// position and measure passed through the screen scaler's content scale, so
// callers work in design units while the glyphs are rasterised at the font
// scale the font manager chose. The font manager makes them.

#include <string>

#include "kit/ofTrueTypeFont.h"

class ScalingFont : public ofTrueTypeFont {
public:
    ScalingFont() = default;

    // Hide the base forms, which take and give content pixels.
    float getLineHeight() const;
    void drawString(const std::string& text, float x, float y);
    void drawStringToImage(ofImage* image, const std::string& text, float x, float y, uint32_t argb);
    ofRectangle getStringBoundingBox(const std::string& text, float x, float y, bool withMargin = false,
                                     float lineHeight = 0.0f) const;
    // The sum of each character's width after its predecessor, the last one
    // measured by its ink.
    float stringWidth(const std::string& text, bool withMargin = false) const;
};
