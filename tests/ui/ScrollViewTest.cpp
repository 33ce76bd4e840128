// Scroll views read from a layout fixture, driven frame by frame with chosen
// elapsed times and drawn through the recording backend: presses that stay
// clicks and drags that take over, flicks, springs, the wheel, gliding to a
// named child, automatic layout, the force_border rule, squashed and clipped
// drawing, the slider's fade and the arrow's pulse, and a cancelled touch.
// Most list items are small widgets that behave like buttons: they take a
// press inside them and click when released inside; the last tests fill the
// list with real buttons (the hover sound through OpenAL Soft's loopback
// mixer is in ScrollViewSoundTest.cpp).

#include "ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "ui/LayoutEnvironment.h"
#include "ui/ProbeWidget.h"
#include "ui/YButton.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";
// The glide's total travel per unit of speed, from the decay alone: 3 % of
// the speed is left after one second.
const double kTravelPerSpeed = -1.0 / std::log(0.03);

// Takes a press inside itself; a release inside is a click.
class Tappable : public Widget {
public:
    Tappable(const std::string& name, const ofRectangle& frame, Log* log) : Widget(name), m_log(log) {
        setFrame(frame);
    }
    bool touchDown(const ofPoint& point) override {
        const ofPoint local = toLocal(point);
        if (!m_localBounds.inside(local)) return false;
        m_pressed = true;
        note("down " + xy(local));
        return true;
    }
    void touchMoved(const ofPoint& point) override {
        if (m_pressed) note("moved " + xy(toLocal(point)));
    }
    void touchUp(const ofPoint& point) override {
        if (!m_pressed) return;
        m_pressed = false;
        const ofPoint local = toLocal(point);
        note(m_localBounds.inside(local) ? "click " + xy(local) : std::string("let go"));
    }
    void touchCancelled(const ofPoint&) override {
        if (m_pressed) note("cancelled");
        m_pressed = false;
    }
    void drawSelf() override {
        ofSetHexColor(static_cast<int>(0xFF00FF00));
        ScreenScaler::instance().drawRect(0, 0, m_localBounds.width, m_localBounds.height);
    }

private:
    void note(const std::string& what) { m_log->push_back(getName() + " " + what); }
    Log* m_log;
    bool m_pressed = false;
};

class ScrollViewTest : public testing::Test {
protected:
    void SetUp() override {
        screen.loadFromFile("scroll.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
    }
    ScrollView& view(const std::string& name) {
        auto* found = dynamic_cast<ScrollView*>(screen.findChild(name, false));
        if (!found) throw std::runtime_error("no scroll view " + name);
        return *found;
    }
    // Items of 200x40 named item0, item1, ...
    void fill(ScrollView& list, int count, float width = 200.0f) {
        for (int i = 0; i < count; ++i) {
            auto* item = new Tappable("item" + std::to_string(i), ofRectangle(0, 0, width, 40), &log);
            item->setOwned(true);
            list.addChild(item, 0, true);
        }
    }
    static void frames(ScrollView& list, int count, double ms = 16.0) {
        for (int i = 0; i < count; ++i) {
            double elapsed = ms;
            list.update(elapsed);
        }
    }
    static float contentY(ScrollView& list) { return list.getContent()->getPosition().y; }
    std::vector<std::string> drawnBy(ScrollView& list) {
        backend->clearCommands();
        list.drawSelf();
        return backend->descriptions();
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Widget screen;
    Log log;
};

TEST_F(ScrollViewTest, ReadsItsAttributesAfterTheWidgets) {
    struct Case {
        const char* name;
        bool horizontal, vertical, autoLayout, arrowShown, forceBorder, clipMode;
        int sliderMode;
        float sliderX;
        const char* slider;
        const char* up;
        const char* down;
        int yOffset;
    };
    const Case cases[] = {
        // No "scroll" is vertical only; the slider's x is the frame's width.
        {"list", false, true, true, true, false, false, 0, 200, "interface/scroller.png",
         "interface/arrow_shop_up.png", "interface/arrow_shop_down.png", 0},
        {"offset", false, true, true, true, false, false, 0, 200, "interface/scroller.png",
         "interface/arrow_shop_up.png", "interface/arrow_shop_down.png", 10},
        // "both" names no direction: both.
        {"both", true, true, true, true, false, false, 0, 250, "interface/scroller.png",
         "interface/arrow_shop_up.png", "interface/arrow_shop_down.png", 0},
        {"forced", false, true, true, true, true, false, 1, 200, "interface/scroller.png",
         "interface/arrow_shop_up.png", "interface/arrow_shop_down.png", 0},
        {"clipped", false, true, true, true, false, true, 2, 200, "interface/scroller.png",
         "interface/arrow_shop_up.png", "interface/arrow_shop_down.png", 0},
        // Paths resolve against the layout file; "clip" 2 is not the plain mode.
        {"custom", true, false, false, false, false, false, 0, 7, "pics/wide.png", "pics/square30.png",
         "pics/square30.png", 0},
        {"fixed", false, false, true, true, false, false, 0, 90, "interface/scroller.png",
         "interface/arrow_shop_up.png", "interface/arrow_shop_down.png", 0},
        {"vertical_word", false, true, true, true, false, false, 0, 90, "interface/scroller.png",
         "interface/arrow_shop_up.png", "interface/arrow_shop_down.png", 0},
    };
    for (const Case& c : cases) {
        ScrollView& v = view(c.name);
        EXPECT_EQ(v.isHorizontal(), c.horizontal) << c.name;
        EXPECT_EQ(v.isVertical(), c.vertical) << c.name;
        EXPECT_EQ(v.isAutoLayout(), c.autoLayout) << c.name;
        EXPECT_EQ(v.isArrowShown(), c.arrowShown) << c.name;
        EXPECT_EQ(v.isForceBorder(), c.forceBorder) << c.name;
        EXPECT_EQ(v.isClipMode(), c.clipMode) << c.name;
        EXPECT_EQ(v.getSliderMode(), c.sliderMode) << c.name;
        EXPECT_EQ(v.getVSlider().x, c.sliderX) << c.name;
        EXPECT_EQ(v.getSliderPath(), c.slider) << c.name;
        EXPECT_EQ(v.getUpArrowPath(), c.up) << c.name;
        EXPECT_EQ(v.getDownArrowPath(), c.down) << c.name;
        EXPECT_EQ(v.getYOffset(), c.yOffset) << c.name;
    }
    // The layout's children went into the content, which is not among the
    // view's own children.
    ScrollView& offset = view("offset");
    EXPECT_EQ(offset.getChildren().size(), 4u);
    EXPECT_EQ(offset.findChild("b", false)->getParent(), offset.getContent());
    EXPECT_EQ(offset.getContent()->getParent(), &offset);
    EXPECT_EQ(offset.getContent()->getName(), "content");
    EXPECT_FALSE(offset.findChild("b", false)->getTransform().hasAutomaticPivot());
}

TEST_F(ScrollViewTest, APressStaysAClickUpToTenUnitsOfDragAndLetsGoBeyond) {
    struct Case {
        float dy;
        float contentY;
        std::vector<std::string> log;
    };
    // item1 spans y 40..80; the press at (150, 150) is (50, 10) on it.
    const Case cases[] = {
        {0, 0, {"item1 down 50,10", "item1 click 50,10"}},
        // Scrolled by the drag, clicked where the finger comes up.
        {-10, -10, {"item1 down 50,10", "item1 click 50,10"}},
        {+4, 4, {"item1 down 50,10", "item1 click 50,10"}},
        // The release point is sent before the content follows the finger.
        {-11, -11, {"item1 down 50,10", "item1 moved -1,-100040", "item1 let go"}},
    };
    ScrollView& list = view("list");
    fill(list, 30);
    screen.enter();
    for (const Case& c : cases) {
        list.getContent()->setPosition(0, 0);
        log.clear();
        ASSERT_TRUE(list.touchDown(ofPoint(150, 150)));
        EXPECT_TRUE(list.isPending());
        if (c.dy != 0) list.touchMoved(ofPoint(150, 150 + c.dy));
        EXPECT_EQ(list.isDragging(), c.dy != 0) << c.dy;
        list.touchUp(ofPoint(150, 150 + c.dy));
        EXPECT_EQ(contentY(list), c.contentY) << c.dy;
        EXPECT_EQ(log, c.log) << c.dy;
        EXPECT_FALSE(list.isDragging());
        EXPECT_FALSE(list.isPending());
    }

    // A move across the scrolling axis starts no drag and reaches the item.
    list.getContent()->setPosition(0, 0);
    log.clear();
    list.touchDown(ofPoint(150, 150));
    list.touchMoved(ofPoint(170, 150));
    EXPECT_TRUE(list.isPending());
    list.touchUp(ofPoint(170, 150));
    EXPECT_EQ(log, (Log{"item1 down 50,10", "item1 moved 70,10", "item1 click 70,10"}));
    // Outside its bounds the view takes nothing.
    EXPECT_FALSE(list.touchDown(ofPoint(350, 150)));
}

// A list whose children are dragged out sideways: once the press has moved
// 8 units, more sideways than up or down keeps the whole gesture with the
// child (the list never moves), and more up or down scrolls the list.
TEST_F(ScrollViewTest, WithSidewaysDragsToChildrenTheFirstWayAPressMovesDecides) {
    struct Case {
        float dx, dy;
        bool childKeeps;
    };
    const Case cases[] = {{40, 0, true}, {30, 20, true}, {-30, -6, true}, {6, 40, false}, {20, -30, false}};
    ScrollView& list = view("list");
    fill(list, 30);
    list.setSidewaysDragsToChildren(true);
    screen.enter();
    for (const Case& c : cases) {
        list.getContent()->setPosition(0, 0);
        log.clear();
        ASSERT_TRUE(list.touchDown(ofPoint(150, 150)));
        // A small first move tells nothing yet.
        list.touchMoved(ofPoint(150 + c.dx / 10, 150 + c.dy / 10));
        EXPECT_TRUE(list.isPending()) << c.dx << "," << c.dy;
        list.touchMoved(ofPoint(150 + c.dx, 150 + c.dy));
        list.touchMoved(ofPoint(150 + 2 * c.dx, 150 + 2 * c.dy));
        EXPECT_EQ(list.isDragging(), !c.childKeeps) << c.dx << "," << c.dy;
        list.touchUp(ofPoint(150 + 2 * c.dx, 150 + 2 * c.dy));
        if (c.childKeeps) {
            EXPECT_EQ(contentY(list), 0) << "the list moved under a sideways drag " << c.dx << "," << c.dy;
            // The child follows the hand all the way and hears it lift.
            ASSERT_GE(log.size(), 3u);
            EXPECT_EQ(log[log.size() - 2], "item1 moved " + std::to_string(int(50 + 2 * c.dx)) + "," +
                                               std::to_string(int(10 + 2 * c.dy)));
        } else {
            EXPECT_NE(contentY(list), 0) << c.dx << "," << c.dy;
        }
        EXPECT_FALSE(list.isDragging());
        EXPECT_FALSE(list.isPending());
    }
}

TEST_F(ScrollViewTest, AFlickGlidesItsSpeedTimesTheDecayTravelAndStops) {
    ScrollView& list = view("list");
    fill(list, 60);
    screen.enter();
    list.touchDown(ofPoint(150, 390));
    frames(list, 1, 20);
    list.touchMoved(ofPoint(150, 370));
    frames(list, 1, 20);
    list.touchMoved(ofPoint(150, 350));
    EXPECT_EQ(contentY(list), -40) << "one to one while dragging";
    list.touchUp(ofPoint(150, 350));
    // 20 units in 20 ms.
    EXPECT_FLOAT_EQ(list.getVelocity().y, -1000.0f);
    EXPECT_EQ(list.getVelocity().x, 0.0f);
    frames(list, 400);
    EXPECT_LE(std::fabs(list.getVelocity().y), ScrollView::kVelocityFloor);
    const double travelled = contentY(list) + 40.0;
    // About 285 units, less what is left below the speed floor.
    EXPECT_NEAR(travelled, -1000.0 * kTravelPerSpeed, kTravelPerSpeed * ScrollView::kVelocityFloor + 0.01);
    const float rest = contentY(list);
    frames(list, 10);
    EXPECT_EQ(contentY(list), rest) << "stopped";
}

TEST_F(ScrollViewTest, PulledPastItsTopItHalvesTheOvershootEachFrame) {
    ScrollView& list = view("list");
    fill(list, 30);
    screen.enter();
    list.touchDown(ofPoint(150, 150));
    list.touchMoved(ofPoint(150, 250));
    list.touchUp(ofPoint(150, 250));
    EXPECT_EQ(list.getVelocity().y, 0.0f) << "a single move has no interval";
    for (float expected : {100.0f, 50.0f, 25.0f, 12.5f, 6.25f}) {
        EXPECT_EQ(contentY(list), expected);
        frames(list, 1);
    }
    // Past the bottom it comes back to the end.
    list.getContent()->setPosition(0, -1000);
    frames(list, 1);
    EXPECT_EQ(contentY(list), -950);
    frames(list, 60);
    EXPECT_NEAR(contentY(list), -900, 1e-3);
}

TEST_F(ScrollViewTest, ACancelledTouchEndsTheDragSoThePulledListSpringsBack) {
    ScrollView& list = view("list");
    fill(list, 30);
    screen.enter();
    // A short drag: the item is told of the cancel.
    list.touchDown(ofPoint(150, 150));
    list.touchMoved(ofPoint(150, 155));
    list.touchCancelled(ofPoint(150, 155));
    EXPECT_EQ(log, (Log{"item1 down 50,10", "item1 cancelled"}));
    EXPECT_FALSE(list.isDragging());
    frames(list, 1);
    EXPECT_EQ(contentY(list), 2.5f);

    // A long one, fast: no speed is taken from the cancel.
    list.getContent()->setPosition(0, 0);
    list.touchDown(ofPoint(150, 150));
    frames(list, 1, 10);
    list.touchMoved(ofPoint(150, 200));
    frames(list, 1, 10);
    list.touchMoved(ofPoint(150, 250));
    list.touchCancelled(ofPoint(150, 250));
    EXPECT_EQ(list.getVelocity(), ofPoint(0, 0, 0));
    frames(list, 1);
    EXPECT_EQ(contentY(list), 50);
    frames(list, 40);
    EXPECT_NEAR(contentY(list), 0, 1e-3);
    // The next touch starts afresh.
    log.clear();
    list.touchDown(ofPoint(150, 150));
    list.touchUp(ofPoint(150, 150));
    EXPECT_EQ(log, (Log{"item1 down 50,10", "item1 click 50,10"}));
}

TEST_F(ScrollViewTest, AWheelStepScrollsItsLengthAndIsConsumedEvenAtTheEnds) {
    ScrollView& list = view("list");
    fill(list, 30);
    screen.enter();
    environment.services.pointer = ofPoint(150, 150);
    EXPECT_TRUE(list.mouseWheel(ofPoint(0, 64)));
    EXPECT_NEAR(list.getVelocity().y, -224.42, 0.01);
    EXPECT_EQ(list.getVSliderTime(), 500);
    frames(list, 200);
    EXPECT_NEAR(contentY(list), -64, kTravelPerSpeed * ScrollView::kVelocityFloor);

    struct Case {
        float contentY;
        float step;
    };
    // At the top nothing goes up, at the end nothing goes down.
    for (const Case& c : {Case{0, -64}, Case{10, -64}, Case{-900, 64}, Case{-950, 64}}) {
        list.getContent()->setPosition(0, c.contentY);
        frames(list, 1, 0);
        list.touchDown(ofPoint(150, 150));
        list.touchUp(ofPoint(150, 150));
        EXPECT_TRUE(list.mouseWheel(ofPoint(0, c.step))) << c.contentY;
        EXPECT_EQ(list.getVelocity().y, 0.0f) << c.contentY;
    }
    // Not under the pointer, the step goes elsewhere.
    environment.services.pointer = ofPoint(50, 50);
    EXPECT_FALSE(list.mouseWheel(ofPoint(0, 64)));
}

TEST_F(ScrollViewTest, ATouchStopsAGlideOnBothAxes) {
    ScrollView& both = view("both");
    screen.enter();
    frames(both, 1);
    environment.services.pointer = ofPoint(50, 550);
    EXPECT_TRUE(both.mouseWheel(ofPoint(64, 64)));
    frames(both, 3);
    EXPECT_LT(both.getVelocity().x, -1.0f);
    EXPECT_LT(both.getVelocity().y, -1.0f);
    both.touchDown(ofPoint(50, 550));
    EXPECT_EQ(both.getVelocity(), ofPoint(0, 0, 0));
    const ofPoint at = both.getContent()->getPosition();
    frames(both, 5);
    EXPECT_EQ(both.getContent()->getPosition(), at) << "held by the finger";
}

TEST_F(ScrollViewTest, AScrollRequestGlidesTheNamedChildToTheTop) {
    struct Case {
        const char* message;
        float contentY;
    };
    const Case cases[] = {
        {"{\"scrollID\": \"\", \"itemID\": \"item12\"}", -480},
        {"{\"scrollID\": \"list\", \"itemID\": \"item5\"}", -200},
        // Another view's, or no such child: taken and dropped.
        {"{\"scrollID\": \"offset\", \"itemID\": \"item12\"}", 0},
        {"{\"itemID\": \"item99\"}", 0},
        {"{\"scrollID\": \"\"}", 0},
        {"not json", 0},
    };
    ScrollView& list = view("list");
    fill(list, 30);
    for (const Case& c : cases) {
        list.getContent()->setPosition(0, 0);
        environment.services.messageQueue.addMessage("q_scroll_to_element", c.message);
        screen.enter();
        EXPECT_FALSE(environment.services.messageQueue.hasMessage("q_scroll_to_element")) << c.message;
        frames(list, 300);
        EXPECT_NEAR(contentY(list), c.contentY, kTravelPerSpeed * ScrollView::kVelocityFloor) << c.message;
        screen.willDisappear();
        screen.leave();
    }
    // Held by a finger, the view does not glide.
    list.getContent()->setPosition(0, 0);
    list.touchDown(ofPoint(150, 150));
    list.touchMoved(ofPoint(150, 140));
    list.scrollToChild(list.findChild("item12", false));
    EXPECT_EQ(list.getVelocity().y, 0.0f);
    list.scrollToChild(&list);
    EXPECT_EQ(list.getVelocity().y, 0.0f);
}

TEST_F(ScrollViewTest, StacksItsVisibleChildrenFromTheTopMarginOrSideBySide) {
    screen.enter();
    ScrollView& offset = view("offset");
    EXPECT_EQ(offset.findChild("a", false)->getFrame(), ofRectangle(5, 10, 100, 50));
    EXPECT_EQ(offset.findChild("b", false)->getFrame(), ofRectangle(7, 60, 100, 50));
    EXPECT_EQ(offset.findChild("c", false)->getFrame(), ofRectangle(0, 110, 100, 50));
    // The last child's bottom plus the margin again.
    EXPECT_EQ(offset.getContent()->getFrame().height, 170);
    frames(offset, 1, 0);
    EXPECT_EQ(offset.getContent()->getFrame(), ofRectangle(0, 0, 200, 300)) << "at least the view's size";

    // Both directions stack side by side, each keeping its y.
    ScrollView& both = view("both");
    EXPECT_EQ(both.findChild("a", false)->getFrame(), ofRectangle(0, 3, 100, 150));
    EXPECT_EQ(both.findChild("b", false)->getFrame(), ofRectangle(100, 0, 100, 150));
    EXPECT_EQ(both.findChild("c", false)->getFrame(), ofRectangle(200, 0, 100, 150));
    EXPECT_EQ(both.getContent()->getFrame(), ofRectangle(0, 0, 300, 153));

    // A change of the content's children restacks in the next update.
    offset.findChild("hidden", false)->setVisible(true);
    sendEventByName(event_scrollview_content_changed, nullptr);
    EXPECT_EQ(offset.findChild("c", false)->getPosition().y, 110);
    frames(offset, 1, 0);
    EXPECT_EQ(offset.findChild("c", false)->getPosition().y, 160);
    screen.willDisappear();
    screen.leave();
    offset.findChild("hidden", false)->setVisible(false);
    sendEventByName(event_scrollview_content_changed, nullptr);
    frames(offset, 1, 0);
    EXPECT_EQ(offset.findChild("c", false)->getPosition().y, 160) << "not listening once left";
}

TEST_F(ScrollViewTest, AShortListIsDraggedAndSpringsBackWithoutSliderOrArrow) {
    screen.enter();
    ScrollView& offset = view("offset");
    frames(offset, 1, 0);
    offset.touchDown(ofPoint(450, 350));
    EXPECT_TRUE(offset.isDragging()) << "nothing under the finger takes the press";
    offset.touchMoved(ofPoint(450, 330));
    EXPECT_EQ(contentY(offset), -20);
    EXPECT_EQ(offset.getVSliderTime(), 500);
    for (const std::string& line : drawnBy(offset)) EXPECT_EQ(line.find("quad"), std::string::npos) << line;
    offset.touchUp(ofPoint(450, 330));
    frames(offset, 1);
    EXPECT_EQ(contentY(offset), -10);
}

TEST_F(ScrollViewTest, WithForceBorderTheFingerCannotPullPastEitherEnd) {
    ScrollView& forced = view("forced");
    screen.enter();
    frames(forced, 1, 0);
    // Empty: the content fits the view and does not move at all.
    forced.touchDown(ofPoint(750, 150));
    forced.touchMoved(ofPoint(750, 140));
    forced.touchMoved(ofPoint(750, 160));
    forced.touchUp(ofPoint(750, 160));
    EXPECT_EQ(contentY(forced), 0);

    fill(forced, 30);
    forced.enter();
    frames(forced, 1, 0);
    struct Step {
        float y;         // the finger
        float contentY;  // where the content is after the move
    };
    const Step steps[] = {
        {170, 0},    // down past the top: refused
        {130, -20},  // measured from the last accepted point
        {145, -5},
        {155, -5},   // would reach 0 exactly: refused
        {125, -25},
    };
    forced.touchDown(ofPoint(750, 150));
    for (const Step& s : steps) {
        forced.touchMoved(ofPoint(750, s.y));
        EXPECT_EQ(contentY(forced), s.contentY) << s.y;
    }
    forced.touchUp(ofPoint(750, 125));
    forced.getContent()->setPosition(0, -890);
    forced.touchDown(ofPoint(750, 150));
    forced.touchMoved(ofPoint(750, 130));
    EXPECT_EQ(contentY(forced), -890) << "past the bottom: refused";
    forced.touchMoved(ofPoint(750, 145));
    EXPECT_EQ(contentY(forced), -895);
}

TEST_F(ScrollViewTest, AChildCutAtTheTopIsSquashedToItsVisiblePartAtThatAlpha) {
    ScrollView& list = view("list");
    fill(list, 30);
    screen.enter();
    list.getContent()->setPosition(0, -20);
    const std::vector<std::string> drawn = drawnBy(list);
    // item0 (y 0..40) shows 20 of its 40 units: scaled to half height with
    // its top on the view's top, at alpha 127 (which tints its own green);
    // items 1 to 7 are whole, and item8 starts at the bottom edge and is not
    // drawn.
    const std::vector<std::string> first = {"push", "translate 0 0 0", "scale 1 0.5 1", "push",
                                            "color 0 1 0 0.498039", "quad 0: 0,0 200,0 200,40 0,40"};
    ASSERT_GE(drawn.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + first.size()), first);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "quad 0: 0,0 200,0 200,40 0,40"), 8);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "translate 0 -20 0"), drawn.end());

    // Cut at the bottom: item7 (280..320) is halved with its top kept at
    // 280: 280 * 0.5 + 140.
    list.getContent()->setPosition(0, 0);
    const std::vector<std::string> bottom = drawnBy(list);
    const std::vector<std::string> seventh = {"push", "translate 0 140 0", "scale 1 0.5 1", "push",
                                              "translate 0 280 0", "color 0 1 0 0.498039"};
    auto at = std::search(bottom.begin(), bottom.end(), seventh.begin(), seventh.end());
    EXPECT_NE(at, bottom.end());

    // In clip mode the children are drawn whole and left to the clip.
    ScrollView& clipped = view("clipped");
    fill(clipped, 5);
    clipped.enter();
    clipped.getContent()->setPosition(0, -20);
    const std::vector<std::string> plain = drawnBy(clipped);
    EXPECT_EQ(plain.front(), "push");
    EXPECT_EQ(plain[1], "translate 0 -20 0");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "quad 0: 0,0 200,0 200,40 0,40"), 3);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "scale 1 0.5 1"), 0);
    EXPECT_EQ(clipped.getClipMode(), Widget::kClipBounds);
}

TEST_F(ScrollViewTest, TheSliderFadesAfterAScrollAndTheArrowPulsesUntilTheFirstDrag) {
    ScrollView& list = view("list");
    fill(list, 30);
    screen.enter();
    frames(list, 1, 0);
    // Texture 1 is the slider (8x40), 2 the down arrow (20x10), 3 the up one.
    auto quads = [&] {
        std::vector<std::string> found;
        const std::vector<std::string> drawn = drawnBy(list);
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].rfind("quad 1", 0) == 0 || drawn[i].rfind("quad 2", 0) == 0) {
                size_t colour = i;
                while (colour > 0 && drawn[colour].rfind("color", 0) != 0) --colour;
                found.push_back(drawn[colour] + " | " + drawn[i].substr(0, drawn[i].find(" uv")));
            }
        return found;
    };
    // Centred, 5 units above the bottom, at full alpha with no pulse yet.
    EXPECT_EQ(quads(), std::vector<std::string>{"color 1 1 1 1 | quad 2: 90,285 110,285 110,295 90,295"});
    // Half a period: cos(pi) puts the pulse at 0.
    frames(list, 1, 200.0 * M_PI);
    EXPECT_NEAR(list.getPulseTime(), 628.3, 0.1);
    EXPECT_EQ(quads(), std::vector<std::string>{"color 1 1 1 0 | quad 2: 90,285 110,285 110,295 90,295"});

    // The wheel shows the slider without disarming the arrow; far down the
    // pulse stops. The track follows only while the slider shows (500 ms),
    // by when the glide has covered 1 - 0.03^0.5 of its 320 units.
    environment.services.pointer = ofPoint(150, 150);
    list.mouseWheel(ofPoint(0, 320));
    frames(list, 100);
    const double frozen = list.getPulseTime();
    EXPECT_GT(list.getVSlider().y / 260.0, 0.2);
    EXPECT_NE(list.getVSlider().y, 0.0f);
    frames(list, 10);
    EXPECT_EQ(list.getPulseTime(), frozen);

    // A vertical drag: the arrow is gone for the visit, the slider fades.
    list.getContent()->setPosition(0, -450);
    list.touchDown(ofPoint(150, 150));
    list.touchMoved(ofPoint(150, 140));
    list.touchUp(ofPoint(150, 140));
    EXPECT_TRUE(list.isUserScrolled());
    frames(list, 1, 250);
    // 460 of 900 along a track of 300 - 40.
    EXPECT_NEAR(list.getVSlider().y, 460.0f * 260.0f / 900.0f, 1e-3);
    const std::vector<std::string> half = quads();
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].substr(0, half[0].find(" |")), "color 1 1 1 0.498039");
    EXPECT_EQ(half[0].find("quad 1: 200,"), half[0].find(" | ") + 3) << half[0];
    frames(list, 1, 250);
    EXPECT_TRUE(quads().empty());

    // Entered again, the arrow is armed; resting exactly at the end hides it.
    screen.willDisappear();
    screen.leave();
    screen.enter();
    EXPECT_FALSE(list.isUserScrolled());
    list.getContent()->setPosition(0, -900);
    EXPECT_TRUE(quads().empty());
    EXPECT_TRUE(list.isAtEnd());
    list.getContent()->setPosition(0, -899);
    EXPECT_EQ(quads().size(), 1u);
    EXPECT_FALSE(list.isAtEnd());
}

TEST_F(ScrollViewTest, TakesItsPicturesOnEnterAndGivesThemBackOnLeave) {
    auto references = [&](const std::string& path) {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    };
    screen.enter();
    // Seven of the eight views take the default slider and the default arrows.
    EXPECT_EQ(references("interface/scroller.png"), 7);
    EXPECT_EQ(references("interface/arrow_shop_down.png"), 7);
    EXPECT_EQ(references("interface/arrow_shop_up.png"), 7);
    EXPECT_EQ(references("pics/wide.png"), 1);
    EXPECT_EQ(references("pics/square30.png"), 0) << "arrows hidden";
    screen.willDisappear();
    screen.leave();
    for (const char* path : {"interface/scroller.png", "interface/arrow_shop_down.png", "pics/wide.png"})
        EXPECT_EQ(references(path), 0) << path;

    // Visits prepared in the background, as the switcher prepares a screen:
    // the preload and the enter after it take one reference between them.
    for (int visit = 0; visit < 20; ++visit) {
        PreloadQueue queue{WidgetHandle<Widget>(&screen)};
        while (!queue.empty()) {
            WidgetHandle<Widget> next = queue.back();
            queue.pop_back();
            if (Widget* widget = next.get()) widget->preload(queue, true);
        }
        screen.enter();
        screen.willDisappear();
        screen.leave();
    }
    for (const char* path : {"interface/scroller.png", "interface/arrow_shop_down.png", "interface/arrow_shop_up.png"})
        EXPECT_EQ(references(path), 0) << path << " after 20 preloaded visits";
    environment.images().purgeUnused();
    EXPECT_FALSE(environment.images().entryStatus(
        ImageManager::cacheKey(environment.images().imagePath("interface/scroller.png", 0))))
        << "purged once nobody holds it";
}

// Told of clicks; the item's name into the log.
class Clicks : public YButtonDelegate {
public:
    explicit Clicks(Log& log, const std::string& prefix = "clicked ") : m_log(log), m_prefix(prefix) {}
    void buttonClicked(YButton* button) override { m_log.push_back(m_prefix + button->getName()); }

private:
    Log& m_log;
    std::string m_prefix;
};

// Thirty buttons of 200x40 named button0, button1, ...
void fillButtons(ScrollView& list) {
    for (int i = 0; i < 30; ++i) {
        auto* button = new YButton("button" + std::to_string(i));
        button->setFrame(ofRectangle(0, 0, 200, 40));
        button->setOwned(true);
        list.addChild(button, 0, true);
    }
}

TEST_F(ScrollViewTest, ButtonsInTheListClickUpToTenUnitsOfDragAtTheReleasePoint) {
    struct Case {
        ofPoint down;
        ofPoint move;  // none when zero
        float contentY;
        Log clicks;
    };
    // button1 spans y 40..80 of the content; the view's x 100..300.
    const Case cases[] = {
        {{150, 150}, {0, 0}, 0, {"clicked button1"}},
        {{150, 150}, {0, -10}, -10, {"clicked button1"}},
        {{150, 150}, {0, -11}, -11, {}},
        {{150, 150}, {0, 11}, 11, {}},
        // Ten units, two of them along the list: the release lands 8 units to
        // the side, which is still on the button from its x 187, and past
        // its edge from x 195.
        {{287, 150}, {8, -2}, -2, {"clicked button1"}},
        {{295, 150}, {8, -2}, -2, {}},
    };
    ScrollView& list = view("list");
    fillButtons(list);
    Clicks clicks(log);
    screen.setButtonDelegate(&clicks, true);
    screen.enter();
    for (const Case& c : cases) {
        list.getContent()->setPosition(0, 0);
        log.clear();
        ASSERT_TRUE(list.touchDown(c.down));
        const ofPoint up(c.down.x + c.move.x, c.down.y + c.move.y);
        if (c.move != ofPoint()) list.touchMoved(up);
        list.touchUp(up);
        EXPECT_EQ(contentY(list), c.contentY) << c.down.x << " " << c.move.y;
        EXPECT_EQ(log, c.clicks) << c.down.x << " " << c.move.y;
        auto* pressed = dynamic_cast<YButton*>(list.findChild("button1", false));
        EXPECT_FALSE(pressed->isPressed()) << "let go in every case";
    }
}

TEST_F(ScrollViewTest, TheButtonDelegateReachesTheListsButtons) {
    ScrollView& list = view("list");
    fillButtons(list);
    auto* holder = new Widget("holder");
    holder->setFrame(ofRectangle(0, 0, 200, 40));
    holder->setOwned(true);
    auto* nested = new YButton("nested");
    nested->setFrame(ofRectangle(0, 0, 200, 40));
    nested->setOwned(true);
    holder->addChild(nested);
    list.addChild(holder, 0, true);
    auto delegateOf = [&](const std::string& name) {
        return dynamic_cast<YButton*>(list.findChild(name, true))->getDelegate();
    };
    Clicks first(log);
    Clicks second(log, "second ");
    screen.setButtonDelegate(&first, true);
    EXPECT_EQ(delegateOf("button0"), &first) << "through the screen, into the content";
    EXPECT_EQ(delegateOf("nested"), &first);
    list.setButtonDelegate(&second, false);
    EXPECT_EQ(delegateOf("button29"), &second);
    EXPECT_EQ(delegateOf("nested"), &first) << "not recursive: the content's own children only";

    screen.enter();
    list.touchDown(ofPoint(150, 110));
    list.touchUp(ofPoint(150, 110));
    EXPECT_EQ(log, (Log{"second button0"}));
}

}  // namespace
