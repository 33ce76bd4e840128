// The shipped shop ("Shop") in a real 1366x768 window under a private Xvfb:
// a purchase of "dotted" and three frames of its flight, read back at 0,
// 250 and 500 ms of the flight's clock (each frame is given its time, so a
// slow machine draws the same frames). The row's "anim_icon" (80 x 80 at
// (128, 240) on the screen, shop.xml with shop/panel.xml) flies straight to
// the status bar's "dotted" (48 x 48 at (640, 152)): at 250 ms it stands at
// the curve's middle point (640, 196), 64 units wide, where before and after
// the flight the background shows; at 500 ms it is as small as the button it
// covers. The frames are kept as shop_flight_<ms>.ppm in the build folder.

#include "shop/LayoutShop.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationEnvironment.h"
#include "app/ApplicationWindowSetUp.h"
#include "core/EventManager.h"
#include "kit/WindowHarness.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "shop/CommodityManager.h"
#include "ui/TreeWindowApp.h"
#include "utils/json/JsonDocument.h"

namespace {

// The frames read back; kept by the test because the window deletes its
// app when the loop ends.
struct Frames {
    std::vector<std::vector<unsigned char>> shots;
    int width = 0;
    int height = 0;
};

// Warm-up frames at 0 ms let the pictures arrive; then the purchase, and
// one frame read back at each time of the flight.
class FlightApp : public ofBaseApp {
public:
    FlightApp(Application& app, const std::string& title, Frames& frames)
        : m_app(app), m_title(title), m_frames(frames) {}

    void setup() override {
        setUpApplicationWindow(m_app, m_title);
        m_shop = dynamic_cast<LayoutShop*>(m_app.acquireLayout("Shop"));
        if (m_shop) m_shop->enter();
        m_start = std::chrono::steady_clock::now();
    }
    void exit() override {
        if (m_shop) {
            m_shop->leave();
            m_app.releaseLayout("Shop");
        }
    }
    void update() override {
        // A session that goes wrong must not hang the suite; a sanitizer
        // build on a loaded machine may still take long for its frames.
        if (!m_shop || m_frame >= kWarmUp + 3 ||
            std::chrono::steady_clock::now() - m_start > waiting::scaled(std::chrono::seconds(60))) {
            ofExitMainLoop();
            return;
        }
        double elapsed = 0.0;
        if (m_frame == kWarmUp) {
            JsonDocument bought(R"({"id": "dotted"})");
            sendEventByName(event_inapp_buy, nullptr, EventParameter::fromJson(bought));
        } else if (m_frame > kWarmUp) {
            elapsed = 250.0;
        }
        m_shop->update(elapsed);
    }
    void draw() override {
        if (!m_shop || m_frame >= kWarmUp + 3) return;
        ofPushMatrix();
        ScreenScaler::instance().applyDrawTransform();
        m_shop->draw();
        ofPopMatrix();
        if (m_frame >= kWarmUp) {
            m_frames.width = ofGetWidth();
            m_frames.height = ofGetHeight();
            m_frames.shots.push_back(readBackBuffer(m_frames.width, m_frames.height));
        }
        ++m_frame;
    }

    static constexpr int kWarmUp = 3;

private:
    Application& m_app;
    std::string m_title;
    Frames& m_frames;
    LayoutShop* m_shop = nullptr;
    int m_frame = 0;
    std::chrono::steady_clock::time_point m_start;
};

int brightness(const Rgb& pixel) { return pixel.r + pixel.g + pixel.b; }

TEST(LayoutShopWindow, ABoughtDottedFliesToTheStatusBarFrameByFrame) {
    REQUIRE_DISPLAY();
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        char pattern[] = "/tmp/pk_shop_window_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string saveFolder = pattern;
        {
            ApplicationEnvironment environment(PK_DATA_DIR, "1024x768");
            Application& app = environment.application;
            app.setDataFolder(saveFolder);
            app.initConfig();
            app.getCommodityManager()->load(app.resourcePath("shop/commodities.xml"));
            app.loadLayouts();

            Frames frames;
            runInWindow(std::make_unique<FlightApp>(app, uniqueTitle("shop_flight"), frames));
            const std::vector<std::vector<unsigned char>>& shots = frames.shots;
            const int width = frames.width, height = frames.height;

            ASSERT_EQ(shots.size(), 3u) << "the session ended before the flight's frames";
            ASSERT_EQ(width, 1366);
            const char* names[] = {"0", "250", "500"};
            for (size_t i = 0; i < shots.size(); ++i)
                writePpm(std::string(PK_BINARY_DIR) + "/shop_flight_" + names[i] + ".ppm", shots[i], width, height);

            // The middle of the icon at the curve's middle point.
            const Rgb before = designPixel(shots[0], width, height, 672, 228);
            const Rgb middle = designPixel(shots[1], width, height, 672, 228);
            const Rgb after = designPixel(shots[2], width, height, 672, 228);
            EXPECT_NEAR(brightness(before), brightness(after), 12) << "the background, before and after";
            EXPECT_GT(brightness(middle), brightness(before) + 60) << "the card's light face half way";
            // At 500 ms the icon is the button's size: 30 units right of
            // the button's left edge, where an 80-wide icon would still be,
            // the frame is as before the flight.
            const Rgb wide0 = designPixel(shots[0], width, height, 640 + 60, 152 + 24);
            const Rgb wide2 = designPixel(shots[2], width, height, 640 + 60, 152 + 24);
            EXPECT_NEAR(brightness(wide0), brightness(wide2), 12) << "no icon wider than its target";
        }
        std::error_code ignored;
        std::filesystem::remove_all(saveFolder, ignored);
    });
}

}  // namespace
