// A global dialog over the shipped main menu in a real window under a
// private 1366x768 Xvfb: the screen comes from the shipped screens list, the
// dialog (a blue panel that fades in) is queued on the global dialog queue
// and opened on the overlay; after its appearance the frame is read back.
// Inside the panel the blue is drawn over the menu; outside it the menu's
// background shows as ImageMagick reads its texels. The frame is kept as
// dialog_window.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "media/ImageManager.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The test's dialog, reached from the shipped layout folder.
const std::string kPanel = "../../../tests/ui/fixtures/screens/aspect/1024x768/dialog_panel.xml";

TEST(DialogWindow, AGlobalDialogIsDrawnOverTheMainMenu) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(PK_DATA_DIR, "1024x768");
        TreeServices& services = environment.services;
        services.loadLayouts();
        Layout* screen = services.layouts->acquireLayout("MainMenu");
        ASSERT_NE(screen, nullptr);
        Dialog dialog("panel_dialog");
        dialog.setXmlFile(kPanel);

        ShellFrame frame(services, *screen);
        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(frame, session, uniqueTitle("dialog"));
        app->onSetup = [&] {
            // Shown the way the application shows screens: entered and current.
            services.switcher.switchNow("MainMenu");
            services.dialogs.enqueue(&dialog, &services, nullptr, 0);
            // Two frames to open it, then its 200 ms appearance and one more
            // for the queue to see it has appeared.
            for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) frame.update(ms);
        };
        app->onExit = [&] {
            screen->leave();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        writePpm(std::string(PK_BINARY_DIR) + "/dialog_window.ppm", session.shot, session.width, session.height);
        EXPECT_EQ(dialog.getParent(), &services.overlay);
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
            {"menu left of the dialog", 100, 300, shippedTexel("main_menu/background.png", 25, 75)},
            {"menu right of the dialog", 720, 384, shippedTexel("main_menu/background.png", 180, 96)},
            {"menu below the dialog", 512, 560, shippedTexel("main_menu/background.png", 128, 140)},
        };
        for (const Case& c : cases) expectDesignPixel(session, c.x, c.y, c.rgb, c.what);
        screen->leave();
        services.layouts->releaseLayout("MainMenu");
    });
}

}  // namespace
