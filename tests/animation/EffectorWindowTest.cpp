// Effectors driving widgets in a real window under Xvfb, on a clock of the
// test's own: after 250 ms of a 500 ms run, a red box faded to half, a green
// box half way along its slide and a white flash at alpha 127 over a corner
// of the design. The frame is kept as effector_window.ppm in the build folder.

#include "animation/EffectorGroup.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/FlashEffector.h"
#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "ui/ProbeWidget.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The root of the scene: runs its effectors on a clock that ignores the
// window's frame time (nothing, nothing, then 250 ms, then stands still),
// and draws them over its children.
class Stage : public Probe {
public:
    Stage() : Probe("stage", ofRectangle(0, 0, 1024, 768), nullptr, 0xFF202020u) {}
    EffectorGroup effectors;

    void update(double& elapsedMs) override {
        Probe::update(elapsedMs);
        double tick = m_frame++ == 2 ? 250.0 : 0.0;
        effectors.update(tick);
    }
    void draw() override {
        Probe::draw();
        effectors.draw();
    }

private:
    int m_frame = 0;
};

TEST(EffectorWindow, FadingSlidingAndFlashingWidgetsReadBack) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        TreeServices services;
        ScreenScaler::instance() = ScreenScaler();

        Stage stage;
        Probe* fading = add<Probe>(stage, 0, "fading", ofRectangle(100, 100, 200, 200), nullptr, 0xFFFF0000u);
        Probe* sliding = add<Probe>(stage, 0, "sliding", ofRectangle(100, 400, 100, 100), nullptr, 0xFF00FF00u);
        stage.effectors.add(new EffectorWidgetAlpha(fading, 0.0f, 0.5f, 1.0f, 0.0f));
        stage.effectors.add(EffectorWidgetMove::create(sliding, ofPoint(500, 400, 0), 0.0f, 0.5f, nullptr));
        auto* flash = new FlashEffector;
        flash->setArea(ofRectangle(700, 100, 200, 200));
        stage.effectors.add(flash);

        Session session;
        session.quitAfterShot = true;
        runInWindow(std::make_unique<TreeApp>(stage, session, uniqueTitle("effectors")));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/effector_window.ppm", session.shot, session.width, session.height);
        // Window pixels are design units plus the 171-pixel bar on the left.
        struct Case {
            const char* what;
            int x, y;
            Rgb expected;
        };
        const Case cases[] = {
            // Red at alpha 127/255 over the dark grey: 255 a + 32 (1 - a).
            {"faded box", 271 + 100, 200, {143, 16, 16}},
            {"slid box at 300", 171 + 310, 450, {0, 255, 0}},
            {"slid box's right edge at 400", 171 + 395, 450, {0, 255, 0}},
            {"where the slide began", 171 + 150, 450, {32, 32, 32}},
            {"beyond the slide's middle", 171 + 410, 450, {32, 32, 32}},
            // White at 127/255 over the dark grey.
            {"flash", 171 + 800, 200, {143, 143, 143}},
            {"beside the flash", 171 + 650, 200, {32, 32, 32}},
        };
        for (const Case& c : cases) {
            const Rgb got = pixelAt(session.shot, session.width, session.height, c.x, c.y);
            EXPECT_NEAR(got.r, c.expected.r, 3) << c.what;
            EXPECT_NEAR(got.g, c.expected.g, 3) << c.what;
            EXPECT_NEAR(got.b, c.expected.b, 3) << c.what;
        }
    });
}

}  // namespace
