// The scaler's arithmetic against values worked out by hand, its resize
// event through the real event bus, and its scissor rectangles exactly
// through the recording backend.

#include "media/ScreenScaler.h"

#include <gtest/gtest.h>

#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"

namespace {

// Tests for the ScreenScaler singleton, which maps a design size into the window and, through the
// content scale, into image-set pixels. Each test begins from a default-constructed scaler. It
// sets the design size, then the content scale, then the window size, and reads back viewScale,
// the offsets, the usable sizes and contentScale, or the rectangles and transforms the scaler
// produces. Drawing and scissor calls are checked through a ScopedRecordingBackend. TearDown also
// resets the graphics state so pushed scissors do not outlive a test.
class ScreenScalerTest : public testing::Test {
protected:
    void SetUp() override { ScreenScaler::instance() = ScreenScaler(); }
    void TearDown() override {
        ScreenScaler::instance() = ScreenScaler();
        ofResetGraphicsState();
    }
    // A reference to the singleton, so assigning a fresh ScreenScaler to it resets the shared
    // instance in place.
    ScreenScaler& scaler = ScreenScaler::instance();
};

// Registers itself for event_screen_resized when constructed. It counts the events that arrive and
// keeps the sender of the last one.
class ResizeCounter : public EventListener {
public:
    ResizeCounter() { EventManager::instance()->addListener(event_screen_resized, this); }
    bool onEvent(Event* event) override {
        ++count;
        sender = event->sender;
        return false;
    }
    int count = 0;
    void* sender = nullptr;
};

// A 1366x768 window fits the 1024x768 design at min(1366/1024, 768/768) = 1, leaving 342 spare
// columns. Centred gives an offset of 171, right gives all 342 and left gives 0. As the cases
// show, the low nibble of alignment picks the column (1 left, 2 centre, 3 right) and the high
// nibble picks the row. Other nibbles centre.
TEST_F(ScreenScalerTest, FitsTheDesignIntoTheWindowAndLetterboxesByTheAlignment) {
    struct Case {
        const char* what;
        uint32_t windowW, windowH;
        uint32_t imageSetW, imageSetH;  // 0: content scale 1
        uint32_t alignment;
        float viewScale;
        uint32_t offsetX, offsetY;
    };
    // Design 1024x768 throughout.
    const Case cases[] = {
        {"wide window, centred", 1366, 768, 0, 0, 0x22, 1.0f, 171, 0},
        {"double-size images halve the view scale", 1366, 768, 2048, 1536, 0x22, 0.5f, 171, 0},
        {"exactly the design aspect", 2048, 1536, 0, 0, 0x22, 2.0f, 0, 0},
        // 800 / 1024 = 0.78125: 800 x 600 in 800 x 801, 201 spare rows.
        {"taller window, spare rows halved down", 800, 801, 0, 0, 0x22, 0.78125f, 0, 100},
        {"left", 1366, 768, 0, 0, 0x21, 1.0f, 0, 0},
        {"right", 1366, 768, 0, 0, 0x23, 1.0f, 342, 0},
        {"top", 800, 801, 0, 0, 0x12, 0.78125f, 0, 0},
        {"bottom", 800, 801, 0, 0, 0x32, 0.78125f, 0, 201},
        {"unknown nibbles centre", 1366, 768, 0, 0, 0x47, 1.0f, 171, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so the alignment and content scale of the previous case do not
        // carry over.
        scaler = ScreenScaler();
        scaler.alignment = c.alignment;
        scaler.setDesignSize(1024, 768);
        if (c.imageSetW) scaler.setContentScale(c.imageSetW, c.imageSetH);
        // Window size comes last, after the design size and content scale on which the cases show
        // viewScale and the offsets depend.
        scaler.setWindowSize(c.windowW, c.windowH);
        EXPECT_FLOAT_EQ(scaler.viewScale, c.viewScale);
        EXPECT_EQ(scaler.offsetX, c.offsetX);
        EXPECT_EQ(scaler.offsetY, c.offsetY);
        // Without an inset, the usable size equals the whole window.
        EXPECT_EQ(scaler.usableWidth, c.windowW);
        EXPECT_EQ(scaler.usableHeight, c.windowH);
    }
}

// A zero area, or an insetX that uses up or exceeds the width, leaves hasArea false. viewScale 1
// and offset 171 from the earlier 1366x768 size are kept, so window x 181 still maps to design x
// 10.
TEST_F(ScreenScalerTest, AWindowWithoutAreaKeepsTheLastGoodMapping) {
    struct Case {
        const char* what;
        uint32_t windowW, windowH, insetX;
    } cases[] = {
        {"minimised", 0, 0, 0},
        {"no width", 0, 768, 0},
        {"no height", 1366, 0, 0},
        {"the inset takes all", 100, 768, 100},
        {"the inset is wider than the window", 50, 768, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scaler = ScreenScaler();
        scaler.setDesignSize(1024, 768);
        scaler.setWindowSize(1366, 768);
        ASSERT_TRUE(scaler.hasArea());
        scaler.insetX = c.insetX;
        scaler.setWindowSize(c.windowW, c.windowH);
        EXPECT_FALSE(scaler.hasArea());
        EXPECT_EQ(scaler.viewScale, 1.0f);
        EXPECT_EQ(scaler.offsetX, 171u);
        const ofPoint point = scaler.toDesignPoint(ofPoint(171 + 10, 20));
        EXPECT_EQ(point.x, 10.0f);
        EXPECT_EQ(point.y, 20.0f);
        // Clearing the inset before the next size lets 2048x1536 fit at scale 2 again.
        scaler.insetX = 0;
        scaler.setWindowSize(2048, 1536);
        EXPECT_TRUE(scaler.hasArea());
        EXPECT_EQ(scaler.viewScale, 2.0f) << "back to the window's size once it has one";
    }
}

// With design size 0, the window size is stored but the mapping stays at scale 1 with no offset.
TEST_F(ScreenScalerTest, WithoutADesignSizeOnlyTheWindowSizesChange) {
    scaler.setWindowSize(1366, 768);
    EXPECT_EQ(scaler.windowWidth, 1366u);
    EXPECT_EQ(scaler.usableHeight, 768u);
    EXPECT_EQ(scaler.viewScale, 1.0f);
    EXPECT_EQ(scaler.offsetX, 0u);
    EXPECT_EQ(scaler.offsetY, 0u);

    // Half a design size, or an image set before any design, is ignored.
    scaler.setDesignSize(1024, 0);
    scaler.setContentScale(2048, 1536);
    // After 1024x0 the design width is still 0, so the later image set is dropped and contentScale
    // stays 1.
    EXPECT_EQ(scaler.designWidth, 0u);
    EXPECT_EQ(scaler.contentScale, 1.0f);
    EXPECT_EQ(scaler.viewScale, 1.0f);
}

// Content scale is the smaller of imageSetW/1024 and imageSetH/768. viewScale is the window fit (1
// here) divided by it, so 2048x1024 gives min(2, 1.333) = 1.333 and a view scale of 0.75.
TEST_F(ScreenScalerTest, ContentScaleIsTheSmallerRatioOfTheImageSetToTheDesign) {
    scaler.setDesignSize(1024, 768);
    scaler.setWindowSize(1024, 768);
    struct Case {
        uint32_t w, h;
        float contentScale;
        float viewScale;
    } cases[] = {
        {2048, 1536, 2.0f, 0.5f},
        {2048, 1024, 1024.0f / 768.0f, 0.75f},
        {512, 384, 0.5f, 2.0f},
        {0, 384, 0.5f, 2.0f},  // a zero scale is refused; the last one stays
    };
    // Cases run in order on one scaler, so the refused 0x384 case is checked against the values
    // left by 512x384 before it.
    for (const auto& c : cases) {
        scaler.setContentScale(c.w, c.h);
        EXPECT_FLOAT_EQ(scaler.contentScale, c.contentScale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(scaler.viewScale, c.viewScale) << c.w << "x" << c.h;
    }
}

// The first setWindowSize only clears firstResize. Each later call sends event_screen_resized with
// the scaler as sender, even when the size is unchanged, which makes two calls give a count of 2.
TEST_F(ScreenScalerTest, EveryWindowSizeButTheFirstSendsTheResizeEvent) {
    ResizeCounter counter;
    scaler.setWindowSize(1024, 768);
    EXPECT_EQ(counter.count, 0);
    EXPECT_FALSE(scaler.firstResize);
    scaler.setWindowSize(1024, 768);
    scaler.setWindowSize(1366, 768);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(counter.sender, &scaler);
}

// Round trips for several mixes of letterbox and content scale, including a 768x576 image set and
// a rectangle that starts left of the design.
TEST_F(ScreenScalerTest, WindowRectanglesMapBackToTheirDesignCorners) {
    struct Case {
        uint32_t windowW, windowH, imageSetW, imageSetH;
    } cases[] = {{1366, 768, 1024, 768}, {1366, 768, 2048, 1536}, {800, 801, 1024, 768}, {1023, 1000, 768, 576}};
    const ofRectangle rects[] = {{0, 0, 1024, 768}, {10.5f, 20.25f, 100, 50}, {-30, 700, 5, 5}};
    for (const Case& c : cases) {
        scaler = ScreenScaler();
        scaler.setDesignSize(1024, 768);
        scaler.setContentScale(c.imageSetW, c.imageSetH);
        scaler.setWindowSize(c.windowW, c.windowH);
        for (const ofRectangle& r : rects) {
            const ofRectangle w = scaler.toWindowRect(r);
            // Only the corner goes back through toDesignPoint. The size is checked through
            // toDesignRect, within 1e-3 to allow for float rounding.
            const ofPoint corner = scaler.toDesignPoint(ofPoint(w.x, w.y));
            EXPECT_NEAR(corner.x, r.x, 1e-3f) << c.windowW << "x" << c.windowH;
            EXPECT_NEAR(corner.y, r.y, 1e-3f) << c.windowW << "x" << c.windowH;
            const ofRectangle back = scaler.toDesignRect(w);
            EXPECT_NEAR(back.width, r.width, 1e-3f);
            EXPECT_NEAR(back.height, r.height, 1e-3f);
        }
    }
    // The letterbox bar's last pixel lies left of the design space.
    scaler = ScreenScaler();
    scaler.setDesignSize(1024, 768);
    scaler.setWindowSize(1366, 768);
    // Window x 170 is one pixel left of the 171-pixel bar, so design x is 170 - 171 = -1.
    EXPECT_EQ(scaler.toDesignPoint(ofPoint(170, 5)), ofPoint(-1, 5, 0));
    EXPECT_EQ(scaler.toWindowRect(ofRectangle(0, 0, 1024, 768)), ofRectangle(171, 0, 1024, 768));
}

TEST_F(ScreenScalerTest, ScissorsIntersectWithTheActiveOneInFlippedWindowPixels) {
    ScopedRecordingBackend backend;
    scaler.setDesignSize(1024, 768);
    scaler.setWindowSize(1366, 768);

    // Design (10, 20, 100, 50) is window (181, 20, 100, 50); y counts up
    // from the bottom: 768 - 70 = 698.
    scaler.pushScissor(ofRectangle(10, 20, 100, 50));
    // Window (221, 40, 100, 100) within the first: (221, 40, 60, 30).
    ofSaveScissor();
    scaler.pushScissor(ofRectangle(50, 40, 100, 100));
    // Disjoint from the active one: nothing is left.
    ofSaveScissor();
    // Window (671, 500, 10, 10) lies outside (221, 40, 60, 30). It is recorded as an empty scissor
    // at x 0 with flipped y 768.
    scaler.pushScissor(ofRectangle(500, 500, 10, 10));
    // Each pop sends the scissor saved before it, so the last two entries repeat the second and
    // first scissors in reverse order.
    ofPopScissor();
    ofPopScissor();
    EXPECT_EQ(backend->descriptions(),
              (std::vector<std::string>{"scissor 1 181 698 100 50", "scissor 1 221 698 60 30", "scissor 1 0 768 0 0",
                                        "scissor 1 221 698 60 30", "scissor 1 181 698 100 50"}));
}

TEST_F(ScreenScalerTest, DrawTransformPutsContentPixelsIntoTheLetterbox) {
    ScopedRecordingBackend backend;
    scaler.setDesignSize(1024, 768);
    scaler.setWindowSize(1366, 768);
    EXPECT_EQ(scaler.drawTransform(), translateTransform(AffineTransform(), 171, 0));  // a view scale of 1
    // viewScale drops to 0.5 while offsetX stays 171, because the window fit is unchanged.
    scaler.setContentScale(2048, 1536);
    // Design (100, 50) is content (200, 100), half of it in the window after the bar.
    const ofPoint window = transformPoint(ofPoint(200, 100), scaler.drawTransform());
    EXPECT_EQ(window, ofPoint(271, 50, 0));
    EXPECT_EQ(scaler.toWindowRect(ofRectangle(100, 50, 0, 0)).x, window.x);

    scaler.applyDrawTransform();
    ASSERT_EQ(backend->commands().size(), 1u);
    // A single matrix command: 0.5 on the first two diagonal entries and the translation 171, 0 in
    // the last four values.
    EXPECT_EQ(describe(backend->commands()[0]), "matrix 0.5 0 0 0 0 0.5 0 0 0 0 1 0 171 0 0 1");
}

TEST_F(ScreenScalerTest, RectanglesAreDrawnInContentPixels) {
    ScopedRecordingBackend backend;
    scaler.setDesignSize(1024, 768);
    scaler.setContentScale(2048, 1536);
    // No window size is set, and the rectangle is scaled only by contentScale 2, so (10, 20, 30,
    // 40) has corners 20,40 to 80,120.
    scaler.drawRect(10, 20, 30, 40);
    ASSERT_EQ(backend->commands().size(), 1u);
    EXPECT_EQ(describe(backend->commands()[0]), "quad 0: 20,40 80,40 80,120 20,120");
}

}  // namespace
