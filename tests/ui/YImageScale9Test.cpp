// Nine-slice images drawn through the recording backend: a 30x30 picture
// gives corners of 10x10 that keep their size, edges and a centre that
// stretch, and a plain stretched picture in a widget too small for two
// corners.

#include "ui/YImageScale9.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "ui/DrawnQuads.h"
#include "ui/LayoutEnvironment.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

TEST(YImageScale9, DrawsNinePiecesOrAPlainPictureWhenTooSmall) {
    ScopedRecordingBackend backend;
    LayoutEnvironment environment(kFixtures, "full");
    Widget screen;
    screen.loadFromFile("images.xml");
    auto* panel = dynamic_cast<YImageScale9*>(screen.findChild("panel", false));
    auto* small = dynamic_cast<YImageScale9*>(screen.findChild("small_panel", false));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(quadsDrawnBy(*panel, *backend).empty()) << "no picture before enter";
    panel->enter();
    small->enter();

    // Texture coordinates in thirds of the picture.
    const float t = 1.0f / 3.0f;
    const float tt = 2.0f / 3.0f;
    const std::vector<std::string> pieces = {
        quad(1, 0, 0, 10, 10, 0, 0, t, t),        quad(1, 10, 0, 180, 10, t, 0, tt, t),
        quad(1, 190, 0, 10, 10, tt, 0, 1, t),     quad(1, 0, 10, 10, 80, 0, t, t, tt),
        quad(1, 10, 10, 180, 80, t, t, tt, tt),   quad(1, 190, 10, 10, 80, tt, t, 1, tt),
        quad(1, 0, 90, 10, 10, 0, tt, t, 1),      quad(1, 10, 90, 180, 10, t, tt, tt, 1),
        quad(1, 190, 90, 10, 10, tt, tt, 1, 1),
    };
    EXPECT_EQ(quadsDrawnBy(*panel, *backend), pieces);
    // 2 x 10 > 15: one stretched quad, mirrored by its flip like a plain image.
    EXPECT_EQ(quadsDrawnBy(*small, *backend), (std::vector<std::string>{quad(1, 0, 0, 15, 15, 1, 0, 0, 1)}));

    // Nothing without a source region or a size.
    small->setTextureRegion({small->getTexture(), ofRectangle(0, 0, 0, 30)});
    EXPECT_TRUE(quadsDrawnBy(*small, *backend).empty());
    panel->setFrame(ofRectangle(0, 0, 200, 0));
    EXPECT_TRUE(quadsDrawnBy(*panel, *backend).empty());
}

}  // namespace
