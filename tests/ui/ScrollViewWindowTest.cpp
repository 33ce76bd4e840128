// A scrolled list and the progress bars drawn in a real window under a
// private 1366x768 Xvfb and read back: the list dragged by 150 units shows
// its items moved and cut by its clip, the bar at a quarter shows its
// picture over the left quarter and the background over the rest, and the
// radial bar at half fills the right half of its circle. The expected
// colours are the fixture pictures' texels as ImageMagick reads them. The
// frame is kept as scroll_window.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "ui/LayoutEnvironment.h"
#include "ui/ProgressBarWidget.h"
#include "ui/RadialProgressBarWidget.h"
#include "ui/RectWidget.h"
#include "ui/ScrollView.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

std::vector<int> texel(const std::string& picture, int x, int y) {
    return pictureTexel(kFixtures + "/resolution/full/pics/" + picture, x, y);
}

TEST(ScrollViewWindow, AScrolledListAndTheBarsAreDrawnAsLaidOut) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(kFixtures, "full");

        Widget screen;
        screen.loadFromFile("scroll_window.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        auto* list = dynamic_cast<ScrollView*>(screen.findChild("list", false));
        auto* radial = dynamic_cast<RadialProgressBarWidget*>(screen.findChild("radial", false));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(radial, nullptr);
        ASSERT_NE(dynamic_cast<ProgressBarWidget*>(screen.findChild("bar", false)), nullptr);
        ASSERT_NE(dynamic_cast<RectWidget*>(list->findChild("r4", false)), nullptr);

        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("scroll-view"));
        app->onSetup = [&] {
            screen.enter();
            radial->setValue(0.5);
            // Dragged up by 150 through the tree, released without speed.
            screen.touchDown(ofPoint(200, 350));
            screen.touchMoved(ofPoint(200, 200));
            screen.touchUp(ofPoint(200, 200));
        };
        app->onExit = [&] {
            screen.willDisappear();
            screen.leave();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        EXPECT_EQ(list->getContent()->getPosition().y, -150);
        writePpm(std::string(PK_BINARY_DIR) + "/scroll_window.ppm", session.shot, session.width, session.height);

        const std::vector<int> barColour = texel("wide.png", 5, 5);
        const std::vector<int> backgroundColour = texel("square30.png", 5, 5);
        const std::vector<int> black = {0, 0, 0};
        struct Case {
            const char* what;
            int x, y;  // design units; the window adds a 171-pixel bar on the left
            std::vector<int> rgb;
        };
        const Case cases[] = {
            // Content y 170 and 430: the second and fifth items.
            {"second item", 200, 120, {0, 255, 0}},
            {"fifth item", 200, 380, {255, 0, 255}},
            {"above the list, clipped", 200, 80, black},
            {"below the list", 200, 420, black},
            {"bar's quarter", 420, 120, barColour},
            {"background past the quarter", 460, 120, backgroundColour},
            {"background at the right end", 590, 120, backgroundColour},
            {"radial, right half", 475, 250, backgroundColour},
            {"radial, left half empty", 425, 250, black},
            {"radial, outside its circle", 495, 205, black},
        };
        for (const Case& c : cases) expectDesignPixel(session, c.x, c.y, c.rgb, c.what);
    });
}

}  // namespace
