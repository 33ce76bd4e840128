// The shipped stars in a real window under a private Xvfb: a particle widget
// in the middle of the 1024x768 design, its system advanced two seconds with
// a seeded random source, drawn with the shipped pictures and read back. The
// star field (400x200 around the widget) and the ring glow (radius 28) light
// up pixels inside their area and none outside it; the stars are white to
// warm. The frame is kept as
// particles_window.ppm in the build folder.

#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "animation/ParticleSystem.h"
#include "ui/LayoutEnvironment.h"
#include "ui/ParticleWidget.h"
#include "ui/TreeWindowApp.h"
#include "utils/Random15.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ParticleWidgetWindow, TheShippedStarsLightTheirFieldAndNothingElse) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(PK_DATA_DIR, "1024x768");
        srand15(3);

        Widget screen("screen");
        screen.setFrame(ofRectangle(0, 0, 1024, 768));
        auto* stars = new ParticleWidget();
        stars->file = "particles/stars.xml";
        stars->setOwned(true);
        stars->setPosition(512.0f, 384.0f);
        screen.addChild(stars);

        Session session;
        session.quitAfterShot = true;
        size_t live = 0;
        auto app = std::make_unique<TreeApp>(screen, session, uniqueTitle("particles"));
        app->onSetup = [&] {
            screen.enter();
            // Two seconds of 16 ms frames before the first one is shown.
            for (int i = 0; i < 125; ++i) {
                double elapsed = 16.0;
                screen.update(elapsed);
            }
            if (stars->getSystem())
                for (const auto& emitter : stars->getSystem()->emitters) live += emitter->liveCount();
        };
        app->onExit = [&] {
            screen.leave();
            ParticleSystem::clearCache();
            environment.images().purgeUnused();
        };
        runInWindow(std::move(app));

        ASSERT_EQ(session.width, 1366);
        ASSERT_EQ(session.height, 768);
        writePpm(std::string(PK_BINARY_DIR) + "/particles_window.ppm", session.shot, session.width, session.height);
        EXPECT_GT(live, 20u);

        int lit = 0;
        int litOutside = 0;
        for (int y = 0; y < 768; y += 2) {
            for (int x = 0; x < 1024; x += 2) {
                const Rgb pixel = designPixel(session, x, y);
                if (pixel.r + pixel.g + pixel.b < 60) continue;
                // The field reaches 200 + drift + half a star to each side.
                const bool inside = x >= 512 - 240 && x <= 512 + 240 && y >= 384 - 150 && y <= 384 + 130;
                ++(inside ? lit : litOutside);
                // Away from the blue ring, the stars are white to warm.
                const int dx = x - 512;
                const int dy = y - 384;
                if (inside && dx * dx + dy * dy > 50 * 50) {
                    EXPECT_GE(pixel.r + 8, pixel.b) << "at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(lit, 40) << "stars drawn in their field";
        EXPECT_EQ(litOutside, 0) << "nothing drawn outside it";
    });
}

}  // namespace
