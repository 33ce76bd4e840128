// The progress widgets read from a layout fixture and drawn through the
// recording backend: the cropped bar and background in each direction, the
// glow on the bar's end, values from events, the radial fan counted in
// triangles and batches, the splash bar's sliding child and its hand-over
// from a loader thread, and the filled rectangle.

#include "ui/ProgressBarWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "kit/ScopedRecordingBackend.h"
#include "ui/DrawnQuads.h"
#include "ui/LayoutEnvironment.h"
#include "ui/RadialProgressBarWidget.h"
#include "ui/RectWidget.h"
#include "ui/SplashProgressBarWidget.h"
#include "utils/json/JsonDocument.h"

namespace {

// Root of the layout fixtures, read at the "full" resolution.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

class ProgressWidgetsTest : public testing::Test {
protected:
    void SetUp() override {
        screen.loadFromFile("progress.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
    }

    template <class T>
    T& widget(const std::string& name) {
        // Searches the whole tree and throws when the name is missing or the widget is of another
        // class, which lets the factory test check classes with EXPECT_NO_THROW.
        T* found = dynamic_cast<T*>(screen.findChild(name, true));
        if (!found) throw std::runtime_error("no widget " + name);
        return *found;
    }
    void send(const std::string& name, const std::string& json) {
        JsonDocument document(json);
        // Parses the text into a document and posts it as a JSON event parameter under the given
        // event name.
        sendEventByName(name, nullptr, EventParameter::fromJson(document));
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Widget screen;
};

TEST_F(ProgressWidgetsTest, FactoryKeysMakeTheirClasses) {
    EXPECT_EQ(widget<ProgressBarWidget>("west").getEventName(), "test_progress_west");
    // No throw means the layout's factory key built this class.
    EXPECT_NO_THROW(widget<RadialProgressBarWidget>("radial"));
    EXPECT_NO_THROW(widget<SplashProgressBarWidget>("splash"));
    EXPECT_NO_THROW(widget<RectWidget>("rect"));
}

TEST_F(ProgressWidgetsTest, AWestBarAtAQuarterShowsTheRightQuarterOfItsPictureAndTheRestOfTheBackground) {
    screen.enter();
    ProgressBarWidget& bar = widget<ProgressBarWidget>("west");
    EXPECT_EQ(bar.getDirection(), ProgressBarWidget::kWest);
    EXPECT_EQ(bar.getValue(), 0.25);
    EXPECT_EQ(bar.getValue("needInit", ""), "0");
    // wide.png is 40x20 and texture 1: the bar found below another child.
    YImage& picture = widget<YImage>("bar");
    YImage& background = widget<YImage>("bkg");
    // A quarter of the 100-wide bar, taken from the right: frame x 75, width 25, and the rightmost
    // 10 of the 40-pixel picture.
    EXPECT_EQ(picture.getFrame(), ofRectangle(75, 0, 25, 20));
    EXPECT_EQ(picture.getTextureRegion().source, ofRectangle(30, 0, 10, 20));
    // Texture 1, a 25x20 quad at the picture's origin, u running from 0.75 to 1.
    EXPECT_EQ(quadsDrawnBy(picture, *backend), std::vector<std::string>{quad(1, 0, 0, 25, 20, 0.75f, 0, 1, 1)});
    EXPECT_EQ(background.getFrame(), ofRectangle(0, 0, 75, 20));
    EXPECT_EQ(background.getTextureRegion().source, ofRectangle(0, 0, 30, 20));
    // The background gets the other three quarters: 75 wide, source x 0 to 30, u 0 to 0.75.
    EXPECT_EQ(quadsDrawnBy(background, *backend), std::vector<std::string>{quad(1, 0, 0, 75, 20, 0, 0, 0.75f, 1)});
}

TEST_F(ProgressWidgetsTest, EachDirectionCropsFromItsOwnSide) {
    YImage image;
    image.setFrame(ofRectangle(10, 20, 100, 50));
    image.setTextureRegion(TextureRegion{nullptr, ofRectangle(4, 8, 40, 20)});
    const ImageGeometry geometry = ImageGeometry::capture(&image);
    struct Case {
        int direction;
        ofRectangle source, frame;
    };
    // A quarter of the 100x50 frame and 40x20 source: north keeps the bottom strip (y 20 + 37.5 =
    // 57.5, source y 8 + 15 = 23), south the top, east the left and west the right (x 10 + 75 =
    // 85, source 4 + 30 = 34).
    const Case cases[] = {
        {ProgressBarWidget::kNorth, ofRectangle(4, 23, 40, 5), ofRectangle(10, 57.5f, 100, 12.5f)},
        {ProgressBarWidget::kEast, ofRectangle(4, 8, 10, 20), ofRectangle(10, 20, 25, 50)},
        {ProgressBarWidget::kSouth, ofRectangle(4, 8, 40, 5), ofRectangle(10, 20, 100, 12.5f)},
        {ProgressBarWidget::kWest, ofRectangle(34, 8, 10, 20), ofRectangle(85, 20, 25, 50)},
    };
    for (const Case& c : cases) {
        applyFraction(geometry, 0.25f, c.direction);
        EXPECT_EQ(image.getTextureRegion().source, c.source) << c.direction;
        EXPECT_EQ(image.getFrame(), c.frame) << c.direction;
    }
    // Always from the captured geometry, so a full bar is the original.
    applyFraction(geometry, 1.0f, ProgressBarWidget::kNorth);
    EXPECT_EQ(image.getFrame(), ofRectangle(10, 20, 100, 50));
    // With no image captured, applying a fraction must simply return.
    applyFraction(ImageGeometry::capture(nullptr), 0.5f, ProgressBarWidget::kEast);
}

TEST_F(ProgressWidgetsTest, TheGlowSitsOnTheBarsEndShiftedByItsOffsetInGlowWidths) {
    screen.enter();
    ProgressBarWidget& bar = widget<ProgressBarWidget>("glowing");
    EXPECT_EQ(bar.getDirection(), ProgressBarWidget::kEast) << "no \"dir\" is east";
    EXPECT_EQ(widget<YImage>("fill").getFrame(), ofRectangle(0, 0, 50, 20));
    EXPECT_EQ(widget<YImage>("empty").getFrame(), ofRectangle(50, 0, 50, 20));
    // Centred on x 50, its y kept.
    EXPECT_EQ(widget<YImage>("spark").getFrame(), ofRectangle(45, -5, 10, 30));
    bar.setValue(0.8);
    // At 0.8 the end is at 80, so the spark moves to 75 with y kept.
    EXPECT_EQ(widget<YImage>("spark").getPosition(), ofPoint(75, -5, 0));
    bar.restoreGeometry();
    EXPECT_EQ(widget<YImage>("fill").getFrame(), ofRectangle(0, 0, 100, 20));
    EXPECT_EQ(widget<YImage>("empty").getFrame(), ofRectangle(0, 0, 100, 20));
    // After restoring, fill and empty span the full width and the spark's left edge is 100 - 5 =
    // 95.
    EXPECT_EQ(widget<YImage>("spark").getPosition(), ofPoint(95, -5, 0));
}

TEST_F(ProgressWidgetsTest, ItsEventSetsMaximumMinimumAndValueUntilItDisappears) {
    screen.enter();
    ProgressBarWidget& bar = widget<ProgressBarWidget>("west");
    struct Case {
        const char* json;
        double min, max, value;
    };
    // Cases run in order on the same bar, so each starts from the previous case's result.
    const Case cases[] = {
        // An integer is a number like any other.
        {"{\"val\": 1}", 0, 1, 1.0},
        {"{\"max\": 4, \"val\": 2.5}", 0, 4, 2.5},
        // Missing members keep theirs.
        {"{\"min\": 1}", 1, 4, 2.5},
        {"{}", 1, 4, 2.5},
        {"{\"val\": \"3\"}", 1, 4, 2.5},
    };
    for (const Case& c : cases) {
        send("test_progress_west", c.json);
        EXPECT_EQ(bar.getMin(), c.min) << c.json;
        EXPECT_EQ(bar.getMax(), c.max) << c.json;
        EXPECT_EQ(bar.getValue(), c.value) << c.json;
    }
    EXPECT_EQ(widget<YImage>("bar").getFrame(), ofRectangle(50, 0, 50, 20)) << "half of 1..4 from the right";
    // Another kind of parameter is ignored.
    const std::string text = "{\"val\": 4}";
    // The same JSON sent as plain text is not read.
    sendEventByName("test_progress_west", nullptr, EventParameter::fromText(text));
    EXPECT_EQ(bar.getValue(), 2.5);
    // After willDisappear the bar no longer takes its event.
    screen.willDisappear();
    send("test_progress_west", "{\"val\": 4}");
    EXPECT_EQ(bar.getValue(), 2.5);
}

TEST_F(ProgressWidgetsTest, ABarWithoutImageChildrenMovesNothing) {
    screen.enter();
    ProgressBarWidget& bar = widget<ProgressBarWidget>("plain");
    bar.setValue(0.5);
    // The child named "bar" is not an image, so setting a value leaves its frame untouched and no
    // bar image is held.
    EXPECT_EQ(screen.findChild("plain", false)->findChild("bar", false)->getFrame(), ofRectangle(0, 0, 100, 20));
    EXPECT_EQ(bar.getBar().image.get(), nullptr);
}

TEST_F(ProgressWidgetsTest, ARadialBarDrawsOneTrianglePerDegreeInBatchesOf120) {
    screen.enter();
    RadialProgressBarWidget& radial = widget<RadialProgressBarWidget>("radial");
    // Clears, draws only the radial widget's own content, and keeps its batch commands.
    auto batches = [&] {
        backend->clearCommands();
        radial.drawSelf();
        std::vector<GraphicsCommand> found;
        for (const GraphicsCommand& command : backend->commands())
            if (command.kind == GraphicsCommandKind::Batch) found.push_back(command);
        return found;
    };
    struct Case {
        double value;
        std::vector<size_t> vertices;
    };
    const Case cases[] = {
        {0.0, {}}, {0.5, {360, 180}}, {1.0, {360, 360, 360}}, {0.001, {}}, {0.0028, {3}},
    };
    for (const Case& c : cases) {
        radial.setValue(c.value);
        std::vector<size_t> sizes;
        for (const GraphicsCommand& batch : batches()) sizes.push_back(batch.vertices.size());
        EXPECT_EQ(sizes, c.vertices) << c.value;
    }

    // Half: the right half of the circle inscribed in 60x40 (centre 30,20,
    // radius 20), textured from the right half of square30.png's circle.
    radial.setValue(0.5);
    std::vector<GraphicsVertex> fan;
    for (const GraphicsCommand& batch : batches()) fan.insert(fan.end(), batch.vertices.begin(), batch.vertices.end());
    // 180 triangles of three vertices.
    ASSERT_EQ(fan.size(), 540u);
    for (const GraphicsVertex& v : fan) {
        EXPECT_GE(v.x, 30.0f - 1e-3f);
        EXPECT_GE(v.u, 0.5f - 1e-5f);
    }
    // Each triangle starts at the centre (30, 20); the first outer vertex is straight up at (30,
    // 0).
    EXPECT_NEAR(fan[0].x, 30, 1e-4);
    EXPECT_NEAR(fan[0].y, 20, 1e-4);
    EXPECT_NEAR(fan[1].x, 30, 1e-4) << "the first edge points up";
    EXPECT_NEAR(fan[1].y, 0, 1e-4);
    EXPECT_NEAR(fan[1].u, 0.5, 1e-5);
    EXPECT_NEAR(fan[1].v, 0, 1e-5);
    EXPECT_NEAR(fan[2].x, 30 + 20 * std::sin(M_PI / 180), 1e-4) << "clockwise on the screen";
    // After 180 degrees the last vertex is straight down at (30, 40).
    EXPECT_NEAR(fan[539].x, 30, 1e-3) << "the last edge points down";
    EXPECT_NEAR(fan[539].y, 40, 1e-3);

    // No valid range, nothing drawn.
    radial.setMin(1.0);
    EXPECT_TRUE(batches().empty());
}

TEST_F(ProgressWidgetsTest, TheSplashBarSlidesItsChildInAndClipsIt) {
    screen.enter();
    SplashProgressBarWidget& splash = widget<SplashProgressBarWidget>("splash");
    EXPECT_EQ(splash.getClipMode(), Widget::kClipBounds) << "whatever the layout says";
    Widget* child = splash.getProgressChild();
    ASSERT_NE(child, nullptr);
    // Entering at 0 sets no new value, so the change hook does not run and the child keeps its
    // layout position.
    EXPECT_EQ(child->getPosition(), ofPoint(0, 0, 0)) << "no hook at 0";
    send(event_application_progress_loading, "{\"val\": 0.3}");
    EXPECT_DOUBLE_EQ(splash.getValue(), 0.3f);
    // Its rightmost 30 % at the widget's left edge.
    EXPECT_NEAR(child->getPosition().x, -140, 1e-4);
    send(event_application_progress_loading, "{\"val\": 1}");
    EXPECT_EQ(child->getPosition(), ofPoint(0, 0, 0));
    send(event_application_progress_loading, "{\"min\": 0.5}");
    // Raising the minimum to 0.5 leaves a value of 1 unchanged.
    EXPECT_EQ(splash.getValue(), 1.0);
    // Entered again, it starts over.
    screen.willDisappear();
    screen.leave();
    screen.enter();
    EXPECT_EQ(splash.getValue(), 0.0);
    // Entered again, the value is back at 0 and the child fully out at -200.
    EXPECT_EQ(child->getPosition(), ofPoint(-200, 0, 0));
}

TEST_F(ProgressWidgetsTest, ProgressFromTheLoaderThreadReachesTheSplashBarThroughTheMainThreadQueue) {
    screen.enter();
    SplashProgressBarWidget& splash = widget<SplashProgressBarWidget>("splash");
    std::thread loader([] {
        for (const char* json : {"{\"val\": 0.25}", "{\"val\": 0.5}"}) {
            JsonDocument document(json);
            // Sent off the main thread, the event is queued for the main thread rather than
            // handled here.
            sendEventByName(event_application_progress_loading, nullptr, EventParameter::fromJson(document));
        }
    });
    loader.join();
    EXPECT_EQ(splash.getValue(), 0.0) << "nothing changes on the loader thread";
    // drain runs the queued tasks and returns how many ran; the last value, 0.5, wins and puts the
    // child at -100.
    EXPECT_EQ(environment.services.mainThreadQueue.drain(), 2u);
    EXPECT_EQ(splash.getValue(), 0.5);
    EXPECT_EQ(splash.getProgressChild()->getPosition(), ofPoint(-100, 0, 0));

    // A value handed over for a widget that is gone by the time the main
    // thread runs it is dropped.
    std::thread late([] {
        JsonDocument document("{\"val\": 0.75}");
        sendEventByName(event_application_progress_loading, nullptr, EventParameter::fromJson(document));
    });
    late.join();
    // The splash widget is gone before the queue runs, so the queued value has no widget to reach.
    screen.removeAllChildren();
    // The task still runs and counts, but changes nothing.
    EXPECT_EQ(environment.services.mainThreadQueue.drain(), 1u);
}

TEST_F(ProgressWidgetsTest, ARectFillsItsBoundsInItsColour) {
    RectWidget& rect = widget<RectWidget>("rect");
    backend->clearCommands();
    rect.draw();
    const std::vector<std::string> drawn = backend->descriptions();
    const std::vector<std::string> expected = {"color 1 0 0 0.501961", "quad 0: 0,0 30,0 30,10 0,10"};
    ASSERT_GE(drawn.size(), 2u);
    // Other commands may surround them, so the quad is found first and the colour must be the
    // command right before it.
    auto at = std::find(drawn.begin(), drawn.end(), expected[1]);
    ASSERT_NE(at, drawn.end());
    EXPECT_EQ(*(at - 1), expected[0]);
}

}  // namespace
