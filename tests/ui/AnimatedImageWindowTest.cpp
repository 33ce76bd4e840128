// The shipped sparkle template in a real window under a private 1366x768
// Xvfb: played on for a quarter of a second, the star shows its large
// frame (gold arms where the first frame is still empty) and the eye,
// waiting for its first blink, is open. Expected colours are the frame
// pictures' texels as ImageMagick reads them. The frame is kept as
// sparkle_window.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "ui/AnimatedImage.h"
#include "ui/LayoutEnvironment.h"
#include "ui/PeriodicAnimatedImage.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string kData = PK_DATA_DIR;

std::vector<int> texel(const std::string& picture, int x, int y) {
    const std::vector<int> rgba = shippedTexel("fx/" + picture, x, y);
    // Transparent texels show the black window behind them.
    if (rgba[3] == 0) return {0, 0, 0};
    return {rgba[0], rgba[1], rgba[2]};
}

TEST(AnimatedImageWindow, TheSparkleTemplateShowsItsLargeFrameMidSparkle) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(kData, "1024x768");

        Widget screen;
        screen.loadFromFile("fx/sparkle.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        auto* sparkle = dynamic_cast<AnimatedImage*>(screen.findChild("sparkle", false));
        auto* blink = dynamic_cast<PeriodicAnimatedImage*>(screen.findChild("blink", false));
        ASSERT_NE(sparkle, nullptr);
        ASSERT_NE(blink, nullptr);

        Session session;
        session.quitAfterShot = true;
        int shownAtShot = -1;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("sparkle"));
        app->onSetup = [&] {
            screen.enter();
            // Frames of 1/12 s: 260 ms and the window's first frames of 16 ms
            // land inside the fourth frame, which is held for 250 ms.
            double ms = 260.0;
            screen.update(ms);
        };
        app->onExit = [&] {
            shownAtShot = sparkle->getCurrentFrame();
            screen.willDisappear();
            screen.leave();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        EXPECT_EQ(shownAtShot, 3);
        writePpm(std::string(PK_BINARY_DIR) + "/sparkle_window.ppm", session.shot, session.width, session.height);

        struct Case {
            const char* what;
            int x, y;  // design units; the window adds a 171-pixel bar on the left
            std::vector<int> rgb;
        };
        const Case cases[] = {
            {"the star's white core", 32, 32, texel("sparkle_3.png", 32, 32)},
            {"its right arm, empty in the first frame", 47, 32, texel("sparkle_3.png", 47, 32)},
            {"its upper arm", 32, 10, texel("sparkle_3.png", 32, 10)},
            {"between two arms", 50, 50, texel("sparkle_3.png", 50, 50)},
            {"the open eye", 96, 32, texel("blink_0.png", 24, 24)},
        };
        EXPECT_EQ(texel("sparkle_0.png", 47, 32), (std::vector<int>{0, 0, 0})) << "the frames must differ there";
        for (const Case& c : cases) expectDesignPixel(session, c.x, c.y, c.rgb, c.what);
    });
}

}  // namespace
