// A widget tree built in code, drawn in a real window under a private Xvfb of
// 1366x768 and read back: the letterbox bars of a 1024x768 design, tints and
// alpha combined down the tree, a clip, and a click sent with xdotool reaching
// the topmost child under it. The frame is kept as widget_window.ppm in the
// build folder for a person to open.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "ui/ProbeWidget.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

TEST(WidgetWindow, TreeIsLetterboxedTintedClippedAndTouchedInTheWindow) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        TreeServices services;
        ScreenScaler::instance() = ScreenScaler();

        // The design in dark grey; a white panel tinted light green holding a
        // blue child at half alpha; a clipped box whose red child overflows
        // it; two overlapping touch targets, the yellow one on top.
        Log touches;
        Probe root("root", ofRectangle(0, 0, 1024, 768), nullptr, 0xFF202020u);
        Probe* panel = add(root, 0, "panel", ofRectangle(100, 100, 300, 200), nullptr, 0xFFFFFFFFu);
        panel->setColor(0xFF80FF80u);
        add(*panel, 0, "faded", ofRectangle(50, 50, 100, 100), nullptr, 0xFF0000FFu)->setAlpha(0.5f);
        Probe* box = add(root, 0, "box", ofRectangle(500, 100, 200, 200));
        box->setClip(Widget::kClipBounds);
        add(*box, 0, "overflow", ofRectangle(-50, -50, 300, 300), nullptr, 0xFFFF0000u);
        Probe* under = add(root, 0, "under", ofRectangle(100, 400, 200, 200), &touches, 0xFF00C000u);
        Probe* over = add(root, 1, "over", ofRectangle(200, 450, 200, 200), &touches, 0xFFC0C000u);
        under->takesTouches = over->takesTouches = true;

        Session session;
        const std::string title = uniqueTitle("widgets");
        std::thread driver([&]() {
            const std::string id = drawnWindowId(session.draws, session.quit, title);
            if (id.empty()) return;
            // Window pixels are design units plus the 171-pixel bar. Press
            // where both targets overlap, drag off both, release there.
            const std::string x = "xdotool ";
            shellOutput(x + "mousemove --window " + id + " 421 500 sleep 0.2");
            shellOutput(x + "mousedown 1 sleep 0.1 mousemove --window " + id + " 871 700 sleep 0.2 mouseup 1");
            waitFor([&] { return session.released.load(); });
            session.quit = true;
        });
        runInWindow(std::make_unique<TreeApp>(root, session, title));
        driver.join();

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/widget_window.ppm", session.shot, session.width, session.height);
        struct Case {
            const char* what;
            int x, y;  // window pixels
            Rgb expected;
        };
        const Case cases[] = {
            {"left bar", 170, 10, {0, 0, 0}},
            {"design's left edge", 171, 10, {32, 32, 32}},
            {"design's right edge", 1194, 10, {32, 32, 32}},
            {"right bar", 1195, 10, {0, 0, 0}},
            {"white through the green tint", 281, 110, {128, 255, 128}},
            // Blue through the same tint is (0, 0, 128), at alpha 127/255 over
            // the panel.
            {"half-transparent child over the tinted panel", 331, 160, {64, 128, 128}},
            {"inside the clip", 671, 150, {255, 0, 0}},
            {"just left of the clip", 670, 150, {32, 32, 32}},
            {"just above the clip", 700, 99, {32, 32, 32}},
            {"just right of the clip", 871, 150, {32, 32, 32}},
            {"just below the clip", 700, 300, {32, 32, 32}},
            {"lower target", 321, 450, {0, 192, 0}},
            {"upper target over the lower", 421, 500, {192, 192, 0}},
        };
        for (const Case& c : cases) {
            const Rgb got = pixelAt(session.shot, session.width, session.height, c.x, c.y);
            EXPECT_NEAR(got.r, c.expected.r, 2) << c.what;
            EXPECT_NEAR(got.g, c.expected.g, 2) << c.what;
            EXPECT_NEAR(got.b, c.expected.b, 2) << c.what;
        }

        // The upper target took the press and kept the drag and the release,
        // in its own units, though both ended outside it.
        Log got;
        for (const std::string& line : touches)
            if (line.find(" update") == std::string::npos) got.push_back(line);
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(got.front(), "over down 50,50");
        EXPECT_EQ(got[got.size() - 2], "over moved 500,250");
        EXPECT_EQ(got.back(), "over up 500,250");
        for (size_t i = 1; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].rfind("over moved", 0), 0u) << got[i];
    });
}

}  // namespace
