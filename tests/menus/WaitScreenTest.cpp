// The wait screens over a plain screen of the widget tree's test services, a
// 1366x768 window and the shipped pictures: the backdrop covers the window
// with its letterbox bars at alpha 0.7 and the picture sits in the middle of
// the design, both at z 10000 above everything of the screen; touches reach
// the backdrop only; hide gives the pictures back, takes both off and
// deletes the wait screen; a wait screen replaced without hide, or outliving
// its screen, leaves nothing behind; the skippable kinds are left out where
// the device shows its own indicator, the purchase one never.

#include "menus/WaitScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "menus/BuyInAppWaitScreen.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LayoutManager.h"
#include "ui/YButton.h"

namespace {

// Records each clicked button's name, so a test can tell whether a touch reached the play button
// under a wait screen.
class Clicks : public YButtonDelegate {
public:
    void buttonClicked(YButton* button) override { clicked.push_back(button->getName()); }
    std::vector<std::string> clicked;
};

class WaitScreenTest : public testing::Test {
protected:
    // Setting the window size first makes the scaler letterbox the 1024x768 design. Switching to
    // "Plain" makes it the current screen that showWaitScreen attaches to. The play button spans
    // 412..612 by 330..394 at z 100, so the wait widgets at z 10000 lie above it.
    void SetUp() override {
        ScreenScaler::instance().setWindowSize(1366, 768);
        host().loadLayouts();
        host().layouts->registerLayout("Layout", "Plain", "");
        host().switcher.switchNow("Plain");
        screen = host().layouts->getLayout("Plain");
        ASSERT_NE(screen, nullptr);
        screen->setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        play = new YButton("play");
        play->setOwned(true);
        play->setFrame(ofRectangle(412.0f, 330.0f, 200.0f, 64.0f));
        play->setDelegate(&clicks);
        screen->addChild(play, 100, true);
    }
    void TearDown() override {
        // Deletes the wait screen first, so its widgets and pictures are gone before the screen
        // leaves and its layout is released. The null check covers the test that has already
        // released "Plain" itself.
        currentWaitScreen.reset();
        if (screen) {
            screen->leave();
            host().layouts->releaseLayout("Plain");
            host().switcher.reset();
        }
    }

    TreeServices& host() { return environment.services; }
    // Reads the image manager's reference count for the picture's first path. A picture that is
    // not cached counts as 0, so 0 after a hide means the picture was fully released.
    int references(const std::string& picture) {
        ImageManager& images = environment.images();
        auto status = images.entryStatus(ImageManager::cacheKey(images.imagePath(picture, 0)));
        return status ? status->references : 0;
    }
    // A down and an up at the same point make one full click on whatever captures the touch.
    void tap(float x, float y) {
        screen->touchDown(ofPoint(x, y));
        screen->touchUp(ofPoint(x, y));
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{PK_DATA_DIR, "1024x768"};
    Layout* screen = nullptr;
    YButton* play = nullptr;
    Clicks clicks;
};

}  // namespace

TEST_F(WaitScreenTest, CoversTheWholeWindowAboveTheScreenWithThePictureInTheMiddleOfTheDesign) {
    WaitScreen* wait = showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
    ASSERT_EQ(wait, currentWaitScreen.get());

    YButton& backdrop = wait->backdrop();
    YImage& spinner = wait->spinner();
    EXPECT_EQ(backdrop.getParent(), screen);
    EXPECT_EQ(spinner.getParent(), screen);
    EXPECT_EQ(backdrop.getZ(), 10000);
    EXPECT_EQ(spinner.getZ(), 10000);
    // 1366x768 letterboxes the 1024x768 design with 171-unit bars.
    EXPECT_EQ(backdrop.getFrame(), ofRectangle(-171.0f, 0.0f, 1366.0f, 768.0f));
    EXPECT_NEAR(backdrop.getAlpha(), 0.7f, 1.0f / 255.0f);
    ASSERT_NE(backdrop.getTexture(), nullptr) << WaitScreen::kBackdropPicture;
    ASSERT_NE(spinner.getTexture(), nullptr) << WaitScreen::kSpinnerPicture;
    const ofRectangle middle = spinner.getFrame();
    EXPECT_GT(middle.width, 0.0f);
    // The picture is centred on the design's middle (1024/2, 768/2), not on the 1366-wide window.
    EXPECT_FLOAT_EQ(middle.x + middle.width * 0.5f, 512.0f);
    EXPECT_FLOAT_EQ(middle.y + middle.height * 0.5f, 384.0f);
    // Last of the screen's children, the picture over the backdrop.
    const std::vector<Widget*>& children = screen->getChildren();
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[children.size() - 2], &backdrop);
    EXPECT_EQ(children.back(), &spinner);
    EXPECT_EQ(references(WaitScreen::kBackdropPicture), 1);
    EXPECT_EQ(references(WaitScreen::kSpinnerPicture), 1);
}

TEST_F(WaitScreenTest, TouchesReachTheBackdropOnly) {
    // (512, 362) is the play button's centre: 412 + 200/2 and 330 + 64/2.
    tap(512.0f, 362.0f);
    ASSERT_EQ(clicks.clicked, std::vector<std::string>{"play"}) << "the button works without a wait screen";

    WaitScreen* wait = showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
    // The button's centre, a point just inside its top-left corner and the design's bottom-left
    // corner are all captured by the backdrop.
    for (const ofPoint& point : {ofPoint(512.0f, 362.0f), ofPoint(412.5f, 330.5f), ofPoint(1.0f, 767.0f)}) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        screen->touchDown(point);
        EXPECT_EQ(screen->getCapturedChild(), &wait->backdrop());
        screen->touchUp(point);
    }
    // Only the click made before the wait screen was shown.
    EXPECT_EQ(clicks.clicked.size(), 1u);

    hideWaitScreen();
    tap(512.0f, 362.0f);
    EXPECT_EQ(clicks.clicked.size(), 2u) << "the screen takes touches again once the wait is over";
}

TEST_F(WaitScreenTest, HideGivesThePicturesBackTakesBothOffAndDeletesTheWaitScreen) {
    WaitScreen* wait = showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
    const size_t before = screen->getChildren().size();
    wait->hide();
    EXPECT_EQ(currentWaitScreen, nullptr);
    // Both the backdrop and the picture are removed from the screen.
    EXPECT_EQ(screen->getChildren().size(), before - 2);
    EXPECT_EQ(references(WaitScreen::kBackdropPicture), 0);
    EXPECT_EQ(references(WaitScreen::kSpinnerPicture), 0);

    // The screen runs on as before.
    double elapsed = 16.0;
    // After the wait screen is deleted, updating the screen still works and play is its topmost
    // child again. A later hideWaitScreen with no wait screen held changes nothing.
    screen->update(elapsed);
    EXPECT_EQ(screen->getChildren().back(), play);
    hideWaitScreen();
    EXPECT_EQ(currentWaitScreen, nullptr);
}

TEST_F(WaitScreenTest, AReplacedWaitScreenLeavesNothingOnTheScreen) {
    showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
    WaitScreen* second = showWaitScreen(std::make_unique<ChangeLangWaitScreen>());
    // The first went with its two widgets and its two pictures.
    EXPECT_EQ(screen->getChildren().size(), 3u);
    // The first wait screen's release and the second's acquire leave exactly one reference.
    EXPECT_EQ(references(WaitScreen::kBackdropPicture), 1);
    EXPECT_EQ(second->backdrop().getParent(), screen);
    currentWaitScreen.reset();
    // Only play is left.
    EXPECT_EQ(screen->getChildren().size(), 1u);
    EXPECT_EQ(references(WaitScreen::kBackdropPicture), 0);
    EXPECT_EQ(references(WaitScreen::kSpinnerPicture), 0);
}

TEST_F(WaitScreenTest, AWaitScreenOutlivingItsScreenIsDeletedSafely) {
    auto orphan = std::make_unique<Layout>();
    orphan->setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
    WaitScreen* wait = showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
    // Moves both widgets to a separate layout that is destroyed while the wait screen still
    // exists. The widgets must end up parentless, so that the later reset does not reach the freed
    // layout.
    wait->backdrop().detachFromParent();
    wait->spinner().detachFromParent();
    orphan->addChild(&wait->backdrop(), WaitScreen::kZ, true);
    orphan->addChild(&wait->spinner(), WaitScreen::kZ, true);
    orphan.reset();
    EXPECT_EQ(wait->backdrop().getParent(), nullptr);
    currentWaitScreen.reset();
}

TEST_F(WaitScreenTest, OnlyThePurchaseWaitScreenShowsWhereTheDeviceHasItsOwnIndicator) {
    // With this device flag set, the language and cloud kinds add nothing, while the purchase kind
    // still adds its two widgets.
    environment.device().flags["hasNativeWaitIndicator"] = true;
    const size_t bare = screen->getChildren().size();
    struct Case {
        const char* kind;
        std::unique_ptr<WaitScreen> (*make)();
        bool shows;
    };
    const Case cases[] = {
        {"language", [] { return std::unique_ptr<WaitScreen>(new ChangeLangWaitScreen()); }, false},
        {"cloud", [] { return std::unique_ptr<WaitScreen>(new CloudSaveWaitScreen()); }, false},
        {"purchase", [] { return std::unique_ptr<WaitScreen>(new BuyInAppWaitScreen()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        WaitScreen* wait = showWaitScreen(c.make());
        // A shown wait screen adds two children, a skipped one adds none.
        EXPECT_EQ(screen->getChildren().size(), bare + (c.shows ? 2 : 0));
        wait->hide();
        // A skipped hide leaves the wait screen held; the caller's helper
        // ends it all the same.
        EXPECT_EQ(currentWaitScreen != nullptr, !c.shows);
        hideWaitScreen();
        EXPECT_EQ(currentWaitScreen, nullptr);
        EXPECT_EQ(screen->getChildren().size(), bare);
    }
}

TEST_F(WaitScreenTest, TheCloudWaitScreenShowsItsOwnAlpha) {
    auto cloud = std::make_unique<CloudSaveWaitScreen>();
    // 0.7 is the default. The value set before showing is the one the backdrop takes.
    EXPECT_FLOAT_EQ(cloud->alpha, 0.7f);
    cloud->alpha = 0.4f;
    WaitScreen* wait = showWaitScreen(std::move(cloud));
    EXPECT_NEAR(wait->backdrop().getAlpha(), 0.4f, 1.0f / 255.0f);
}

TEST_F(WaitScreenTest, WithoutACurrentScreenNothingIsAdded) {
    // Leaving and releasing "Plain" and resetting the switcher leaves no current screen. Setting
    // screen to null makes TearDown skip that cleanup.
    screen->leave();
    host().layouts->releaseLayout("Plain");
    host().switcher.reset();
    screen = nullptr;
    WaitScreen* wait = showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
    EXPECT_EQ(wait->backdrop().getParent(), nullptr);
    // Nothing was added, so no picture was acquired.
    EXPECT_EQ(references(WaitScreen::kBackdropPicture), 0);
    hideWaitScreen();
    EXPECT_EQ(currentWaitScreen, nullptr);
    // Showing a null wait screen returns null.
    EXPECT_EQ(showWaitScreen(nullptr), nullptr);
}
