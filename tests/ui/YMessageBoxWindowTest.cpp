// A message box of the shipped layout over the shipped main menu in a real
// window under a private 1366x768 Xvfb: the box is taken from the box cache,
// filled with a message, a price and two buttons, queued on the global
// dialog queue and shown on the overlay; after its appearance
// and the dimmer's fade the frame is read back. Outside the box the menu
// shows at the dimmer's half brightness; inside it the panel's colour as
// ImageMagick reads it from the picture. The frame is kept as
// message_box_window.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/TreeWindowApp.h"
#include "ui/YMessageBox.h"
#include "ui/YMessageBoxManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// The half of a colour that shows through black at alpha 128.
std::vector<int> dimmed(std::vector<int> rgb) {
    for (int& c : rgb) c = static_cast<int>(c * (255 - 128) / 255.0 + 0.5);
    return rgb;
}

TEST(MessageBoxWindow, ABoxIsDrawnOverTheDimmedMainMenu) {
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
        Localization texts(std::string(PK_DATA_DIR) + "/localization", "EN");
        texts.getLanguages();
        std::set<std::string> characters;
        texts.setLanguage("EN", characters);
        Localization::setInstance(&texts);

        YMessageBox* box = services.boxes->obtain("");
        ShellFrame frame(services, *screen);
        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(frame, session, uniqueTitle("message box"));
        app->onSetup = [&] {
            auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
            fonts->createFont("small", std::string(PK_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf", 18.0f, 22, false,
                              std::make_shared<ofFontCharacterSet>(""));
            services.fonts = std::move(fonts);
            // Entered as the current screen, so the queue opens dialogs over it.
            services.switcher.switchNow("MainMenu");
            hideMainMenuGallery(*screen);
            box->setTexts("ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
            box->setPrice("100");
            services.dialogs.enqueue(box, &services, nullptr, 0);
            for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) frame.update(ms);
        };
        app->onExit = [&] {
            box->closeNow();
            screen->leave();
            services.fonts.reset();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));
        Localization::setInstance(nullptr);

        ASSERT_EQ(session.width, 1366);
        writePpm(std::string(PK_BINARY_DIR) + "/message_box_window.ppm", session.shot, session.width,
                 session.height);

        struct Case {
            const char* what;
            int x, y;  // design units; the window adds a 171-pixel bar on the left
            std::vector<int> rgb;
        };
        // The menu's background is 256x192 stretched over 1024x768; the
        // panel's left edge column is stretched downwards only.
        const std::vector<int> panel = shippedTexel("message_box/panel.png", 20, 64);
        const Case cases[] = {
            {"menu left of the box, dimmed", 100, 300, dimmed(shippedTexel("main_menu/background.png", 25, 75))},
            {"menu right of the box, dimmed", 900, 384, dimmed(shippedTexel("main_menu/background.png", 225, 96))},
            {"menu below the box, dimmed", 512, 700, dimmed(shippedTexel("main_menu/background.png", 128, 175))},
            {"panel, left of the buttons", 232, 440, panel},
            {"panel, low on the left", 232, 540, panel},
        };
        for (const Case& c : cases) expectDesignPixel(session, c.x, c.y, c.rgb, c.what);
        screen->leave();
        services.layouts->releaseLayout("MainMenu");
    });
}

}  // namespace
