// The splash screen frame by frame on given elapsed times: the picture list,
// when loading starts, and when the splash gets out of the way (loading
// ended, no queued step left, the timeout passed since the last picture).
// Loading itself is a switch the test flips. And the splash's factory key.

#include "platform/win/WinSplash.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Application.h"
#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "platform/win/PlatformCreators.h"
#include "ui/FactoryKeys.h"
#include "ui/YImage.h"

namespace {

// Replaces the loader with a counter and a flag: starts counts how often loading was begun, and
// clearing running is how a test makes loading end.
class ScriptedSplash : public WinSplash {
public:
    int starts = 0;
    bool running = false;

protected:
    void startLoading() override {
        ++starts;
        running = true;
    }
    bool loadingRunning() const override { return running; }
};

// The application is installed with /res as its resource folder, so the splash reads its list from
// /res/data/splash.xml in the files map of the installed scriptable device; TearDown removes the
// application again.
class SplashTest : public testing::Test {
protected:
    void SetUp() override {
        app.setResourceFolder("/res");
        app.setDataFolder("/save");
        setApplication(&app);
    }
    void TearDown() override { setApplication(nullptr); }

    // A null seconds leaves the timeout attribute out, which gives the default.
    void withTimeout(ScriptedSplash& splash, const char* seconds) {
        TiXmlElement element("Layout");
        if (seconds) element.SetAttribute("timeout", seconds);
        splash.loadFromXml("", &element);
    }
    // Each call is one frame with the given elapsed milliseconds.
    void frame(ScriptedSplash& splash, double ms) { splash.update(ms); }

    ScriptableDevice::Install device;
    Application app;
};

}  // namespace

// Only Splash elements with a non-empty path count, in document order; time is read in seconds and
// kept in milliseconds, and a missing or non-numeric time gives 1000.
TEST(WinSplashList, ReadsPathsAndTimesInOrderAndSkipsEntriesWithoutAPath) {
    const auto list = WinSplash::readSplashList(
        "<Splashes><Splash path=\"a.png\" time=\"2.5\"/><Splash time=\"3\"/><Splash path=\"\"/>"
        "<Other path=\"x.png\"/><Splash path=\"b.png\"/><Splash path=\"c.png\" time=\"soon\"/></Splashes>");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (std::pair<std::string, double>("a.png", 2500.0)));
    EXPECT_EQ(list[1], (std::pair<std::string, double>("b.png", 1000.0)));
    EXPECT_EQ(list[2].first, "c.png");
    EXPECT_EQ(list[2].second, 1000.0);
    // Empty or malformed text gives an empty list rather than an error.
    for (const char* broken : {"", "<Splashes><Splash path=\"a.png\"", "not xml at all"})
        EXPECT_TRUE(WinSplash::readSplashList(broken).empty()) << broken;
}

TEST_F(SplashTest, WithoutPicturesLoadingStartsOnTheFirstFrame) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
    };
    const Case cases[] = {
        {"missing file", nullptr},
        {"empty list", "<Splashes/>"},
        {"no entry with a path", "<Splashes><Splash time=\"2\"/></Splashes>"},
        {"broken file", "<Splashes><Splash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device outlives the loop, so the file is erased first and each case starts without
        // one.
        device->files.erase("/res/data/splash.xml");
        if (c.file) device->files["/res/data/splash.xml"] = c.file;
        ScriptedSplash splash;
        splash.enter();
        // With nothing to show, enter goes straight to kStartLoader, the first frame starts
        // loading, and later frames never start it again.
        EXPECT_EQ(splash.state(), WinSplash::kStartLoader);
        frame(splash, 16);
        EXPECT_EQ(splash.state(), WinSplash::kLoading);
        EXPECT_EQ(splash.starts, 1);
        frame(splash, 16);
        EXPECT_EQ(splash.starts, 1);
    }
}

TEST_F(SplashTest, PicturesRunForTheirTimeOneAfterAnotherBeforeLoadingStarts) {
    device->files["/res/data/splash.xml"] =
        "<Splashes><Splash path=\"splash/one.png\" time=\"0.5\"/><Splash path=\"splash/two.png\"/></Splashes>";
    ScriptedSplash splash;
    splash.enter();
    ASSERT_EQ(splash.imageCount(), 2u);
    Widget* root = splash.findChild("root", false);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 2u);
    auto shown = [&] {
        std::vector<bool> visible;
        for (Widget* image : root->getChildren()) visible.push_back(image->isVisible());
        return visible;
    };
    EXPECT_EQ(static_cast<YImage*>(root->getChildren()[0])->getImagePath(), "splash/one.png");
    EXPECT_EQ(splash.state(), WinSplash::kShowingImages);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));

    // The first picture's 0.5 seconds end exactly when 499 plus 1 milliseconds have passed, and
    // the switch resets the elapsed time to zero so no remainder carries into the next picture.
    frame(splash, 499);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    frame(splash, 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    EXPECT_EQ(splash.elapsedMs(), 0.0);
    frame(splash, 999);  // "time" missing: one second
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    frame(splash, 1);
    // After the last picture every image is hidden but loading has not started: one frame passes
    // in kStartLoader and the next one enters kLoading.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
    EXPECT_EQ(splash.starts, 0);
    frame(splash, 16);
    EXPECT_EQ(splash.state(), WinSplash::kStartLoader);
    frame(splash, 16);
    EXPECT_EQ(splash.state(), WinSplash::kLoading);
    EXPECT_EQ(splash.starts, 1);
}

TEST_F(SplashTest, LoadingThatEndsEarlyWaitsForTheTimeoutSinceTheLastPicture) {
    ScriptedSplash splash;
    withTimeout(splash, "2");
    EXPECT_EQ(splash.timeoutMs(), 2000.0);
    splash.enter();
    frame(splash, 100);  // loading starts; the time counts from the first frame
    splash.running = false;
    frame(splash, 400);
    EXPECT_EQ(splash.state(), WinSplash::kLoaded);
    // With no picture shown, the 2000 ms count from the first frame: 100 plus 400 plus 1499 is
    // 1999 and the splash stays, one more millisecond makes 2000 and it hides.
    frame(splash, 1499);
    EXPECT_TRUE(splash.isVisible());
    frame(splash, 1);
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashTest, TheDefaultTimeoutIsFiveSeconds) {
    ScriptedSplash splash;
    withTimeout(splash, nullptr);
    EXPECT_EQ(splash.timeoutMs(), 5000.0);
}

// With immediate off, the added step is queued instead of run; even with a zero timeout and five
// seconds of frames the splash stays until runPending has run the queue, and the next frame hides
// it.
TEST_F(SplashTest, StepsQueuedWhenTheLoaderEndsKeepTheSplashUntilTheMainThreadRanThem) {
    ScriptedSplash splash;
    withTimeout(splash, "0");
    splash.enter();
    frame(splash, 16);
    app.immediate = false;
    app.addStep(&Application::cancelLocalNotificationsStep);
    splash.running = false;
    for (int i = 0; i < 5; ++i) frame(splash, 1000);
    EXPECT_EQ(splash.state(), WinSplash::kLoaded);
    EXPECT_TRUE(splash.isVisible());
    app.runPending(0);
    frame(splash, 16);
    EXPECT_FALSE(splash.isVisible());
}

// A root widget added before enter is used as it is: no pictures are made under it and loading
// starts on the first frame.
TEST_F(SplashTest, ALayoutWithItsOwnRootShowsNoPicturesAndLoadsAtOnce) {
    device->files["/res/data/splash.xml"] = "<Splashes><Splash path=\"splash/one.png\"/></Splashes>";
    ScriptedSplash splash;
    auto* root = new Widget("root");
    root->setOwned(true);
    splash.addChild(root);
    splash.enter();
    EXPECT_EQ(splash.imageCount(), 0u);
    EXPECT_TRUE(root->getChildren().empty());
    frame(splash, 16);
    EXPECT_EQ(splash.starts, 1);
}

// The platform's one factory key: entered by the start-up routine once the
// platform has added its offers.
TEST(WinSplashKey, TheStartUpRoutineEntersItOnceThePlatformOffersIt) {
    // The platform's offers go in before registerStaticClasses, and the object made for the key is
    // exactly a WinSplash, not a subclass.
    addFactoryOffers(&offerPlatformCreators);
    registerStaticClasses();
    std::unique_ptr<im::FactoryObject> made(FactoryRegistry::create<im::FactoryObject>("WinSplash"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), typeid(WinSplash));
}
