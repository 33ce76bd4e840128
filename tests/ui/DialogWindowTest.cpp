// A global dialog over the shipped main menu in a real window under a
// private 1366x768 Xvfb: the screen comes from the shipped screens list, the
// dialog (a blue panel that fades in) is queued on the application's queue
// and opened on its overlay; after its appearance the frame is read back.
// Inside the panel the blue is drawn over the menu; outside it the menu's
// background shows as ImageMagick reads its texels. The frame is kept as
// dialog_window.ppm in the build folder.

#include "kit/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "media/ImageManager.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

const std::string kPictures = std::string(PK_DATA_DIR) + "/resolution/1024x768/main_menu/";
// The test's dialog, reached from the shipped layout folder.
const std::string kPanel = "../../../tests/ui/fixtures/screens/aspect/1024x768/dialog_panel.xml";

std::vector<int> texel(const std::string& picture, int x, int y) {
    const std::string text = shellOutput("convert '" + kPictures + picture + "' -crop 1x1+" + std::to_string(x) + "+" +
                                         std::to_string(y) + " -depth 8 txt:- | tail -n 1");
    int r = -1, g = -1, b = -1, a = -1;
    const size_t open = text.find('(');
    if (open != std::string::npos) std::sscanf(text.c_str() + open, "(%d,%d,%d,%d)", &r, &g, &b, &a);
    return {r, g, b, a};
}

// The application's frame as far as it exists: the screen with its own
// queue, then the global queue and the overlay; the overlay drawn last.
class ShellFrame : public Widget {
public:
    ShellFrame(Application& application, Layout& screen) : m_application(application), m_screen(screen) {}
    void update(double& elapsedMs) override {
        double elapsed = elapsedMs;
        m_screen.update(elapsed);
        elapsed = elapsedMs;
        m_application.getDialogManager().update(elapsed);
        elapsed = elapsedMs;
        m_application.overlay.update(elapsed);
    }
    void draw() override {
        m_screen.draw();
        m_application.overlay.draw();
    }

private:
    Application& m_application;
    Layout& m_screen;
};

TEST(DialogWindow, AGlobalDialogIsDrawnOverTheMainMenu) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_FALSE(display.name().empty()) << "no private Xvfb";
        setenv("DISPLAY", display.name().c_str(), 1);
        LayoutEnvironment environment(PK_DATA_DIR);
        Application& application = environment.application;
        application.createImageManager();
        environment.images().setResolutionSet(0, {"1024x768", 1.0f});
        application.loadLayouts();
        Layout* screen = application.acquireLayout("MainMenu");
        ASSERT_NE(screen, nullptr);
        Dialog dialog("panel_dialog");
        dialog.setXmlFile(kPanel);

        ShellFrame frame(application, *screen);
        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(frame, session, uniqueTitle("dialog"));
        app->onSetup = [&] {
            // Shown the way the application shows screens: entered and current.
            application.getChangeWidgetController().switchNow("MainMenu");
            application.getDialogManager().enqueue(&dialog, &application, nullptr, 0);
            // Two frames to open it, then its 200 ms appearance and one more
            // for the queue to see it has appeared.
            for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) frame.update(ms);
        };
        app->onExit = [&] {
            screen->leave();
            environment.images().purgeUnused();
        };
        ofAppGlutWindow window;
        ofResetGraphicsState();
        ofSetupOpenGL(&window, 1366, 768, OF_WINDOW);
        ofRunApp(std::move(app));

        ASSERT_EQ(session.width, 1366);
        writePpm(std::string(PK_BINARY_DIR) + "/dialog_window.ppm", session.shot, session.width, session.height);
        EXPECT_EQ(dialog.getParent(), &application.overlay);
        EXPECT_TRUE(dialog.hasAppeared());

        struct Case {
            const char* what;
            int x, y;  // design units; the window adds a 171-pixel bar on the left
            std::vector<int> rgb;
        };
        // 256x192 stretched over 1024x768: four pixels a texel.
        const Case cases[] = {
            {"dialog centre, over the play button", 512, 384, {0x20, 0x60, 0xC0}},
            {"dialog's top left corner", 313, 235, {0x20, 0x60, 0xC0}},
            {"dialog's bottom right corner", 710, 532, {0x20, 0x60, 0xC0}},
            {"menu left of the dialog", 100, 300, texel("background.png", 25, 75)},
            {"menu right of the dialog", 720, 384, texel("background.png", 180, 96)},
            {"menu below the dialog", 512, 560, texel("background.png", 128, 140)},
        };
        for (const Case& c : cases) {
            const Rgb got = pixelAt(session.shot, session.width, session.height, 171 + c.x, c.y);
            EXPECT_NEAR(got.r, c.rgb[0], 3) << c.what;
            EXPECT_NEAR(got.g, c.rgb[1], 3) << c.what;
            EXPECT_NEAR(got.b, c.rgb[2], 3) << c.what;
        }
        screen->leave();
        application.releaseLayout("MainMenu");
    });
}

}  // namespace
