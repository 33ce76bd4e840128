// Frame-animated images over the shipped sparkle and blink frames, decoded
// by the real image cache and drawn through the recording backend: duration
// texts, the attributes, the advance with its carried remainder, loops and
// stops, frames of 0 ms, leaving and re-entering, background queueing, a
// frame whose picture is missing, and the random pauses of the periodic kind.

#include "ui/AnimatedImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <string>

#include "kit/ScopedRecordingBackend.h"
#include "media/ImageLoaderThread.h"
#include "media/ScalingImage.h"
#include "ui/DrawnQuads.h"
#include "ui/LayoutEnvironment.h"
#include "ui/PeriodicAnimatedImage.h"
#include "utils/Random15.h"

namespace {

// Four frames of 100 ms unless a case says otherwise.
const char kFourSparkles[] =
    "<Animation duration='0.1'><Frame image='sparkle_0.png'/><Frame image='sparkle_1.png'/>"
    "<Frame image='sparkle_2.png'/><Frame image='sparkle_3.png'/></Animation>";

class AnimatedImageTest : public testing::Test {
protected:
    // An image of the layout element, as if read from "fx/screen.xml", a
    // child of the test's screen.
    template <class T = AnimatedImage>
    T* make(const std::string& xml) {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto* image = new T();
        image->loadFromXml("fx/screen.xml", doc.RootElement());
        image->setOwned(true);
        screen.addChild(image);
        return image;
    }
    int references(const std::string& path) {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    }
    void step(double ms) { screen.update(ms); }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{PK_DATA_DIR, "1024x768"};
    Widget screen;
};

TEST(ParseDuration, ReadsSecondsOrMillisecondsAndFallsBackTo100) {
    struct Case {
        const char* text;
        double ms;
    } cases[] = {
        {"0.5", 500.0}, {"0.5s", 500.0}, {"500ms", 500.0}, {"2", 2000.0}, {" 1.5s", 1500.0},
        // Refused: another unit, blanks before the unit, no number, no text.
        {"500xx", 100.0}, {"500 ms", 100.0}, {"0.5sec", 100.0}, {"ms", 100.0}, {"", 100.0}, {nullptr, 100.0},
        // Read as written; the image holds such frames to at least 1 ms.
        {"0", 0.0}, {"-1", -1000.0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDuration(c.text), c.ms) << (c.text ? c.text : "(none)");
    // Single precision before the scaling.
    EXPECT_EQ(parseDuration("0.1"), static_cast<double>(0.1f * 1000.0f));
}

TEST_F(AnimatedImageTest, ReadsDurationsFpsLoopStoppedAndFrames) {
    const double endless = std::numeric_limits<double>::infinity();
    struct Case {
        const char* xml;
        std::vector<double> durations;
        bool loop, playing;
    } cases[] = {
        {"<Animation><Frame image='a.png'/></Animation>", {100.0}, true, true},
        // fps wins over "duration"; a frame's own duration stays.
        {"<Animation fps='10' duration='2'><Frame image='a.png'/><Frame image='b.png' duration='40ms'/></Animation>",
         {100.0, 40.0}, true, true},
        {"<Animation duration='0.25' loop='0' stopped='1'><Frame image='a.png'/><Frame/></Animation>",
         {250.0}, false, false},
        {"<Animation loop='2' stopped='0'><Frame image='a.png' duration='oops'/></Animation>", {100.0}, true, true},
        // A frame of 0 ms or less would never end: 1 ms. An fps of 0 holds.
        {"<Animation duration='0'><Frame image='a.png'/><Frame image='b.png' duration='-2'/></Animation>",
         {1.0, 1.0}, true, true},
        {"<Animation fps='-5'><Frame image='a.png'/></Animation>", {1.0}, true, true},
        {"<Animation fps='0'><Frame image='a.png'/></Animation>", {endless}, true, true},
    };
    for (const Case& c : cases) {
        AnimatedImage* image = make(c.xml);
        std::vector<double> durations;
        for (const AnimatedImage::Frame& f : image->getFrames()) durations.push_back(f.duration);
        EXPECT_EQ(durations, c.durations) << c.xml;
        EXPECT_EQ(image->loop, c.loop) << c.xml;
        EXPECT_EQ(image->playing, c.playing) << c.xml;
    }
    // Paths resolve against the layout's folder; "/" is the image folder's root.
    AnimatedImage* image = make("<Animation><Frame image='a.png'/><Frame image='/b/c.png'/></Animation>");
    EXPECT_EQ(image->getFrames()[0].path, "fx/a.png");
    EXPECT_EQ(image->getFrames()[1].path, "b/c.png");
}

TEST_F(AnimatedImageTest, AdvancesByTheElapsedTimeAndCarriesTheRest) {
    AnimatedImage* image = make(kFourSparkles);
    screen.enter();
    ASSERT_EQ(image->getLoadedFrames().size(), 4u);
    for (const AnimatedImage::LoadedFrame& f : image->getLoadedFrames()) ASSERT_NE(f.picture, nullptr);
    EXPECT_EQ(image->getCurrentFrame(), 0);
    EXPECT_EQ(image->getTexture(), image->getLoadedFrames()[0].picture);
    // The picture's size, 64x64, for an image without one.
    EXPECT_EQ(image->getFrame().width, 64.0f);

    struct Step {
        double ms;
        int frame;
        double frameTime;
    } steps[] = {
        {100.0, 0, 100.0},  // a frame ends only once its time is passed
        {250.0, 3, 50.0},   // 350 ms: three frames on, 50 ms kept
        {60.0, 0, 10.0},    // past the last, the first again
        {990.0, 1, 100.0},  // nine frames on, and frame 1 has had exactly its time
    };
    for (const Step& s : steps) {
        step(s.ms);
        EXPECT_EQ(image->getCurrentFrame(), s.frame) << "after " << s.ms;
        EXPECT_DOUBLE_EQ(image->getFrameTime(), s.frameTime) << "after " << s.ms;
        EXPECT_EQ(image->getTexture(), image->getLoadedFrames()[static_cast<size_t>(s.frame)].picture);
    }
    // The frame drawn is the frame shown: texture 2 is the second picture acquired.
    EXPECT_EQ(quadsDrawnBy(*image, *backend), std::vector<std::string>{quad(2, 0, 0, 64, 64, 0, 0, 1, 1)});
}

TEST_F(AnimatedImageTest, WithoutLoopItStopsOnItsLastFrameAndStoppedShowsTheFirst) {
    AnimatedImage* once = make("<Animation loop='0' duration='0.1'><Frame image='sparkle_0.png'/>"
                               "<Frame image='sparkle_1.png'/><Frame image='sparkle_2.png'/></Animation>");
    AnimatedImage* still = make(std::string(kFourSparkles).insert(10, " stopped='1'"));
    screen.enter();
    step(250.0);
    EXPECT_EQ(once->getCurrentFrame(), 2);
    EXPECT_TRUE(once->playing);
    step(5000.0);
    EXPECT_EQ(once->getCurrentFrame(), 2);
    EXPECT_FALSE(once->playing);
    EXPECT_EQ(once->getTexture(), once->getLoadedFrames()[2].picture);
    EXPECT_EQ(still->getCurrentFrame(), 0);
    EXPECT_EQ(still->getFrameTime(), 0.0);

    // Code starts them again.
    once->restart();
    still->playing = true;
    EXPECT_EQ(once->getCurrentFrame(), 0);
    step(150.0);
    EXPECT_EQ(once->getCurrentFrame(), 1);
    EXPECT_EQ(still->getCurrentFrame(), 1);
}

TEST_F(AnimatedImageTest, FramesOfZeroMillisecondsEndAndAnFpsOfZeroHolds) {
    AnimatedImage* fast = make("<Animation duration='0'><Frame image='sparkle_0.png'/>"
                               "<Frame image='sparkle_1.png'/><Frame image='sparkle_2.png'/></Animation>");
    AnimatedImage* held = make("<Animation fps='0'><Frame image='sparkle_0.png'/><Frame image='sparkle_1.png'/></Animation>");
    AnimatedImage* backwards = make("<Animation fps='-30' loop='0'><Frame image='sparkle_0.png'/>"
                                    "<Frame image='sparkle_1.png'/></Animation>");
    screen.enter();
    // 10 ms over frames of 1 ms: nine frames on (the tenth has had exactly
    // its time), round three frames.
    step(10.0);
    EXPECT_EQ(fast->getCurrentFrame(), 9 % 3);
    EXPECT_EQ(fast->getFrameTime(), 1.0);
    step(60000.0);
    EXPECT_EQ(held->getCurrentFrame(), 0);
    EXPECT_TRUE(held->playing);
    EXPECT_EQ(backwards->getCurrentFrame(), 1);
    EXPECT_FALSE(backwards->playing);
}

TEST_F(AnimatedImageTest, ReenteringShowsTheFirstFrameWithNoTimeSpent) {
    AnimatedImage* looping = make(kFourSparkles);
    AnimatedImage* once = make("<Animation loop='0' duration='0.1'><Frame image='sparkle_4.png'/>"
                               "<Frame image='sparkle_5.png'/></Animation>");
    screen.enter();
    step(230.0);
    EXPECT_EQ(looping->getCurrentFrame(), 2);
    EXPECT_FALSE(once->playing);
    EXPECT_EQ(references("fx/sparkle_2.png"), 1);

    screen.leave();
    EXPECT_EQ(looping->getTexture(), nullptr);
    EXPECT_TRUE(looping->getLoadedFrames().empty());
    for (const char* path : {"fx/sparkle_0.png", "fx/sparkle_3.png", "fx/sparkle_4.png", "fx/sparkle_5.png"})
        EXPECT_EQ(references(path), 0) << path;

    screen.enter();
    for (AnimatedImage* image : {looping, once}) {
        EXPECT_EQ(image->getCurrentFrame(), 0);
        EXPECT_EQ(image->getFrameTime(), 0.0);
        EXPECT_EQ(image->getTexture(), image->getLoadedFrames()[0].picture);
    }
    step(120.0);
    EXPECT_EQ(looping->getCurrentFrame(), 1) << "a loop plays on";
    EXPECT_EQ(once->getCurrentFrame(), 0) << "an ended play stays ended";
    EXPECT_FALSE(once->playing);
}

TEST_F(AnimatedImageTest, PreloadingQueuesTheFramesAndEnterAcquiresThem) {
    AnimatedImage* image = make(kFourSparkles);
    PreloadQueue queue;
    image->preload(queue, true);
    EXPECT_TRUE(image->getLoadedFrames().empty());
    EXPECT_EQ(references("fx/sparkle_0.png"), 0) << "queued, not acquired";
    // Leaving a screen that was only preloaded releases nothing.
    image->leave();
    EXPECT_EQ(references("fx/sparkle_0.png"), 0);
    image->preload(queue, true);
    image->enter();
    EXPECT_EQ(image->getLoadedFrames().size(), 4u);
    EXPECT_EQ(references("fx/sparkle_3.png"), 1);
    image->leave();
    EXPECT_EQ(references("fx/sparkle_3.png"), 0);
}

TEST_F(AnimatedImageTest, AFrameWithoutPictureDrawsNothingAndFramesLessImagesKeepTheirOwn) {
    AnimatedImage* image = make("<Animation width='64' height='64' duration='0.1'><Frame image='sparkle_0.png'/>"
                                "<Frame image='missing.png'/><Frame image='sparkle_1.png'/></Animation>");
    AnimatedImage* plain = make("<Animation image='sparkle_5.png'/>");
    screen.enter();
    ASSERT_EQ(image->getLoadedFrames().size(), 3u);
    EXPECT_EQ(image->getLoadedFrames()[1].picture, nullptr);
    EXPECT_EQ(quadsDrawnBy(*image, *backend).size(), 1u);
    step(150.0);
    EXPECT_EQ(image->getCurrentFrame(), 1);
    EXPECT_TRUE(quadsDrawnBy(*image, *backend).empty());
    step(100.0);
    EXPECT_EQ(quadsDrawnBy(*image, *backend).size(), 1u);
    EXPECT_EQ(plain->getTexture(), environment.images().acquireImage("fx/sparkle_5.png"));
    environment.images().releaseImage("fx/sparkle_5.png");
    EXPECT_EQ(quadsDrawnBy(*plain, *backend).size(), 1u);
}

TEST_F(AnimatedImageTest, SetFrameShowsAnExistingFrameOnlyAndLeavesTheClock) {
    AnimatedImage* image = make(kFourSparkles);
    screen.enter();
    step(30.0);
    for (int index : {2, 4, -1, 99}) image->setFrame(index);
    EXPECT_EQ(image->getCurrentFrame(), 2);
    EXPECT_EQ(image->getFrameTime(), 30.0);
    EXPECT_EQ(image->getTexture(), image->getLoadedFrames()[2].picture);
    // The widget's own setFrame is still there.
    image->setFrame(ofRectangle(1, 2, 30, 40));
    EXPECT_EQ(image->getFrame(), ofRectangle(1, 2, 30, 40));
}

TEST_F(AnimatedImageTest, APeriodicImagePausesWithinItsRangeBetweenPlays) {
    struct Case {
        const char* period;
        double low, high;
    } cases[] = {{"3,1", 2000.0, 4000.0}, {"3", 0.0, 6000.0}};
    for (const Case& c : cases) {
        srand15(7);
        auto* image = make<PeriodicAnimatedImage>(std::string("<PeriodicAnimation period='") + c.period +
                                                  "' duration='0.1'><Frame image='blink_0.png'/>"
                                                  "<Frame image='blink_1.png'/><Frame image='blink_2.png'/></PeriodicAnimation>");
        EXPECT_FALSE(image->loop);
        image->enter();
        EXPECT_FALSE(image->playing);
        EXPECT_EQ(image->getCurrentFrame(), 0);
        // Pauses measured on a 10 ms clock: from the end of one play (or the
        // enter) to the start of the next.
        double idle = 0.0, lowest = 1e9, highest = -1.0;
        int plays = 0;
        bool wasPlaying = false;
        const double firstCountdown = image->getCountdown();
        while (plays < 40) {
            double ms = 10.0;
            image->update(ms);
            if (image->playing && !wasPlaying) {
                lowest = std::min(lowest, idle);
                highest = std::max(highest, idle);
                ++plays;
                EXPECT_EQ(image->getCurrentFrame(), 0) << "each play starts at the first frame";
            }
            if (!image->playing) idle += 10.0;
            if (image->playing) idle = 0.0;
            if (!image->playing && wasPlaying) {
                EXPECT_EQ(image->getCurrentFrame(), 2) << "it waits on the last";
            }
            wasPlaying = image->playing;
        }
        EXPECT_GE(firstCountdown, c.low) << c.period;
        EXPECT_LT(firstCountdown, c.high) << c.period;
        EXPECT_GE(lowest, c.low - 10.0) << c.period;
        EXPECT_LE(highest, c.high + 20.0) << c.period;
        // Forty draws spread over most of the range.
        EXPECT_GT(highest - lowest, (c.high - c.low) * 0.6) << c.period;
        image->leave();
    }
}

}  // namespace
