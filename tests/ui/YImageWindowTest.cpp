// The shipped main menu layout, read from data/aspect/1024x768/ with its
// pictures from data/resolution/1024x768/, drawn in a real window under a
// private 1366x768 Xvfb and read back: the stretched background, the fitted
// emblem, the filled and clipped ribbon, the mirrored corner and the
// nine-slice title panel. The expected colours are the pictures' own texels
// as ImageMagick reads them. Loading the screen twice reads each layout
// file once. The frame is kept as main_menu_window.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "ui/LayoutEnvironment.h"
#include "ui/TreeWindowApp.h"
#include "ui/Widget.h"
#include "ui/YImage.h"
#include "ui/YImageScale9.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(YImageWindow, TheMainMenuIsDrawnFromItsLayoutFileAndPictures) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(PK_DATA_DIR, "1024x768");

        Widget screen;
        screen.loadFromFile("main_menu.xml");
        Widget again;
        again.loadFromFile("main_menu.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        EXPECT_EQ(environment.reads("main_menu.xml"), 1);
        EXPECT_EQ(environment.reads("main_menu/corner.xml"), 1) << "included twice per screen, read once";
        EXPECT_EQ(screen.getChildren().size(), again.getChildren().size());
        EXPECT_NE(dynamic_cast<YImageScale9*>(screen.findChild("title_panel", false)), nullptr);
        hideMainMenuGallery(screen);

        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("main-menu"));
        // Pictures become textures on enter, on the thread of the context,
        // and go with it.
        app->onSetup = [&] { screen.enter(); };
        app->onExit = [&] {
            screen.leave();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/main_menu_window.ppm", session.shot, session.width, session.height);

        // The corners took their picture's size on enter.
        EXPECT_EQ(screen.findChild("corner_right", false)->getFrame(), ofRectangle(896, 640, 128, 128));

        struct Case {
            const char* what;
            int x, y;  // design units; the window adds a 171-pixel bar on the left
            const char* picture;
            int tx, ty;  // the texel expected there
        };
        const Case cases[] = {
            // 256x192 stretched over 1024x768: four pixels a texel.
            {"stretched background", 100, 300, "background.png", 25, 75},
            {"background by the panel", 300, 30, "background.png", 75, 7},
            // The 48x48 frame in 600x180 at (212, 60): corner columns keep their
            // texels (the gold border in column 1), the centre stretches.
            {"panel border, kept at corner width", 213, 150, "panel.png", 1, 24},
            {"panel centre just past the corner column", 232, 150, "panel.png", 16, 24},
            {"panel centre", 700, 200, "panel.png", 24, 24},
            // 64x64 fitted into 120x100 at (452, 76): 100x100 from x 462.
            {"fitted emblem centre", 512, 126, "emblem.png", 32, 32},
            {"fitted emblem near its top", 512, 88, "emblem.png", 32, 8},
            {"left of the fitted emblem", 459, 126, "panel.png", 24, 24},
            {"right of the fitted emblem", 565, 126, "panel.png", 24, 24},
            // 256x128 filled into 1024x96 at y 600: four pixels a texel, rows
            // 52 to 75 inside the band; the rest is clipped away.
            {"filled ribbon", 264, 648, "ribbon.png", 66, 64},
            {"clipped above the ribbon", 264, 590, "background.png", 66, 147},
            {"clipped below the ribbon", 264, 700, "background.png", 66, 175},
            // 128x128 corners at the bottom; the right one mirrored.
            {"left corner", 10, 740, "corner.png", 10, 100},
            {"right corner, mirrored", 1013, 740, "corner.png", 10, 100},
            {"right corner's empty side", 906, 700, "background.png", 226, 175},
        };
        for (const Case& c : cases) {
            const std::vector<int> expected = shippedTexel(std::string("main_menu/") + c.picture, c.tx, c.ty);
            ASSERT_EQ(expected[3], 255) << c.what << ": the texel must be opaque";
            expectDesignPixel(session, c.x, c.y, expected, c.what);
        }
    });
}

}  // namespace
