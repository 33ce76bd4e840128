// Element icons in each display state and group buttons with badges and
// halos, over the shipped pictures, fonts and English texts, drawn in a real
// window under a private Xvfb (portrait layouts, so halos show) and read
// back at a few named pixels. ImageMagick is the reference: it composes the
// shipped frame pictures as the icon layers them, reads the badge and the
// group tile, and gives the halo's coverage, which the group's colour is
// blended with. The frame is kept as group_buttons_window.ppm in the build
// folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "ui/LayoutManager.h"
#include "ui/TreeWindowApp.h"
#include "widgets/ElementWidget.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"
#include "app/widgets/ShippedElements.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kImages = std::string(PK_DATA_DIR) + "/resolution/1024x768/";
// The window is 1366 wide for a 1024 design: a 171-pixel bar on the left.
constexpr int kBar = 171;
const char* const kBackground = "#c8d2dc";
const Rgb kBackgroundRgb{0xc8, 0xd2, 0xdc};

Rgb rgbOf(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 3) return {-1, -1, -1};
    return {bytes[0], bytes[1], bytes[2]};
}

// One pixel of an icon tile as ImageMagick layers its frame pictures on the
// background: shadow, the state's frame, the gloss, and the selection.
Rgb tilePixel(const std::vector<std::string>& layers, int x, int y) {
    std::string command = "convert -size 96x120 xc:'" + std::string(kBackground) + "'";
    for (const std::string& layer : layers) command += " '" + kImages + "elements/" + layer + "' -composite";
    return rgbOf(shellBytes(command + " -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                            " -depth 8 rgb:-"));
}

// One pixel of a picture: colour and coverage, 0..255.
std::vector<uint8_t> rgbaOf(const std::string& picture, int x, int y) {
    return shellBytes("convert '" + picture + "' -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                      " -depth 8 rgba:-");
}

void expectNear(const Rgb& got, const Rgb& expected, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, expected.r, tolerance) << what;
    EXPECT_NEAR(got.g, expected.g, tolerance) << what;
    EXPECT_NEAR(got.b, expected.b, tolerance) << what;
}

const char* const kLayout = R"(<Screen>
    <ElementWidget name="solid" element="fire" frame="solid" x="20" y="20"/>
    <ElementWidget name="nopair" element="fire" frame="noPair" x="140" y="20"/>
    <ElementWidget name="final" element="fire" frame="final" x="260" y="20"/>
    <ElementWidget name="ghost" element="fire" frame="ghost" x="380" y="20"/>
    <ElementWidget name="bare" element="water" frame="transparency" x="500" y="20"/>
    <GroupImage name="crime" group="Crime" show_halo="1" show_text="1" x="100" y="300" width="128" height="128"/>
    <GroupImage name="smaller" group="Crime" show_halo="1" x="400" y="300" width="115.2" height="115.2"/>
</Screen>)";

}  // namespace

TEST(GroupImageWindow, IconsInEachStateAndGroupButtonsWithBadgesAndHalos) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";

        std::unique_ptr<ShippedElements> elements;
        Widget screen;
        Session session;
        session.quitAfterShot = true;
        uint32_t crimeColor = 0;
        ofRectangle crimeTile;
        std::string crimeSheet;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("group-buttons"));
        app->onSetup = [&] {
            ofBackground(0xc8, 0xd2, 0xdc);
            elements = std::make_unique<ShippedElements>();
            installDevice(std::make_unique<PortraitDevice>());
            Application& application = elements->environment.application;
            application.loadLayouts();
            GroupImagesManager& groups = *application.getGroupImagesManager();
            loadGroupImages(groups, &elements->environment.images());
            crimeColor = groups.getColor("Crime");
            crimeTile = groups.getRecord("Crime").rect;
            for (const auto& entry : groups.groups())
                if (entry.first == "Crime" && entry.second.image) crimeSheet = entry.second.image->getFileName();
            ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(ofGetWidth()),
                                                   static_cast<uint32_t>(ofGetHeight()));
            TiXmlDocument document;
            document.Parse(kLayout);
            screen.loadFromXml("buttons.xml", document.RootElement());
            screen.setFrame(ofRectangle(0, 0, 1024, 768));

            auto* selected = new ElementImage("fire", "selected");
            selected->setOwned(true);
            selected->setPosition(620, 20);
            selected->setSelected(true);
            screen.addChild(selected);
            // Badges come from a game; here they are set by hand.
            auto* badged = new GroupImage("Sea", "sea");
            badged->setOwned(true);
            badged->setShowBadge(false);
            badged->setPosition(700, 300);
            screen.addChild(badged);
            screen.enter();
            badged->setBadgeImage("interface/new1.png");
        };
        app->onExit = [&] {
            screen.leave();
            screen.removeAllChildren();
            elements.reset();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/group_buttons_window.ppm", session.shot, session.width,
                 session.height);
        auto shot = [&](int x, int y) { return pixelAt(session.shot, session.width, session.height, kBar + x, y); };

        // The frame line of each state's icon, and the selection over the Solid frame.
        struct Icon {
            const char* what;
            int left;
            std::vector<std::string> layers;
        };
        const Icon icons[] = {
            {"solid", 20, {"border_shadow.png", "border_solid.png", "border_overflow.png"}},
            {"non-paired", 140, {"border_shadow.png", "border_dotted.png", "border_overflow.png"}},
            {"final", 260, {"border_shadow.png", "border_gray.png", "border_overflow.png"}},
            {"ghost", 380, {"border_shadow.png", "border_orange.png", "border_overflow.png"}},
            {"transparent", 500, {}},
            {"selected", 620, {"border_shadow.png", "border_solid.png", "border_overflow.png", "border_select.png"}},
        };
        for (const Icon& icon : icons)
            for (const auto& [x, y] : {std::pair<int, int>{3, 60}, std::pair<int, int>{48, 2}})
                expectNear(shot(icon.left + x, 20 + y), tilePixel(icon.layers, x, y), 3, icon.what);
        const Rgb solidEdge = tilePixel(icons[0].layers, 3, 60);
        const Rgb ghostEdge = tilePixel(icons[3].layers, 3, 60);
        EXPECT_GT(std::abs(solidEdge.r - ghostEdge.r) + std::abs(solidEdge.g - ghostEdge.g) +
                      std::abs(solidEdge.b - ghostEdge.b),
                  60);

        // The group tile at its centre, where the halo is clear.
        ASSERT_FALSE(crimeSheet.empty());
        const std::vector<uint8_t> haloCentre = rgbaOf(kImages + "interface/group_select.png", 80, 80);
        ASSERT_EQ(haloCentre.size(), 4u);
        EXPECT_EQ(haloCentre[3], 0);
        char geometry[64];
        std::snprintf(geometry, sizeof geometry, "1x1+%d+%d", static_cast<int>(crimeTile.x) + 64,
                      static_cast<int>(crimeTile.y) + 64);
        const Rgb tile = rgbOf(shellBytes("convert '" + crimeSheet + "' -crop " + geometry + " +repage -background '" +
                                          kBackground + "' -flatten -depth 8 rgb:-"));
        expectNear(shot(100 + 64, 300 + 64), tile, 3, "tile centre");

        // The halo 12 units left of the full-size tile: the group's colour over
        // the background at the halo's coverage there.
        const std::vector<uint8_t> rim = rgbaOf(kImages + "interface/group_select.png", 4, 80);
        ASSERT_EQ(rim.size(), 4u);
        ASSERT_GT(rim[3], 60);
        const double a = rim[3] / 255.0;
        auto blend = [&](int background, int colour, double alpha) {
            return static_cast<int>(background * (1.0 - alpha) + colour * alpha + 0.5);
        };
        const Rgb halo{blend(kBackgroundRgb.r, (crimeColor >> 16) & 0xFF, a),
                       blend(kBackgroundRgb.g, (crimeColor >> 8) & 0xFF, a), blend(kBackgroundRgb.b, crimeColor & 0xFF, a)};
        expectNear(shot(100 - 12, 300 + 64), halo, 6, "halo at full size");
        // At 0.9 of the cell the halo is at half its alpha: halfway there.
        const Rgb half = shot(400 - static_cast<int>(12 * 0.9f + 0.5f), 300 + 58);
        const int full = std::abs(halo.r - kBackgroundRgb.r) + std::abs(halo.g - kBackgroundRgb.g) +
                         std::abs(halo.b - kBackgroundRgb.b);
        const int partial = std::abs(half.r - kBackgroundRgb.r) + std::abs(half.g - kBackgroundRgb.g) +
                            std::abs(half.b - kBackgroundRgb.b);
        EXPECT_GT(partial, full / 4);
        EXPECT_LT(partial, full * 3 / 4);

        // The badge in the top right corner of the Sea button, 1:1 at cell size.
        const std::vector<uint8_t> disc = rgbaOf(kImages + "interface/new1.png", 9, 20);
        ASSERT_EQ(disc.size(), 4u);
        ASSERT_EQ(disc[3], 255);
        expectNear(shot(700 + 128 - 40 + 9, 300 + 20), Rgb{disc[0], disc[1], disc[2]}, 3, "badge");
        // A factory-made button has no badge there.
        expectNear(shot(100 + 128 - 40 + 9, 300 + 20),
                   rgbOf(shellBytes("convert '" + crimeSheet + "' -crop 1x1+" +
                                    std::to_string(static_cast<int>(crimeTile.x) + 128 - 40 + 9) + "+" +
                                    std::to_string(static_cast<int>(crimeTile.y) + 20) + " +repage -background '" +
                                    kBackground + "' -flatten -depth 8 rgb:-")),
                   3, "no badge on a layout button");
    });
}
