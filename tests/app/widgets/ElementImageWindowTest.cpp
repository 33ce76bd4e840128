// Element icons from a layout text, over the shipped element pictures, fonts
// and English texts, drawn in a real window under a private Xvfb and read
// back. ImageMagick is the reference: it composes the shipped frame pictures
// and the atlas cell the way the icon layers them, and one transparent
// icon's picture must match ImageMagick's crop of its atlas cell flattened
// on the same background, pixel for pixel (compare -metric AE). The frame
// is kept as element_icons_window.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "media/AtlasDescription.h"
#include "media/ScreenScaler.h"
#include "ui/TreeWindowApp.h"
#include "widgets/ElementWidget.h"
#include "app/widgets/ShippedElements.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const std::string kElements = std::string(PK_DATA_DIR) + "/resolution/1024x768/elements/";
// The window is 1366 wide for a 1024 design: a 171-pixel bar on the left.
constexpr int kBar = 171;
const char* const kBackground = "#c8d2dc";
// Where a captioned tile (96x120) puts its 64x64 picture: centred across,
// and up from the middle until it ends above the caption's box, which
// starts 3 above where a centred picture's margin would end (64 + 16 - 3).
constexpr int kPictureX = 16;
constexpr int kPictureY = 77 - 64;

// Where an element's cell lies, as the description says.
struct Cell {
    std::string atlas;
    ofRectangle rect;
};

Cell cellOf(const std::string& element) {
    std::string text;
    FILE* file = std::fopen((kElements + "elements.xml").c_str(), "rb");
    if (file) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    TiXmlDocument document;
    document.Parse(text.c_str());
    AtlasLayerMap layers;
    readAtlasDescription(document, layers, nullptr);
    for (const auto& atlas : layers) {
        auto found = atlas.second.find(element);
        if (found != atlas.second.end()) return {atlas.first, found->second.rect};
    }
    return {};
}

std::string crop(const Cell& cell) {
    char geometry[64];
    std::snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", static_cast<int>(cell.rect.width),
                  static_cast<int>(cell.rect.height), static_cast<int>(cell.rect.x), static_cast<int>(cell.rect.y));
    return "\\( '" + kElements + cell.atlas + "' -crop " + geometry + " +repage \\)";
}

// A tile as ImageMagick layers it: shadow, frame, the cell at the picture
// offset and the overflow gloss on the background, as raw RGB rows.
std::vector<uint8_t> composedTile(const std::string& frame, const Cell& cell) {
    const std::string e = "'" + kElements;
    const std::string at = " -geometry +" + std::to_string(kPictureX) + "+" + std::to_string(kPictureY);
    return shellBytes("convert -size 96x120 xc:'" + std::string(kBackground) + "' " + e + "border_shadow.png' -composite " +
                      e + frame + "' -composite " + crop(cell) + at + " -composite " + e +
                      "border_overflow.png' -composite -depth 8 rgb:-");
}

Rgb texelOf(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 96 + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// A region of the frame as a binary PPM for ImageMagick.
void writeRegion(const std::string& path, const Session& session, int left, int top, int width, int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const Rgb p = pixelAt(session.shot, session.width, session.height, x, y);
            const unsigned char bytes[3] = {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                                            static_cast<unsigned char>(p.b)};
            std::fwrite(bytes, 1, 3, f);
        }
    }
    std::fclose(f);
}

const char* const kLayout = R"(<Screen>
    <ElementWidget name="plain" element="fire" x="100" y="100"/>
    <ElementWidget name="bare" element="water" frame="transparency" show_name="0" x="300" y="100"/>
    <ElementWidget name="ghost" element="fire" frame="ghost" x="500" y="100"/>
</Screen>)";

TEST(ElementImageWindow, IconsShowShadowFramePictureAndCaptionAsImageMagickLayersThem) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty() || shellOutput("command -v compare").empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";

        std::unique_ptr<ShippedElements> elements;
        Widget screen;
        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("element-icons"));
        // Pictures and glyphs become textures on the thread of the context,
        // and go with it.
        app->onSetup = [&] {
            ofBackground(0xc8, 0xd2, 0xdc);
            elements = std::make_unique<ShippedElements>();
            // The environment starts a new scaler; it gets the window's size again.
            ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(ofGetWidth()),
                                                   static_cast<uint32_t>(ofGetHeight()));
            TiXmlDocument document;
            document.Parse(kLayout);
            screen.loadFromXml("icons.xml", document.RootElement());
            screen.setFrame(ofRectangle(0, 0, 1024, 768));
            for (const char* name : {"plain", "bare", "ghost"})
                EXPECT_NE(dynamic_cast<ElementWidget*>(screen.findChild(name, false)), nullptr) << name;
            screen.enter();
        };
        app->onExit = [&] {
            screen.leave();
            elements.reset();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/element_icons_window.ppm", session.shot, session.width,
                 session.height);

        const Cell fire = cellOf("fire");
        const Cell water = cellOf("water");
        ASSERT_FALSE(fire.atlas.empty());
        ASSERT_FALSE(water.atlas.empty());
        const std::vector<uint8_t> plain = composedTile("border_solid.png", fire);
        const std::vector<uint8_t> ghost = composedTile("border_orange.png", fire);
        ASSERT_EQ(plain.size(), 96u * 120u * 3u);
        ASSERT_EQ(ghost.size(), 96u * 120u * 3u);

        struct Case {
            const char* what;
            int left;  // the tile's design position
            const std::vector<uint8_t>* tile;
            int x, y;  // inside the tile
        };
        const Case cases[] = {
            {"shadow beside the card", 100, &plain, 93, 60},
            {"shadow below the card", 100, &plain, 48, 117},
            {"frame line", 100, &plain, 3, 60},
            {"card inside the frame", 100, &plain, 6, 60},
            {"frame under the gloss", 100, &plain, 10, 10},
            {"picture centre", 100, &plain, kPictureX + 32, kPictureY + 32},
            {"picture, upper left", 100, &plain, kPictureX + 12, kPictureY + 9},
            {"ghost frame line", 500, &ghost, 3, 60},
            {"ghost card inside the frame", 500, &ghost, 6, 60},
            {"ghost frame under the gloss", 500, &ghost, 10, 10},
        };
        for (const Case& c : cases) {
            const Rgb expected = texelOf(*c.tile, c.x, c.y);
            const Rgb got = pixelAt(session.shot, session.width, session.height, kBar + c.left + c.x, 100 + c.y);
            EXPECT_NEAR(got.r, expected.r, 3) << c.what;
            EXPECT_NEAR(got.g, expected.g, 3) << c.what;
            EXPECT_NEAR(got.b, expected.b, 3) << c.what;
        }
        // The two frames differ where the test looks.
        const Rgb solidEdge = texelOf(plain, 3, 60);
        const Rgb ghostEdge = texelOf(ghost, 3, 60);
        EXPECT_GT(std::abs(solidEdge.r - ghostEdge.r) + std::abs(solidEdge.g - ghostEdge.g) +
                      std::abs(solidEdge.b - ghostEdge.b),
                  60);

        // The caption: glyphs in the box under the picture (11, 77, 76 x 28),
        // below the picture's last row, where the tile alone is plain card.
        int inked = 0;
        for (int y = 86; y < 105; ++y) {
            for (int x = 11; x < 87; ++x) {
                const Rgb card = texelOf(plain, x, y);
                const Rgb got = pixelAt(session.shot, session.width, session.height, kBar + 100 + x, 100 + y);
                if (std::abs(got.r - card.r) + std::abs(got.g - card.g) + std::abs(got.b - card.b) > 90) ++inked;
            }
        }
        EXPECT_GT(inked, 40) << "no caption under the picture";
        // No caption under the icon without its name: its tile is background there.
        const Rgb under = pixelAt(session.shot, session.width, session.height, kBar + 300 + 48, 100 + 95);
        EXPECT_NEAR(under.r, 0xc8, 2);
        EXPECT_NEAR(under.b, 0xdc, 2);

        // The transparent icon's picture against ImageMagick's crop of its cell
        // flattened on the same background.
        const std::string shot = std::string(PK_BINARY_DIR) + "/element_icon_water.ppm";
        const std::string reference = std::string(PK_BINARY_DIR) + "/element_icon_water_reference.png";
        writeRegion(shot, session, kBar + 300 + kPictureX, 100 + kPictureY, 64, 64);
        shellOutput("convert " + crop(water) + " -background '" + kBackground + "' -flatten PNG24:'" + reference +
                    "'");
        const std::string differing =
            shellOutput("compare -metric AE -fuzz 1% '" + shot + "' '" + reference + "' null: 2>&1");
        EXPECT_EQ(differing, "0") << "pixels that differ from ImageMagick's flattened cell";
    });
}

}  // namespace
