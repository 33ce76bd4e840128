// The two effectors made for single scenes: the reaction flight and the
// white flash.
#include "animation/ElementsReactionEffector.h"
#include "animation/FlashEffector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "utils/Random15.h"

namespace {

// The step is in milliseconds, so a 1000 ms flight is half done after one step of 500.
void advanceBy(Effector& e, double ms) { e.update(ms); }

// A picture that counts its own drawing.
class Picture : public Widget {
public:
    // The flight starts each picture at its frame's centre: the frame (10, 20, 40, 60) starts at
    // (30, 50).
    Picture(const std::string& name, const ofRectangle& frame) : Widget(name) { setFrame(frame); }
    void drawSelf() override { ++draws; }
    int draws = 0;
};

class ReactionEffectors : public testing::Test {
protected:
    void SetUp() override {
        // A 1024x768 design in a 1366x768 window leaves 342 spare pixels, 171 on each side.
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        ScreenScaler::instance().setWindowSize(1366, 768);
        ofResetGraphicsState();
    }
    void TearDown() override { ScreenScaler::instance() = ScreenScaler(); }
};

TEST_F(ReactionEffectors, TwoPicturesFromOnePlaceTakeDifferentCurvesToTheCentre) {
    const ofRectangle field(100, 50, 400, 300);  // centre (300, 200)
    Picture first("a", ofRectangle(10, 20, 40, 60));
    Picture second("b", ofRectangle(10, 20, 40, 60));
    // Seeding, taking four values and seeding again hands the constructor the same sequence; the
    // expected points hold only if it draws exactly these four, the first picture's x and y before
    // the second's.
    srand15(2024);
    int draws[4];
    for (int& d : draws) d = rand15();
    srand15(2024);
    ElementsReactionEffector flight(field, 1000.0, &first, &second);

    // With three points the middle of the curve is the random point itself:
    // x + r * width / 32768, y + r' * height / 32768, in the order drawn.
    const ofPoint mid1(100 + draws[0] * 400.0f / 32768.0f, 50 + draws[1] * 300.0f / 32768.0f, 0);
    const ofPoint mid2(100 + draws[2] * 400.0f / 32768.0f, 50 + draws[3] * 300.0f / 32768.0f, 0);
    // Equal points would let the test pass with both pictures on one curve.
    ASSERT_NE(mid1, mid2);
    EXPECT_EQ(flight.getPathFirst().sampleAt(0.0f), ofPoint(30, 50, 0)) << "the centre of the frame";

    // Progress 500 / 1000 = 0.5 puts each picture at its own random point.
    advanceBy(flight, 500.0);
    EXPECT_NEAR(first.getPosition().x, mid1.x, 1e-3f);
    EXPECT_NEAR(first.getPosition().y, mid1.y, 1e-3f);
    EXPECT_NEAR(second.getPosition().x, mid2.x, 1e-3f);
    EXPECT_NEAR(second.getPosition().y, mid2.y, 1e-3f);
    EXPECT_FALSE(flight.isFinished());

    advanceBy(flight, 500.0);
    EXPECT_TRUE(flight.isFinished());
    for (const Widget* w : {static_cast<Widget*>(&first), static_cast<Widget*>(&second)}) {
        // Up to the curve's stop just short of its end.
        EXPECT_NEAR(w->getPosition().x, 300.0f, 0.5f) << w->getName();
        EXPECT_NEAR(w->getPosition().y, 200.0f, 0.5f) << w->getName();
    }
}

TEST_F(ReactionEffectors, FlightDrawsItsLivePicturesOnly) {
    ScopedRecordingBackend backend;
    Picture first("a", ofRectangle(0, 0, 10, 10));
    // On the heap so it can be deleted while the flight still holds its pointer.
    auto* second = new Picture("b", ofRectangle(0, 0, 10, 10));
    ElementsReactionEffector flight(ofRectangle(0, 0, 100, 100), 100.0, &first, second);
    first.setVisible(false);  // the tree does not draw it; the flight does
    flight.draw();
    EXPECT_EQ(first.draws, 1);
    EXPECT_EQ(second->draws, 1);
    // The next draw and update run with only the first picture alive, and its count shows the
    // flight kept drawing it.
    delete second;
    advanceBy(flight, 50.0);
    flight.draw();
    EXPECT_EQ(first.draws, 2);
    advanceBy(flight, 50.0);
    EXPECT_TRUE(flight.isFinished());
}

TEST_F(ReactionEffectors, FlashFadesFromWhiteOverTheVisibleWindow) {
    ScopedRecordingBackend backend;
    FlashEffector flash;
    EXPECT_EQ(flash.duration, 500.0);
    flash.draw();
    EXPECT_TRUE(backend->commands().empty()) << "nothing before the first update";

    // Progress and the alpha byte drawn: 255 - progress * 255, truncated.
    const struct {
        double stepMs;
        const char* color;
    } steps[] = {{0, "color 1 1 1 1"}, {250, "color 1 1 1 0.498039"}, {200, "color 1 1 1 0.0980392"}};
    for (const auto& s : steps) {
        advanceBy(flash, s.stepMs);
        // Cleared after the update so only the draw's three commands are compared.
        backend->clearCommands();
        flash.draw();
        const std::vector<std::string> drawn = backend->descriptions();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(drawn[0], s.color);
        // The 1366-pixel window around the 1024 design: 171 units each side.
        EXPECT_EQ(drawn[1], "quad 0: -171,0 1195,0 1195,768 -171,768");
        EXPECT_EQ(drawn[2], "color 1 1 1 1");
    }
    EXPECT_FALSE(flash.isFinished());
    // 450 + 50 reaches the 500 ms duration.
    advanceBy(flash, 50.0);
    EXPECT_TRUE(flash.isFinished());
}

TEST_F(ReactionEffectors, FlashKeepsTheAreaItsOwnerGave) {
    ScopedRecordingBackend backend;
    FlashEffector flash;
    flash.setArea(ofRectangle(10, 20, 30, 40));
    // The zero step is needed because the flash draws nothing before its first update.
    advanceBy(flash, 0.0);
    backend->clearCommands();
    flash.draw();
    ASSERT_EQ(backend->descriptions().size(), 3u);
    EXPECT_EQ(backend->descriptions()[1], "quad 0: 10,20 40,20 40,60 10,60");
    EXPECT_EQ(flash.getArea(), ofRectangle(10, 20, 30, 40));
}

}  // namespace
