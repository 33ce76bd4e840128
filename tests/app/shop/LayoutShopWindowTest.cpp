// The shipped shop ("Shop") in a real 1366x768 window under a private Xvfb:
// a purchase of "dotted" and three frames of its flight, read back at 0,
// 250 and 500 ms of the flight's clock (each frame is given its time, so a
// slow machine draws the same frames). The row's "anim_icon" (80 x 80 at
// (128, 240) on the screen, shop.xml with shop/panel.xml) flies straight to
// the status bar's "dotted" (48 x 48 at (680, 152)): at 250 ms it stands at
// the curve's middle point (680, 196), 64 units wide, where before and after
// the flight the background shows; at 500 ms it is as small as the button it
// covers. The frames are kept as shop_flight_<ms>.ppm in the build folder.
// In the same frames, the amount a purchase adds ("+24") stands out from the
// gray frame's light icon it is drawn over.

#include "shop/LayoutShop.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "ui/Label.h"
#include "ui/TreeWindowApp.h"
#include "utils/AffineTransform.h"
#include "utils/json/JsonDocument.h"

namespace {

// The frames read back; kept by the test because the window deletes its
// app when the loop ends.
struct Frames {
    std::vector<std::vector<unsigned char>> shots;
    int width = 0;
    int height = 0;
    // Where the gray frame's cell shows its amount, in design units, and
    // the label's colour (0xAARRGGBB).
    ofRectangle amount;
    uint32_t amountColor = 0;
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
        if (m_frame == kWarmUp) {
            Widget* cell = m_shop->findChild("inapp_steam_gray", true);
            if (auto* qty = dynamic_cast<Label*>(cell ? cell->findChild("qty", true) : nullptr)) {
                m_frames.amount = transformRect(qty->getLocalBounds(), qty->getWorldTransform());
                m_frames.amountColor = qty->getTextColor();
            }
        }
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

// The relative luminance of a colour, as the web's contrast rule defines it.
double luminance(int r, int g, int b) {
    auto linear = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Runs the shipped shop in a window of a private Xvfb and hands its frames
// to the check.
void withShopFrames(const std::function<void(const Frames&)>& check) {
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
            ASSERT_EQ(frames.shots.size(), 3u) << "the session ended before the flight's frames";
            ASSERT_EQ(frames.width, 1366);
            check(frames);
        }
        std::error_code ignored;
        std::filesystem::remove_all(saveFolder, ignored);
    });
}

TEST(LayoutShopWindow, ABoughtDottedFliesToTheStatusBarFrameByFrame) {
    REQUIRE_DISPLAY();
    withShopFrames([](const Frames& frames) {
        const std::vector<std::vector<unsigned char>>& shots = frames.shots;
        const int width = frames.width, height = frames.height;
        const char* names[] = {"0", "250", "500"};
        for (size_t i = 0; i < shots.size(); ++i)
            writePpm(std::string(PK_BINARY_DIR) + "/shop_flight_" + names[i] + ".ppm", shots[i], width, height);

        // The middle of the icon at the curve's middle point.
        const Rgb before = designPixel(shots[0], width, height, 712, 228);
        const Rgb middle = designPixel(shots[1], width, height, 712, 228);
        const Rgb after = designPixel(shots[2], width, height, 712, 228);
        EXPECT_NEAR(brightness(before), brightness(after), 12) << "the background, before and after";
        EXPECT_GT(brightness(middle), brightness(before) + 60) << "the card's light face half way";
        // At 500 ms the icon is the button's size: 30 units right of
        // the button's left edge, where an 80-wide icon would still be,
        // the frame is as before the flight.
        const Rgb wide0 = designPixel(shots[0], width, height, 680 + 60, 152 + 24);
        const Rgb wide2 = designPixel(shots[2], width, height, 680 + 60, 152 + 24);
        EXPECT_NEAR(brightness(wide0), brightness(wide2), 12) << "no icon wider than its target";
    });
}

// The label's glyphs are the pixels near its colour; whatever else its box
// shows is the ground they are read against. Their contrast must reach 3:1,
// the least the web's rule accepts for text of this size and weight.
TEST(LayoutShopWindow, TheAmountAPurchaseAddsStandsOutFromTheIconBelowIt) {
    REQUIRE_DISPLAY();
    withShopFrames([](const Frames& frames) {
        ASSERT_GT(frames.amount.width, 0.0f) << "no amount label in the gray frame's cell";
        const int r = (frames.amountColor >> 16) & 0xFF, g = (frames.amountColor >> 8) & 0xFF,
                  b = frames.amountColor & 0xFF;
        int glyphs = 0;
        std::vector<double> ground;
        const ofRectangle& box = frames.amount;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
                const Rgb pixel = designPixel(frames.shots[0], frames.width, frames.height, x, y);
                if (std::abs(pixel.r - r) + std::abs(pixel.g - g) + std::abs(pixel.b - b) < 60)
                    ++glyphs;
                else
                    ground.push_back(luminance(pixel.r, pixel.g, pixel.b));
            }
        ASSERT_GT(glyphs, 20) << "the amount is not drawn";
        ASSERT_FALSE(ground.empty());
        std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end());
        const double text = luminance(r, g, b), back = ground[ground.size() / 2];
        const double contrast = (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
        EXPECT_GE(contrast, 3.0) << "text luminance " << text << " on " << back;
    });
}

}  // namespace
