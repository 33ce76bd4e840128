// Both landscape panes of the shipped "game" page over the first shipped
// episode, drawn in a real window under a private Xvfb: the left pane with
// the group "Basics" open, the right one with the grid of groups. A pixel of
// the group's sketch is checked against ImageMagick's composition of the
// shipped picture over the black background; the centres of an element icon
// and of a group tile must show something. The frame is kept as
// landscape_panes_window.ppm in the build folder.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/FlowWorld.h"
#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "ui/FactoryKeys.h"
#include "ui/TreeWindowApp.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"

namespace {

// Both pages sit at y 20 on the screen, which the sketch pixel check below adds in.
const char* const kScreen = R"(<GroupLandscapeGameWidget name="game" width="1024" height="768">
    <PaneController name="left" x="0" y="20" width="500" height="700"><Widget xml="/landscape/game_page.xml"/></PaneController>
    <PaneController name="right" x="512" y="20" width="500" height="700"><Widget xml="/landscape/game_page.xml"/></PaneController>
</GroupLandscapeGameWidget>)";

// Maps the widget's local origin into screen coordinates and adds half its local width and height.
ofPoint centreInScreen(Widget* widget) {
    const ofPoint origin = Widget::mapPointFromWidget(ofPoint(), nullptr, widget);
    const ofRectangle bounds = widget->getLocalBounds();
    return ofPoint(origin.x + bounds.width / 2, origin.y + bounds.height / 2);
}

}  // namespace

TEST(GroupLandscapeWindow, BothPanesWithOneGroupOpen) {
    REQUIRE_DISPLAY();
    // Without ImageMagick's `convert` there is no reference colour, so the test is skipped rather
    // than failed.
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    // The window and the private display live in a child process, so the test process never opens
    // a window.
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";

        std::unique_ptr<FlowWorld> world;
        GroupLandscapeGameWidget root;
        Session session;
        // The run stops after the first frame is read back into `session.shot`.
        session.quitAfterShot = true;
        ofPoint icon, tile;
        auto app = std::make_unique<TreeApp>(root, session, uniqueTitle("landscape-panes"));
        // Order matters here: the image manager must exist and have its resolution set before the
        // element and group pictures load, and the flow must be initialised before the game is
        // chosen and the screen XML is parsed.
        app->onSetup = [&] {
            world = std::make_unique<FlowWorld>(4, PK_DATA_DIR);
            registerWidgetClasses();
            registerTransitionClasses();
            Application& application = *world->app;
            application.createImageManager();
            application.getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
            application.getElementImagesManager()->load("elements/elements.xml", application.getImageManager());
            loadGroupImages(*application.getGroupImagesManager(), application.getImageManager());
            world->flow().init();
            world->flow().setCurrentGame("main_game_1");
            ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(ofGetWidth()),
                                                   static_cast<uint32_t>(ofGetHeight()));
            TiXmlDocument document;
            document.Parse(kScreen);
            root.loadFromXml("landscape/screen.xml", document.RootElement());
            root.enter();
            // Three frames, as in the other landscape tests, before the panes show their first
            // pages.
            for (int i = 0; i < 3; ++i) {
                double elapsed = 16.0;
                root.update(elapsed);
            }
            root.openGroupsOnBothSides("Basics", "", true);
            double elapsed = 16.0;
            root.update(elapsed);
            auto panes = root.sidePanes();
            ASSERT_FALSE(panes[0].second->elementImages().empty());
            // The screen points are taken here while the widgets exist, and are used after the
            // window has closed.
            icon = centreInScreen(panes[0].second->elementImages()[0]);
            ASSERT_FALSE(panes[1].first->getGroupImages().empty());
            tile = centreInScreen(panes[1].first->getGroupImages()[0].get());
        };
        app->onExit = [&] {
            // The screen is left before the world goes, since its panes refer to the world's
            // managers.
            root.leave();
            world.reset();
        };
        runInWindow(std::move(app));
        ASSERT_FALSE(session.shot.empty()) << "no frame was read back";
        writePpm("landscape_panes_window.ppm", session.shot, session.width, session.height);

        // The sketch stands at (224, 20) of the left page, which is at (0, 20).
        const std::string sketch = std::string(PK_DATA_DIR) + "/resolution/1024x768/groups/sketch/Basics.png";
        // ImageMagick flattens the sketch over black, crops the single pixel at (6, 64) and prints
        // it as text, with the colour written as "(r,g,b...".
        const std::string reference = shellOutput("convert '" + sketch +
                                                  "' -background black -flatten -crop 1x1+6+64 -depth 8 txt:-");
        int r = -1, g = -1, b = -1;
        const size_t open = reference.find('(');
        ASSERT_NE(open, std::string::npos) << reference;
        // If parsing fails, r, g and b stay -1 and the pixel check below fails.
        std::sscanf(reference.c_str() + open, "(%d,%d,%d", &r, &g, &b);
        // x is the sketch's 224 plus 6; y is the page's 20, the sketch's 20 within the page, plus
        // 64; each channel may differ by up to 4.
        expectDesignPixel(session, 224 + 6, 20 + 20 + 64, {r, g, b}, "the group's sketch", 4);

        const Rgb black{0, 0, 0};
        for (const auto& probe : {std::make_pair(icon, "an element icon"), std::make_pair(tile, "a group tile")}) {
            const Rgb got = designPixel(session, static_cast<int>(probe.first.x), static_cast<int>(probe.first.y));
            // A probe passes when its channels differ from black by more than 30 in total.
            EXPECT_GT(std::abs(got.r - black.r) + std::abs(got.g - black.g) + std::abs(got.b - black.b), 30)
                << probe.second << " at " << probe.first.x << "," << probe.first.y;
        }
    });
}
