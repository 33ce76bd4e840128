// The shipped portrait play screen over the shipped first episode in a real
// window under a private 1366x768 Xvfb: once the intro has run, the grid of
// group tiles (five groups opened beyond the start set); then, with two groups open, both panels of element icons and
// no grid between them. Free places show the background picture as
// ImageMagick reads it. The frames are kept as groups_grid.ppm and
// groups_panels.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "app/FlowWorld.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "screens/LayoutGroups.h"
#include "ui/TreeWindowApp.h"
#include "ui/WidgetXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The background is 512x384 stretched over the design: a design point shows
// the texel at half its coordinates.
std::vector<int> backgroundAt(int x, int y) { return shippedTexel("interface/bkg.jpg", x / 2, y / 2); }

int difference(const Rgb& got, const std::vector<int>& rgb) {
    return std::abs(got.r - rgb[0]) + std::abs(got.g - rgb[1]) + std::abs(got.b - rgb[2]);
}

ofPoint centreOf(const ofRectangle& frame) {
    return ofPoint(frame.x + frame.width / 2.0f, frame.y + frame.height / 2.0f);
}

// Runs the screen in a window after `arrange` brought it where it is to be
// seen; `check` reads the shot.
void showScreen(const char* shotName, const std::function<void(LayoutGroups&)>& arrange,
                const std::function<void(LayoutGroups&, const Session&)>& check) {
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        FlowWorld world(4, PK_DATA_DIR);
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
        world.flow().init();
        world.app->runMainThreadTasks();
        world.flow().setCurrentGame("main_game_1");
        // A few more groups than the start set opens: the first element of
        // each of five more groups, whatever the shipped world names them.
        Game* game = world.flow().getCurrentGame();
        std::set<std::string> groups;
        for (const auto& entry : game->openedElements()) groups.insert(entry.second->group);
        std::vector<std::string> more;
        for (const auto& entry : game->visibleElements())
            if (groups.size() < 6 && groups.insert(entry.second->group).second) more.push_back(entry.first);
        for (const std::string& name : more) game->openElement(name, 0, false);
        ASSERT_GE(game->visibleGroupsOf().size(), 2u);
        world.app->createImageManager();
        world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});

        LayoutGroups screen;
        screen.loadFromFile("groups.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle(shotName));
        app->onSetup = [&] {
            world.app->loadGroupImages();
            world.app->loadElementImages();
            screen.enter();
            double ms = 0.0;
            screen.update(ms);
            ms = LayoutGroups::kTransitionMs;
            screen.update(ms);
            arrange(screen);
        };
        app->onExit = [&] {
            check(screen, session);
            screen.willDisappear();
            screen.leave();
        };
        runInWindow(std::move(app));
        writePpm(std::string(PK_BINARY_DIR) + "/" + shotName + ".ppm", session.shot, session.width, session.height);
        clearXmlDocumentCache();
    });
}

TEST(LayoutGroupsWindow, TheGridShowsTheTilesOverTheBackground) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    showScreen("groups_grid", [](LayoutGroups&) {},
               [](LayoutGroups& screen, const Session& session) {
                   ASSERT_EQ(screen.mode(), LayoutGroups::kModeGrid);
                   ASSERT_FALSE(screen.groupImages().empty());
                   for (const auto& entry : screen.groupImages()) {
                       // The light caption strip across the bottom of every tile.
                       const ofRectangle frame = entry.second->getFrame();
                       const int x = static_cast<int>(frame.x + frame.width / 2.0f);
                       const int y = static_cast<int>(frame.y + frame.height * 0.8f);
                       EXPECT_GT(difference(designPixel(session, x, y), backgroundAt(x, y)), 30)
                           << entry.first << " is drawn at " << x << "," << y;
                   }
                   // Left of the centred grid, inside the field: the background.
                   expectDesignPixel(session, 40, 300, backgroundAt(40, 300), "the free field", 8);
               });
}

TEST(LayoutGroupsWindow, TwoOpenPanelsShowTheirElementsAndNoGrid) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    showScreen(
        "groups_panels",
        [](LayoutGroups& screen) {
            auto second = std::next(screen.groupImages().begin());
            const std::string firstGroup = screen.groupImages().begin()->first;
            const std::string secondGroup = second->first;
            double ms = 0.0;
            screen.openFirstPanel(firstGroup);
            ms = LayoutGroups::kTransitionMs;
            screen.update(ms);
            screen.addSecondPanel(secondGroup);
            ms = LayoutGroups::kTransitionMs;
            screen.update(ms);
        },
        [](LayoutGroups& screen, const Session& session) {
            ASSERT_EQ(screen.mode(), LayoutGroups::kModeBoth);
            EXPECT_TRUE(screen.groupImages().empty());
            for (GroupPanel* panel : {&screen.firstPanel(), &screen.secondPanel()}) {
                ASSERT_FALSE(panel->elements().empty());
                const ofPoint centre = centreOf(panel->elements().front().image->getFrame());
                const int x = static_cast<int>(centre.x);
                const int y = static_cast<int>(centre.y);
                EXPECT_GT(difference(designPixel(session, x, y), backgroundAt(x, y)), 40)
                    << panel->groupImage().getGroupName() << "'s first element at " << x << "," << y;
            }
            expectDesignPixel(session, 512, 300, backgroundAt(512, 300), "between the panels", 8);
        });
}

}  // namespace
