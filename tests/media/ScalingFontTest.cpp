// The scaling font in design units: content scale 2 doubles every position
// it passes down and halves every measure it hands back.

#include "media/ScalingFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/ScreenScaler.h"

namespace {

// Checks ScalingFont against the ofTrueTypeFont calls beneath it at content scale 2, with drawing
// captured by the recording backend. The fixture loads DejaVu Sans at size 20 and sets line height
// 24 while the content scale is still 1. It then gives a 2048x1536 image set over the 1024x768
// design, which makes the scale 2.
const std::string kSans = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf";

class ScalingFontTest : public testing::Test {
protected:
    void SetUp() override {
        // Resets the singleton scaler, so sizes from other tests do not carry in. TearDown resets
        // it again.
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        font.setCharacterSet(std::make_shared<ofFontCharacterSet>(""));
        ASSERT_TRUE(font.loadFont(kSans, 20.0f));
        font.setLineHeight(24.0f);
        ScreenScaler::instance().setContentScale(2048, 1536);
        ASSERT_EQ(ScreenScaler::instance().contentScale, 2.0f);
    }
    void TearDown() override { ScreenScaler::instance() = ScreenScaler(); }

    ScopedRecordingBackend backend;
    ScalingFont font;
};

}  // namespace

TEST_F(ScalingFontTest, PositionsGoDownTimesTheContentScaleAndMeasuresComeBackDividedByIt) {
    // The 24 set in SetUp comes back divided by 2.
    EXPECT_FLOAT_EQ(font.getLineHeight(), 12.0f);

    font.drawString("L", 10.0f, 5.0f);
    const GraphicsCommand* triangles = nullptr;
    // Keeps the last Triangles command, which is the one drawString produced.
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::Triangles) triangles = &command;
    ASSERT_NE(triangles, nullptr);
    const GlyphRecord* l = font.getGlyph(font.glyphIndexFor('L'));
    // Design x 10 at scale 2 is content x 20. The glyph's left value minus ofTrueTypeFont::kMargin
    // is added unscaled.
    EXPECT_FLOAT_EQ(triangles->vertices[4].x, 20.0f + float(l->left - ofTrueTypeFont::kMargin));  // left top

    // The base call is given the position and line height already doubled, in content pixels. The
    // scaled call must return exactly half of each of its fields.
    const ofRectangle base = font.ofTrueTypeFont::getStringBoundingBox("Ag", 20.0f, 10.0f, false, 24.0f);
    const ofRectangle scaled = font.getStringBoundingBox("Ag", 10.0f, 5.0f, false, 12.0f);
    EXPECT_EQ(scaled, ofRectangle(base.x / 2, base.y / 2, base.width / 2, base.height / 2));

    // Advances with kerning for all but the last character, its ink for that one.
    const float expected = (font.getCharacterWidth('A', 0, false) + font.getCharacterWidth('V', 'A', false) +
                            font.getCharacterWidth('A', 'V', true)) / 2.0f;
    EXPECT_FLOAT_EQ(font.stringWidth("AVA"), expected);
    // Shows that kerning takes effect: V after A measures less than V's plain advance.
    EXPECT_LT(font.getCharacterWidth('V', 'A', false), float(font.getGlyph(font.glyphIndexFor('V'))->advance));
    EXPECT_FLOAT_EQ(font.stringWidth(""), 0.0f);
}
