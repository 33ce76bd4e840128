// A screen change caught halfway in a real window under a private 1366x768
// Xvfb: the main switcher fades from a red screen to a blue one
// with "crossfade2" and is held 250 ms in, where both screens have alpha
// 127/255. Drawn over the black window, the old red lands at 127 and the new
// blue, blended over it, leaves a quarter of the red and adds half the blue.
// The frame is kept as switcher_crossfade.ppm in the build folder.

#include "kit/WindowHarness.h"
#include "core/FactoryRegistry.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string kRoot = std::string(PK_TESTS_DIR) + "/ui/fixtures/switcher";
// The fixture's screen class; plain screens are all this test needs. No
// transition class is named here: the switcher brings their keys.
const FactoryRegistration s_screenKey("SwitchLogScreen", &createFactoryObject<Layout>);

// The switcher as the window's tree: time is moved by the test, not by the
// window's frames, so every frame shows the same instant of the fade.
class HeldSwitcher : public Widget {
public:
    explicit HeldSwitcher(ChangeWidgetController& switcher) : m_switcher(switcher) {}
    void update(double&) override {}
    void draw() override { m_switcher.draw(); }

private:
    ChangeWidgetController& m_switcher;
};

TEST(SwitcherWindow, HalfwayThroughACrossfadeBothScreensShow) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(kRoot);
        TreeServices& services = environment.services;
        services.loadLayouts();
        ChangeWidgetController& switcher = services.switcher;

        HeldSwitcher root(switcher);
        Session session;
        session.quitAfterShot = true;
        auto app = std::make_unique<TreeApp>(root, session, uniqueTitle("switcher"));
        app->onSetup = [&] {
            switcher.switchNow("M");
            services.changeLayout("A", "crossfade2");
            for (double ms : {0.0, 250.0}) {
                double elapsed = ms;
                switcher.update(elapsed);
            }
        };
        app->onExit = [&] { switcher.switchNow("B"); };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        writePpm(std::string(PK_BINARY_DIR) + "/switcher_crossfade.ppm", session.shot, session.width, session.height);
        // Red 127 drawn first; blue at 127/255 over it keeps 127 x 128/255 of it.
        const struct {
            const char* what;
            int x, y;  // window pixels; the design screen starts 171 pixels in
            int r, g, b;
        } cases[] = {
            {"centre", 171 + 512, 384, 64, 0, 127},
            {"top left of the screen", 171, 0, 64, 0, 127},
            {"bottom right of the screen", 171 + 1023, 767, 64, 0, 127},
            {"letterbox bar", 50, 384, 0, 0, 0},
        };
        for (const auto& c : cases) {
            const Rgb got = pixelAt(session.shot, session.width, session.height, c.x, c.y);
            EXPECT_NEAR(got.r, c.r, 2) << c.what;
            EXPECT_NEAR(got.g, c.g, 2) << c.what;
            EXPECT_NEAR(got.b, c.b, 2) << c.what;
        }
    });
}

}  // namespace
