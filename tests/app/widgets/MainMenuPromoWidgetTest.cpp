// The main menu's promotion: its 17-second cycle with the slide, the pulse
// and the shown statistic, where the slide starts, clicks that must not
// open anything, a picture that leaves the cache mid-cycle, and the count
// of promotions on screen with several widgets.

#include "widgets/MainMenuPromoWidget.h"

#include "app/Application.h"
#include "promo/PromoManager.h"
#include "promo/PromoOperator.h"
#include "ui/YImage.h"
#include "app/widgets/PlayHelpersWorld.h"
#include "widgets/WidgetsWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kMenuPromoPicture = std::string(PK_TESTS_DIR) + "/promo/fixtures/files/menu_promo.png";

// A main-menu promotion whose picture (200 x 80) is "menu_promo.png",
// version 1.
std::string menuPromo(int id) {
    return R"({"id": )" + std::to_string(id) +
           R"(, "promo_type": "main_menu", "vertical_priority": 1, "horizontal_priority": 1, "content": [)"
           R"({"type": "file", "name": "main_menu_promo_image", "version": 1, "path": "http://127.0.0.1:9/", )"
           R"("filename": "menu_promo.png"}, {"type": "url", "name": "promo_link", "url": "https://example.com/)" +
           std::to_string(id) + R"(", "platform": "pc", "store": "steam", "game_type": "paid", "game_id": "3"}]})";
}

// Each test begins with a restarted promotion manager, and every statistic it sends is recorded as
// "name amount".
class MainMenuPromo : public testing::Test {
protected:
    void SetUp() override {
        PromoEnvironment environment;
        // The statistic hook is installed through the environment before the restart, so the
        // restarted manager reports into this fixture's vector.
        environment.sendStatistic = [this](const std::string& name, const std::string& amount) {
            statistics.push_back(name + " " + amount);
        };
        PromoManager::setEnvironment(environment);
        PromoManager::instance().restart();
    }
    void TearDown() override {
        // The widgets are destroyed before the environment is cleared and the manager restarted,
        // the reverse of SetUp's order.
        widgets.clear();
        PromoManager::setEnvironment(PromoEnvironment());
        PromoManager::instance().restart();
    }

    // The promotions applied as the cached answer, each picture in the cache.
    void offer(const std::vector<int>& ids) {
        // The ids become one "promo" array with a comma before every element but the first; for
        // {7, 8} that is {"promo": [menuPromo(7),menuPromo(8)]}.
        std::string text = R"({"promo": [)";
        for (size_t i = 0; i < ids.size(); ++i) {
            text += (i ? "," : "") + menuPromo(ids[i]);
            const std::filesystem::path picture = cachedPicture(ids[i]);
            std::filesystem::create_directories(picture.parent_path());
            // overwrite_existing lets a test offer an id again after its picture has been removed
            // or already copied.
            std::filesystem::copy_file(kMenuPromoPicture, picture,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // The false flag is the form whose promotions reach the operator at once while no widget
        // holds an entry; the counting test passes true and gets a held answer instead.
        PromoManager::instance().applyPromoData(text + "]}", false);
    }
    std::filesystem::path cachedPicture(int id) const {
        // The "1" in the path matches the "version": 1 that menuPromo gives the picture, so a
        // removed file here is the picture the widget uses.
        return world.app->dataPath("promo_resources/" + std::to_string(id) + "/1/menu_promo.png");
    }

    MainMenuPromoWidget* make(const std::string& attributes) {
        // The layout always carries an Image named promo_image inside the widget; the unique_ptr
        // keeps the returned pointer valid until TearDown clears the vector.
        widgets.push_back(widgetFromLayout<MainMenuPromoWidget>("<MainMenuPromoWidget name=\"promo\" " + attributes +
                                                                "><Image name=\"promo_image\"/></MainMenuPromoWidget>"));
        return widgets.back().get();
    }
    // Promotion 7 at its place at (100, 50), just shown.
    MainMenuPromoWidget& shownPromo() {
        // The 16 ms step moves the widget into kPrepare, and 3 s more covers the 2 s prepare and
        // the 1 s slide, so it returns in kShown.
        offer({7});
        MainMenuPromoWidget& promo = *make(R"(x="100" y="50" width="200" height="80")");
        promo.enter();
        step(promo, 16);
        run(promo, 3.0);
        return promo;
    }
    static void step(MainMenuPromoWidget& widget, double ms) {
        // update is given a local lvalue holding ms rather than the argument itself.
        double elapsed = ms;
        widget.update(elapsed);
    }
    // Frames of 125 ms, a time a float sums without rounding.
    static void run(MainMenuPromoWidget& widget, double seconds) {
        // Time is spent in whole frames, rounded up: 1.875 s is 15 frames, and 0.1 s would still
        // be one frame of 125 ms.
        for (double left = seconds * 1000.0; left > 0.0; left -= 125.0) step(widget, 125.0);
    }
    static ofPoint centre(MainMenuPromoWidget& widget) {
        const ofRectangle frame = widget.getFrame();
        // For the frame at (100, 50) sized 200 x 80 this is (200, 90).
        return ofPoint(frame.x + frame.width / 2, frame.y + frame.height / 2, 0);
    }

    PlayHelpersWorld world;
    std::vector<std::string> statistics;
    std::vector<std::unique_ptr<MainMenuPromoWidget>> widgets;
};

// The phases traced here last 2 s prepare, 1 s slide in, 3 s shown, 3 s pulse, 7 s hold and 1 s
// slide out, 17 s in all.
TEST_F(MainMenuPromo, RunsTheSeventeenSecondCycleAndSaysShownWhenTheSlideEnds) {
    offer({7});
    MainMenuPromoWidget& promo = *make(R"(x="100" y="50" width="200" height="80" show_animation="SlideFromTop")");
    promo.enter();
    EXPECT_FALSE(promo.isVisible());
    step(promo, 16);
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kPrepare);
    // The picture is loaded at the pick, and the widget takes the picture's size, 200 x 80.
    ASSERT_NE(promo.getImage()->getTexture(), nullptr);
    EXPECT_EQ(promo.getLocalBounds().width, 200.0f);
    EXPECT_EQ(promo.getLocalBounds().height, 80.0f);
    EXPECT_FALSE(promo.isVisible());

    run(promo, 1.875);
    EXPECT_EQ(promo.getState(), MainMenuPromoWidget::kPrepare);
    run(promo, 0.125);
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kSlideIn);
    // A zero step applies the slide's start position without moving time on.
    step(promo, 0);
    EXPECT_TRUE(promo.isVisible());
    EXPECT_EQ(promo.getPosition().x, 100.0f);
    EXPECT_EQ(promo.getPosition().y, -80.0f) << "from above by its own height";
    run(promo, 0.5);
    // The slide covers 130 units, from -80 to 50, so half way is 50 - 65 = -15.
    EXPECT_NEAR(promo.getPosition().y, 50.0f - 130.0f / 2, 1e-3) << "half way at half time";
    EXPECT_TRUE(statistics.empty());
    run(promo, 0.5);
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kShown);
    EXPECT_EQ(promo.getPosition().y, 50.0f);
    // The shown statistic carries the link percent-encoded and the target fields of the url entry,
    // sent only once the slide has ended.
    EXPECT_EQ(statistics,
              (std::vector<std::string>{"promo_2_0_main_menu_promo_showed link=https%3A%2F%2Fexample.com%2F7"
                                        "&promo_target_platform=pc&promo_target_store=steam"
                                        "&promo_target_gameType=paid&promo_target_gameID=3"}));

    run(promo, 3.0);
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kPulse);
    run(promo, 0.25);
    // A quarter second into the pulse is its first peak, 1 + 0.05.
    EXPECT_NEAR(promo.getImage()->getTransform().getScale().x, 1.05f, 1e-4);
    run(promo, 2.75);
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kHold);
    EXPECT_EQ(promo.getImage()->getTransform().getScale().x, 1.0f);
    run(promo, 7.0);
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kSlideOut);
    EXPECT_TRUE(promo.isVisible());
    run(promo, 1.0);
    EXPECT_EQ(promo.getState(), MainMenuPromoWidget::kIdle);
    EXPECT_FALSE(promo.isVisible());
    EXPECT_EQ(promo.getPosition().y, -80.0f);
    EXPECT_EQ(statistics.size(), 1u) << "once a cycle";
    step(promo, 16);
    // A zero-length idle phase: the first frame after the slide out picks again.
    EXPECT_EQ(promo.getState(), MainMenuPromoWidget::kPrepare) << "the next cycle starts at once";
}

// The expected pulse values fit a 1 s sine swing of 0.05 that grows linearly over the first 0.15 s
// and fades over the last 0.45 s of 3 s; at 2.75 s the sine is at its trough of -1.
TEST(MainMenuPromoCurves, PulseAndSlideAtKnownPoints) {
    struct Case {
        float t, scale;
    } pulses[] = {{0.0f, 1.0f}, {0.25f, 1.05f}, {0.75f, 0.95f}, {1.5f, 1.0f},
                  // The last 0.45 s fade the swing: at 0.25 s before the end a
                  // trough of 0.05 x 0.25 / 0.45.
                  {2.75f, 1.0f - 0.05f * 0.25f / 0.45f}, {3.0f, 1.0f}, {4.0f, 1.0f}};
    for (const Case& c : pulses) EXPECT_NEAR(MainMenuPromoWidget::pulseScale(c.t), c.scale, 1e-5) << c.t;
    // Within the first 0.15 s the swing grows: at 0.05 s a third of sin(pi/10).
    EXPECT_NEAR(MainMenuPromoWidget::pulseScale(0.05f), 1.0f + 0.05f * 0.309017f / 3.0f, 1e-5);
    struct Slide {
        float t, e;
    } slides[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.1464466f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const Slide& s : slides) EXPECT_NEAR(MainMenuPromoWidget::slideProgress(s.t), s.e, 1e-5) << s.t;
}

// The start positions show a 1024 x 768 screen: bottom starts at 768, right at 1024, and top or
// left at minus the picture's height or width.
TEST_F(MainMenuPromo, TheSlideStartsBeyondTheEdgeItNames) {
    struct Case {
        const char* attributes;
        float x, y;
    } cases[] = {
        {R"(x="100" y="50" width="200" height="80" show_animation="SlideFromTop")", 100, -80},
        {R"(x="100" y="50" width="200" height="80" show_animation="SlideFromBottom")", 100, 768},
        {R"(x="100" y="50" width="200" height="80" show_animation="SlideFromLeft")", -200, 50},
        {R"(x="100" y="50" width="200" height="80" show_animation="SlideFromRight")", 1024, 50},
        // Without a known edge the nearer side: the frame's centre at 300 is
        // left of the middle; at 700 right of it.
        {R"(x="200" y="50" width="200" height="80")", -200, 50},
        {R"(x="600" y="50" width="200" height="80" show_animation="Sideways")", 1024, 50},
        // The width is the picture's, not the layout's.
        {R"(x="100" y="300" width="400" height="10")", -200, 300},
    };
    // One offer serves every case; each case makes a fresh widget and leaves it at the end.
    offer({7});
    for (const Case& c : cases) {
        MainMenuPromoWidget& promo = *make(c.attributes);
        promo.enter();
        step(promo, 16);
        run(promo, 2.0);
        // The state is checked before the zero step places the widget, so the expected start is
        // read at the slide's first moment.
        ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kSlideIn) << c.attributes;
        step(promo, 0);
        EXPECT_EQ(promo.getPosition().x, c.x) << c.attributes;
        EXPECT_EQ(promo.getPosition().y, c.y) << c.attributes;
        run(promo, 1.0);
        // Whatever the edge, the slide ends at the layout's own place.
        EXPECT_EQ(promo.getPosition().x, promo.getInitialFrame().x) << c.attributes;
        EXPECT_EQ(promo.getPosition().y, promo.getInitialFrame().y) << c.attributes;
        promo.leave();
    }
}

TEST_F(MainMenuPromo, OnlyAPressAndReleaseInsideOpenTheLink) {
    MainMenuPromoWidget& promo = shownPromo();
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kShown);
    statistics.clear();
    // The frame spans x 100 to 300, so (350, 90) is outside and (100, 90) lies on its left border.
    const ofPoint inside = centre(promo), outside(350, 90, 0), edge(100, 90, 0);

    EXPECT_FALSE(promo.touchDown(outside));
    EXPECT_FALSE(promo.touchDown(edge)) << "the edge is not inside";
    // A release counts only after a press that touchDown accepted.
    promo.touchUp(inside);
    EXPECT_TRUE(world.device().openedURLs.empty()) << "a release without a press";
    ASSERT_TRUE(promo.touchDown(inside));
    promo.touchUp(outside);
    EXPECT_TRUE(world.device().openedURLs.empty()) << "a press inside, a release outside";
    // The release outside used up the press, so this release finds none.
    promo.touchUp(inside);
    EXPECT_TRUE(world.device().openedURLs.empty()) << "that press is spent";
    EXPECT_TRUE(statistics.empty());

    ASSERT_TRUE(promo.touchDown(inside));
    promo.touchUp(inside);
    EXPECT_EQ(world.device().openedURLs, (std::vector<std::string>{"https://example.com/7"}));
    ASSERT_EQ(statistics.size(), 1u);
    // rfind with position 0 is a prefix check: the click statistic starts with the encoded link.
    EXPECT_EQ(statistics[0].rfind("promo_2_0_main_menu_promo_click link=https%3A%2F%2Fexample.com%2F7&", 0), 0u)
        << statistics[0];

    // With its picture gone from the cache the promotion opens nothing.
    std::filesystem::remove(cachedPicture(7));
    // The press is still accepted, but the release opens nothing once the picture is missing.
    ASSERT_TRUE(promo.touchDown(inside));
    promo.touchUp(inside);
    EXPECT_EQ(world.device().openedURLs.size(), 1u);
}

TEST_F(MainMenuPromo, APictureLeavingTheCacheEndsTheCycleAtTheNextChange) {
    MainMenuPromoWidget& promo = shownPromo();
    ASSERT_EQ(promo.getState(), MainMenuPromoWidget::kShown);
    std::filesystem::remove(cachedPicture(7));
    // shownPromo left the widget at the start of its 3 s shown phase, so after 2.875 s one frame
    // remains before the change to the pulse.
    run(promo, 2.875);
    EXPECT_EQ(promo.getState(), MainMenuPromoWidget::kShown) << "it waits for the next change";
    EXPECT_TRUE(promo.isVisible());
    run(promo, 0.125);
    // At that change the missing picture sends the widget straight to idle, resetting the timer
    // and dropping the texture instead of pulsing.
    EXPECT_EQ(promo.getState(), MainMenuPromoWidget::kIdle);
    EXPECT_EQ(promo.getTimer(), 0.0f);
    EXPECT_FALSE(promo.isVisible());
    EXPECT_EQ(promo.getImage()->getTexture(), nullptr);
    run(promo, 1.0);
    EXPECT_EQ(promo.getState(), MainMenuPromoWidget::kIdle) << "nothing else to show";

    offer({7});
    // The next step finds the picture again and picks at once.
    step(promo, 16);
    EXPECT_EQ(promo.getState(), MainMenuPromoWidget::kPrepare) << "back in the cache, it starts again";
}

TEST_F(MainMenuPromo, AWidgetCountsWhileItHoldsAnEntryAndTheHeldAnswerWaitsForTheLast) {
    PromoManager& manager = PromoManager::instance();
    MainMenuPromoWidget& first = *make(R"(x="100" y="50" width="200" height="80")");
    MainMenuPromoWidget& second = *make(R"(x="600" y="50" width="200" height="80")");
    MainMenuPromoWidget& neverEntered = *make(R"(x="300" y="50" width="200" height="80")");
    // Entering twice must not count twice; the step with no promotions offered picks nothing.
    first.enter();
    first.enter();
    second.enter();
    step(first, 16);
    EXPECT_EQ(manager.promosOnScreen(), 0);
    offer({7});
    // The offer applied at once: no widget held an entry, so nothing was held back.
    EXPECT_EQ(MainMenuPromoOperator::instance().entries().size(), 1u) << "idle widgets hold no answer back";

    step(first, 16);
    step(first, 16);
    step(second, 16);
    // first had one idle step before the offer, so each widget needs a step after it to pick and
    // count.
    EXPECT_EQ(manager.promosOnScreen(), 2) << "each widget counts once, at its pick";
    ASSERT_NE(first.getEntry(), nullptr);
    // With entries held the new answer waits as pending data instead of replacing them.
    manager.applyPromoData(R"({"promo": [)" + menuPromo(8) + "]}", true);
    EXPECT_TRUE(manager.hasPendingData());
    neverEntered.leave();
    second.leave();
    second.leave();
    // Leaving a widget never entered and leaving second twice lower the count by one only, for
    // second's single pick.
    EXPECT_EQ(manager.promosOnScreen(), 1);
    EXPECT_TRUE(manager.hasPendingData()) << "the first widget still shows its entry";
    EXPECT_EQ(first.getEntry(), MainMenuPromoOperator::instance().entries().front().get());

    // The end of its cycle gives the entry back, and the held answer applies.
    run(first, 16.0);
    ASSERT_EQ(first.getState(), MainMenuPromoWidget::kSlideOut);
    EXPECT_TRUE(manager.hasPendingData());
    run(first, 1.0);
    EXPECT_EQ(first.getState(), MainMenuPromoWidget::kIdle);
    EXPECT_EQ(first.getEntry(), nullptr);
    EXPECT_EQ(manager.promosOnScreen(), 0);
    EXPECT_FALSE(manager.hasPendingData());
    // Only when the last held entry is given back does the pending answer apply, replacing
    // promotion 7 with 8.
    EXPECT_EQ(manager.promos().front()->id, 8);

    step(first, 16);
    EXPECT_EQ(manager.promosOnScreen(), 0) << "the new promotion's picture is not in the cache";
    first.leave();
    EXPECT_EQ(manager.promosOnScreen(), 0);
    // Leaving a widget that holds no entry leaves the count at zero and no texture behind.
    EXPECT_EQ(first.getImage()->getTexture(), nullptr);
}

}  // namespace
