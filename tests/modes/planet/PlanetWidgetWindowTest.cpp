// The planet widget of the widget fixture (see PlanetScene.h) drawn in a
// real window under a private 1366x768 Xvfb and read back: the map under the
// root's scale of 0.5, the two shown elements (fire and water) on it, the
// element that is not opened (steam) left out, and the first cloud. The
// expected colours are the pictures' own texels as ImageMagick reads them.
// The frame is kept as planet_widget_window.ppm in the build folder.

#include "kit/WindowHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "media/ImageManager.h"
#include "modes/planet/PlanetScene.h"
#include "ui/TreeWindowApp.h"
#include "utils/ShellOutput.h"

namespace {

std::vector<int> fixtureTexel(const std::string& picture, int x, int y) {
    return pictureTexel(kPlanetWidgetRoot + "/resolution/1024x768/planet/images/" + picture, x, y);
}

TEST(PlanetWidgetWindow, TheShownElementsAreDrawnOnTheScaledMap) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        WidgetWorld world;
        LayoutEnvironment environment(kPlanetWidgetRoot, "1024x768");
        setPlanetHost(&world);
        PlanetLogic::instance()->init();

        Widget screen;
        screen.setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        auto* planet = new PlanetWidget();
        planet->setOwned(true);
        PlanetScene::read(*planet);
        screen.addChild(planet);

        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("planet-widget"));
        app->onSetup = [&] {
            screen.enter();
            // The first cloud back where its layer puts it, so that it is
            // found by its place and covers nothing that is read back.
            planet->findChild("cloud_01", true)->getTransform().setRotation(0.0f);
        };
        app->onExit = [&] {
            screen.leave();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));
        setPlanetHost(nullptr);

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/planet_widget_window.ppm", session.shot, session.width,
                 session.height);

        struct Case {
            const char* what;
            int x, y;  // design units: the layer's place at the root's scale of 0.5
            const char* picture;
            int tx, ty;
        };
        const Case cases[] = {
            {"the map", 150, 80, "map.png", 300, 160},
            {"fire, framed 32x32 at (40, 20)", 28, 18, "fire.png", 16, 16},
            {"water, its picture's 24x16 at (120, 20)", 66, 14, "water.png", 12, 8},
            {"steam is not opened: the map", 104, 24, "map.png", 208, 48},
            {"the first cloud at (20, 120)", 20, 65, "cloud_01.png", 20, 10},
            {"outside the planet", 300, 300, nullptr, 0, 0},
        };
        for (const Case& c : cases) {
            const std::vector<int> expected = c.picture ? fixtureTexel(c.picture, c.tx, c.ty) : std::vector<int>{0, 0, 0, 255};
            expectDesignPixel(session, c.x, c.y, expected, c.what);
        }
    });
}

} // namespace
