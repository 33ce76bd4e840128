/*
 * Wraps the kit's TrueType font so that callers work in design units. Positions are multiplied by
 * the screen's content scale on the way in, and measures are divided by it on the way out. The
 * scale is read on every call, so a change takes effect at once.
 */
#include "media/ScalingFont.h"

#include "media/ScreenScaler.h"
#include "utils/Utf8.h"

namespace {

float contentScale() { return ScreenScaler::instance().contentScale; }

}  // namespace

float ScalingFont::getLineHeight() const { return ofTrueTypeFont::getLineHeight() / contentScale(); }

void ScalingFont::drawString(const std::string& text, float x, float y) {
    const float c = contentScale();
    ofTrueTypeFont::drawString(text, x * c, y * c);
}

void ScalingFont::drawStringToImage(ofImage* image, const std::string& text, float x, float y, uint32_t argb) {
    const float c = contentScale();
    ofTrueTypeFont::drawStringToImage(image, text, x * c, y * c, argb);
}

ofRectangle ScalingFont::getStringBoundingBox(const std::string& text, float x, float y, bool withMargin,
                                              float lineHeight) const {
    const float c = contentScale();
    // Example: with content scale 2, a box at (5, 5) is asked for at (10, 10), and its 40-pixel
    // width comes back as 20.
    ofRectangle box = ofTrueTypeFont::getStringBoundingBox(text, x * c, y * c, withMargin, lineHeight * c);
    return ofRectangle(box.x / c, box.y / c, box.width / c, box.height / c);
}

float ScalingFont::stringWidth(const std::string& text, bool withMargin) const {
    const float c = contentScale();
    float width = 0.0f;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t character = utf8Next(text, i);
        // utf8Next has already moved i past the character, so i >= size marks the last one;
        // previous lets each width depend on the character before it.
        width += getCharacterWidth(character, previous, i >= text.size(), withMargin) / c;
        previous = character;
    }
    return width;
}
