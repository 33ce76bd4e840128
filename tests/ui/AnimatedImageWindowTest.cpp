// The shipped sparkle template in a real window under a private 1366x768
// Xvfb: played on for a quarter of a second, the star shows its large
// frame (gold arms where the first frame is still empty) and the eye,
// waiting for its first blink, is open. Expected colours are the frame
// pictures' texels as ImageMagick reads them. The frame is kept as
// sparkle_window.ppm in the build folder.

#include "kit/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "ui/AnimatedImage.h"
#include "ui/LayoutEnvironment.h"
#include "ui/PeriodicAnimatedImage.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

const std::string kData = PK_DATA_DIR;

std::vector<int> texel(const std::string& picture, int x, int y) {
    const std::string text = shellOutput("convert '" + kData + "/resolution/1024x768/fx/" + picture + "' -crop 1x1+" +
                                         std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:- | tail -n 1");
    int r = -1, g = -1, b = -1, a = -1;
    const size_t open = text.find('(');
    if (open != std::string::npos) std::sscanf(text.c_str() + open, "(%d,%d,%d,%d", &r, &g, &b, &a);
    // Transparent texels show the black window behind them.
    if (a == 0) return {0, 0, 0};
    return {r, g, b};
}

TEST(AnimatedImageWindow, TheSparkleTemplateShowsItsLargeFrameMidSparkle) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_FALSE(display.name().empty()) << "no private Xvfb";
        setenv("DISPLAY", display.name().c_str(), 1);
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
        ofAppGlutWindow window;
        ofResetGraphicsState();
        ofSetupOpenGL(&window, 1366, 768, OF_WINDOW);
        ofRunApp(std::move(app));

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
        for (const Case& c : cases) {
            const Rgb got = pixelAt(session.shot, session.width, session.height, 171 + c.x, c.y);
            EXPECT_NEAR(got.r, c.rgb[0], 3) << c.what;
            EXPECT_NEAR(got.g, c.rgb[1], 3) << c.what;
            EXPECT_NEAR(got.b, c.rgb[2], 3) << c.what;
        }
    });
}

}  // namespace
