// The featured banner widget: its cycle of slide-in, pulse and slide-out,
// clicks and touches that end elsewhere, and a banner whose picture cannot be
// loaded.

#include "widgets/FeaturedImage.h"

#include "app/Application.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "promo/FeaturedManager.h"
#include "ui/YImage.h"
#include "app/widgets/PlayHelpersWorld.h"
#include "widgets/WidgetsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FeaturedImageWidget : public testing::Test {
protected:
    // The manager gets an image path resolver and a cache file, then parses a single banner. The
    // banner widget is then built from layout and entered, which starts its cycle in the pause
    // state.
    void SetUp() override {
        FeaturedManager& featured = world.app->getFeaturedManager();
        featured.setImagePathResolver([this](const std::string& name) { return world.app->imagePath(name); });
        featured.setCachePath(world.app->dataPath("feature.xml"));
        featured.parseBanners("<Banners><banner id=\"pellixcastr_top\" url=\"https://example.org/c\" "
                              "image=\"bkg/square.png\"/></Banners>",
                              false);
        banner = widgetFromLayout<FeaturedImage>("<FeaturedImage name=\"featured\"/>");
        ASSERT_NE(banner, nullptr);
        banner->enter();
    }

    // update receives a named copy of the interval, so anything it does to its argument stays
    // local.
    void step(double ms) {
        double elapsed = ms;
        banner->update(elapsed);
    }
    // Steps of 100 ms until the state is reached, at most the limit.
    bool runUntilState(int state, double limitMs) {
        // The state is checked before each step, so with a limit of 1200 up to 13 steps run, 1300
        // ms in all, before the last check.
        for (double spent = 0; spent <= limitMs; spent += 100) {
            if (banner->getState() == state) return true;
            step(100);
        }
        return banner->getState() == state;
    }
    ofPoint centre() const {
        const ofRectangle frame = banner->getFrame();
        return ofPoint(frame.x + frame.width / 2, frame.y + frame.height / 2, 0);
    }

    PlayHelpersWorld world;
    std::unique_ptr<FeaturedImage> banner;
};

TEST_F(FeaturedImageWidget, RunsTheWholeCycleWithItsTimes) {
    EXPECT_EQ(banner->getState(), FeaturedImage::kPause);
    // The pause lasts 2000 ms: at exactly 2000 it still holds, and 1 ms more moves it to loading.
    // One 16 ms frame later the picture is loaded and sliding.
    step(2000);
    EXPECT_EQ(banner->getState(), FeaturedImage::kPause);
    step(1);
    EXPECT_EQ(banner->getState(), FeaturedImage::kLoad);
    step(16);
    ASSERT_EQ(banner->getState(), FeaturedImage::kSlidingIn);
    EXPECT_EQ(banner->getBanner().id, "pellixcastr_top");
    ASSERT_NE(banner->getPicture()->getTexture(), nullptr);
    EXPECT_TRUE(banner->getPicture()->isVisible());
    EXPECT_GT(banner->getLocalBounds().width, 0.0f);
    // It starts beyond the left edge of the screen.
    EXPECT_LT(banner->getPicture()->getPosition().x, 0.0f);

    // Each wait bounds one phase. The slide-in ends with the picture at x 0, then the pulse,
    // shown-again and slide-out phases follow in order, and the cycle returns to the pause with
    // the picture hidden.
    ASSERT_TRUE(runUntilState(FeaturedImage::kShown, 1200));
    EXPECT_NEAR(banner->getPicture()->getPosition().x, 0.0f, 0.01f);
    ASSERT_TRUE(runUntilState(FeaturedImage::kPulsing, 3200));
    ASSERT_TRUE(runUntilState(FeaturedImage::kShownAgain, 1200));
    ASSERT_TRUE(runUntilState(FeaturedImage::kSlidingOut, 7200));
    ASSERT_TRUE(runUntilState(FeaturedImage::kPause, 1200));
    EXPECT_FALSE(banner->getPicture()->isVisible());
}

TEST_F(FeaturedImageWidget, AClickWhileSlidingInFinishesTheSlideThenLeavesAndOpensTheUniverse) {
    HeardEvents heard({event_banner_click});
    step(2001);
    step(16);
    ASSERT_EQ(banner->getState(), FeaturedImage::kSlidingIn);
    // 200 ms into the slide, the press at the centre is taken, and the release at the same point
    // counts as a click.
    step(200);
    ASSERT_TRUE(banner->touchDown(centre()));
    banner->touchUp(centre());
    EXPECT_EQ(heard.log, (std::vector<std::string>{"event_banner_click(pellixcastr_top)"}));
    // The click queues the banner's url and id under the keys shown, marks the widget opened and
    // stamps the banner record with the current time.
    SimpleMessageQueue& messages = world.app->getMessageQueue();
    EXPECT_EQ(messages.popMessage("baner_url"), "https://example.org/c");
    EXPECT_EQ(messages.popMessage("baner_id"), "pellixcastr_top");
    EXPECT_TRUE(banner->isOpened());
    FeaturedBanner record;
    ASSERT_TRUE(world.app->getFeaturedManager().findBanner("pellixcastr_top", record));
    EXPECT_EQ(static_cast<int64_t>(record.click), world.app->currentTime());

    // The click does not cut the slide short. The slide finishes, and 16 ms after reaching the
    // shown state the banner slides out, skipping the pulse.
    EXPECT_EQ(banner->getState(), FeaturedImage::kSlidingIn);
    ASSERT_TRUE(runUntilState(FeaturedImage::kShown, 1000));
    step(16);
    EXPECT_EQ(banner->getState(), FeaturedImage::kSlidingOut);
    // The one banner rests now: after the slide-out nothing more shows.
    ASSERT_TRUE(runUntilState(FeaturedImage::kLoad, 4000));
    step(16);
    EXPECT_EQ(banner->getState(), FeaturedImage::kLoad);
}

TEST_F(FeaturedImageWidget, ATouchEndingOutsideDoesNotClick) {
    HeardEvents heard({event_banner_click});
    step(2001);
    step(16);
    ASSERT_TRUE(runUntilState(FeaturedImage::kShown, 1200));
    const ofRectangle frame = banner->getFrame();
    // A press to the right of the frame is refused, and a press inside followed by a release
    // outside fires nothing.
    EXPECT_FALSE(banner->touchDown(ofPoint(frame.x + frame.width + 50, frame.y, 0)));
    ASSERT_TRUE(banner->touchDown(centre()));
    banner->touchUp(ofPoint(frame.x + frame.width + 50, frame.y + 1, 0));
    EXPECT_TRUE(heard.log.empty());
    EXPECT_FALSE(banner->isOpened());
}

TEST_F(FeaturedImageWidget, APictureThatCannotLoadMarksTheBannerAndTriesAgain) {
    FeaturedManager& featured = world.app->getFeaturedManager();
    // This adds a banner whose picture file does not exist. After the pause the load fails, and
    // the widget stays in the load state instead of sliding in.
    featured.parseBanners("<Banners><banner id=\"gone\" image=\"bkg/nowhere.png\"/></Banners>", false);
    step(2001);
    step(16);
    EXPECT_EQ(banner->getState(), FeaturedImage::kLoad);
    FeaturedBanner record;
    ASSERT_TRUE(featured.findBanner("gone", record));
    EXPECT_TRUE(record.imageMissing);
    // With the failed banner marked, nextBanner gives an empty id.
    EXPECT_EQ(featured.nextBanner().id, "");
}

TEST(FeaturedImageEasing, SwingsAndPulses) {
    EXPECT_FLOAT_EQ(FeaturedImage::showEasing(0.0f), 0.0f);
    // showEasing rises to 0.5 at 0.025 and reaches 1 at 0.1. After that, a runs as (t - 0.1) /
    // 0.9, so t = 0.1 + 0.9/8 gives a = 1/8, the 1.0875 peak.
    EXPECT_NEAR(FeaturedImage::showEasing(0.025f), 0.5f, 1e-6);
    EXPECT_NEAR(FeaturedImage::showEasing(0.1f), 1.0f, 1e-6);
    // At a = 1/8 the first swing is at its widest: 1 + (1 - a) x 0.1.
    EXPECT_NEAR(FeaturedImage::showEasing(0.1f + 0.9f / 8), 1.0f + (7.0f / 8) * 0.1f, 1e-5);
    EXPECT_NEAR(FeaturedImage::showEasing(1.0f), 1.0f, 1e-5);
    // pulseEasing swings to +1 at an eighth and to -1 at three eighths, and settles at 0 at the
    // end.
    EXPECT_NEAR(FeaturedImage::pulseEasing(0.125f), 1.0f, 1e-6);
    EXPECT_NEAR(FeaturedImage::pulseEasing(0.375f), -1.0f, 1e-6);
    EXPECT_NEAR(FeaturedImage::pulseEasing(1.0f), 0.0f, 1e-5);
}

}  // namespace
