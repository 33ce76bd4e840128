// The shipped mascot drawn in its setup pose in a real window under a private
// 1366x768 Xvfb (design 1024x768, content scale 1, a 171-pixel bar on the
// left) and read back. The expected places come from the skeleton file by
// hand: the root stands at (512, 500); the body bone 60 units above it
// carries the 120x120 body picture centred on it and the 220-unit glow
// (additive, half alpha) behind; the arm bone sits 50 units right of the
// body bone, turned 30 degrees upwards, so a point `along` units down the
// arm lies at (50 + along cos 30, -60 - along sin 30) from the root. The
// colours are the ones the picture tool draws with. The frame is kept as
// mascot_window.ppm in the build folder.

#include "animation/SkeletonWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "ui/LayoutEnvironment.h"
#include "ui/TreeWindowApp.h"

namespace {

TEST(SkeletonWidgetWindow, TheMascotStandsInItsSetupPose) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(PK_DATA_DIR, "1024x768");

        Widget screen;
        screen.setFrame(ofRectangle(0, 0, 1024, 768));
        auto* mascot = new SkeletonWidget();
        TiXmlDocument document;
        document.Parse(R"(<SkeletonWidget x="512" y="500" atlas="/skeleton/mascot.atlas"
                                          data="skeleton/mascot.json"/>)");
        mascot->loadFromXml("test.xml", document.RootElement());
        mascot->setOwned(true);
        screen.addChild(mascot);

        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("mascot"));
        app->onSetup = [&] { screen.enter(); };
        app->onExit = [&] {
            screen.leave();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/mascot_window.ppm", session.shot, session.width, session.height);

        struct Case {
            const char* what;
            int x, y;  // from the root, in design units
            int r, g, b;
        };
        const Case cases[] = {
            {"body centre", 0, -60, 0x4f, 0xa3, 0xe0},
            // The body picture's top left is at (-60, -120).
            {"left eye, beside its pupil", -60 + 36, -120 + 46, 255, 255, 255},
            {"left pupil", -60 + 45, -120 + 53, 0x20, 0x20, 0x20},
            {"right pupil", -60 + 81, -120 + 53, 0x20, 0x20, 0x20},
            // Hand: the white circle 14 of 96 pixels from the arm strip's
            // top, which starts 8 units inside the body: along = 74.
            {"hand", 114, -97, 255, 255, 255},
            {"arm, halfway", 92, -84, 0x4f, 0xa3, 0xe0},
            {"where a mirrored hand would be: outside the glow", -114, -97, 0, 0, 0},
            {"below the feet", 0, 60, 0, 0, 0},
        };
        for (const Case& c : cases) expectDesignPixel(session, 512 + c.x, 500 + c.y, {c.r, c.g, c.b}, c.what, 8);
        // The glow adds a faint warm light left of the body.
        const Rgb glow = designPixel(session, 512 - 90, 500 - 60);
        EXPECT_GT(glow.r, 20) << "glow";
        EXPECT_GE(glow.r, glow.g) << "glow";
        EXPECT_GT(glow.g, glow.b) << "glow";
    });
}

}  // namespace
