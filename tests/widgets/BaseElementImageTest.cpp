// Touches on an element image reach its delegate in the image's own space;
// a tap is announced as "e_user_interaction"; keyboard and pad selection
// look at the image alone. The images sit in a parent, as on a screen, and
// every touch is fed into the parent.

#include "widgets/BaseElementImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "utils/json/JsonDocument.h"

namespace {

std::string at(const ofPoint& point) {
    // The casts truncate toward zero, so logs compare as "x,y" text and negative coordinates keep
    // their sign.
    return std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y));
}

class RecordingDelegate : public ElementImageDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>& log) : m_log(log) {}
    void elementTouchBegan(BaseElementImage* image, const ofPoint& point) override {
        m_log.push_back("began " + image->getName() + " " + at(point));
    }
    void elementTouchMoved(BaseElementImage* image, const ofPoint& point) override {
        m_log.push_back("moved " + image->getName() + " " + at(point));
    }
    void elementTouchEnded(BaseElementImage* image, const ofPoint& point) override {
        m_log.push_back("ended " + image->getName() + " " + at(point));
        // clearOnEnd lets the delegate drop itself from inside the end callback, which must stop
        // the interaction event from being sent.
        if (clearOnEnd) image->setDelegate(nullptr);
    }
    void elementMultiTouch(BaseElementImage* image) override { m_log.push_back("multi " + image->getName()); }

    bool clearOnEnd = false;

private:
    std::vector<std::string>& m_log;
};

// Logs the interaction events with their sender and JSON.
class InteractionRecorder : public EventListener {
public:
    explicit InteractionRecorder(std::vector<std::string>& log) : m_log(log) {
        // The recorder registers on construction and unregisters in its destructor, so no listener
        // outlives the fixture.
        EventManager::instance()->addListener(e_user_interaction, this);
    }
    ~InteractionRecorder() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        JsonDocument* document = event->parameter.asJson();
        const Widget* sender = static_cast<const Widget*>(event->sender);
        std::string json = document ? document->write() : "no json";
        // Spaces are removed so the JSON compares the same however the writer spaces it.
        json.erase(std::remove(json.begin(), json.end(), ' '), json.end());
        m_log.push_back(std::string("event ") + (sender ? sender->getName() : "?") + " " + json);
        return false;
    }

private:
    std::vector<std::string>& m_log;
};

// A child of the image that would take any multi-touch offered to it.
class MultiTouchChild : public Widget {
public:
    explicit MultiTouchChild(std::vector<std::string>& log) : Widget("child"), m_log(log) {}
    bool touchesBegan(const TouchMap&) override {
        m_log.push_back("child began");
        // Returning true claims the multi-touch, so the log shows whether the image passes the
        // touches on to it.
        return true;
    }
    void touchesMoved(const TouchMap&) override { m_log.push_back("child moved"); }
    void touchesEnded(const TouchMap&) override { m_log.push_back("child ended"); }

private:
    std::vector<std::string>& m_log;
};

class BaseElementImageTest : public testing::Test {
protected:
    // log is declared first, so it exists before delegate and recorder bind references to it. The
    // image frame covers x 100 to 196 and y 50 to 170 on the screen.
    BaseElementImageTest() : delegate(log), recorder(log) {
        screen.setFrame(ofRectangle(0, 0, 400, 300));
        image.setFrame(ofRectangle(100, 50, 96, 120));
        screen.addChild(&image);
    }
    // Detaching the children first means the screen no longer holds the image when the members are
    // destroyed, with image destroyed first since it is declared last.
    ~BaseElementImageTest() override { screen.removeAllChildren(); }

    std::vector<std::string> log;
    RecordingDelegate delegate;
    InteractionRecorder recorder;
    Widget screen{"screen"};
    BaseElementImage image{"fire", "icon"};
};

}  // namespace

TEST_F(BaseElementImageTest, ADownIsTakenOnlyInsideTheBoundsAndWithADelegate) {
    struct Case {
        bool delegate;
        float x, y;
        bool taken;
    };
    // Both edges are outside: x=100 and x=196 are refused, while (101,51) is taken. Without a
    // delegate even the middle is refused.
    const Case cases[] = {
        {true, 148, 110, true},   // the middle
        {true, 101, 51, true},    // just inside the top left corner
        {true, 100, 110, false},  // on the left edge
        {true, 196, 110, false},  // on the right edge
        {true, 250, 110, false},  // beside it
        {false, 148, 110, false},
    };
    for (const Case& c : cases) {
        log.clear();
        image.setDelegate(c.delegate ? &delegate : nullptr);
        EXPECT_EQ(screen.touchDown(ofPoint(c.x, c.y)), c.taken) << c.x << "," << c.y;
        EXPECT_EQ(screen.getCapturedChild(), c.taken ? &image : nullptr);
        screen.touchUp(ofPoint(c.x, c.y));
        if (c.taken) {
            // The local point is the screen point minus the frame origin (100,50), so (148,110)
            // becomes 48,60.
            const std::string local = at(ofPoint(c.x - 100, c.y - 50));
            // The interaction event comes after the end callback and carries an empty JSON object.
            EXPECT_EQ(log, (std::vector<std::string>{"began icon " + local, "ended icon " + local,
                                                     "event icon {}"}));
        } else {
            EXPECT_TRUE(log.empty()) << c.x << "," << c.y;
        }
    }
}

TEST_F(BaseElementImageTest, TheMovesAndTheUpOfATakenTouchFollowItOutsideTheBounds) {
    image.setDelegate(&delegate);
    ASSERT_TRUE(screen.touchDown(ofPoint(120, 60)));
    // Once captured, moves reach the image outside its bounds: (300,250) becomes 200,200 and
    // (10,5) becomes -90,-45.
    screen.touchMoved(ofPoint(300, 250));
    screen.touchMoved(ofPoint(10, 5));
    screen.touchUp(ofPoint(380, 290));
    EXPECT_EQ(log, (std::vector<std::string>{"began icon 20,10", "moved icon 200,200", "moved icon -90,-45",
                                             "ended icon 280,240", "event icon {}"}));

    // Scaled about its centre (48, 60): the delegate still gets local points.
    log.clear();
    image.setScale(2.0f);
    // With scale 2, local = (48,60) + (screen - (148,110)) / 2, so (108,90) maps to 48-20, 60-10,
    // which is 28,50.
    ASSERT_TRUE(screen.touchDown(ofPoint(148 - 40, 110 - 20)));
    screen.touchUp(ofPoint(148, 110));
    EXPECT_EQ(log, (std::vector<std::string>{"began icon 28,50", "ended icon 48,60", "event icon {}"}));
}

TEST_F(BaseElementImageTest, ADelegateThatLetsGoDuringTheUpSuppressesTheInteraction) {
    image.setDelegate(&delegate);
    delegate.clearOnEnd = true;
    ASSERT_TRUE(screen.touchDown(ofPoint(120, 60)));
    screen.touchUp(ofPoint(120, 60));
    // The delegate cleared itself during the up, so no "event icon" line follows.
    EXPECT_EQ(log, (std::vector<std::string>{"began icon 20,10", "ended icon 20,10"}));
    EXPECT_EQ(image.getDelegate(), nullptr);

    // Without a delegate the moves and ups of a touch captured elsewhere do nothing.
    log.clear();
    // These are direct calls with no captured down and no delegate, and they must log nothing.
    image.touchMoved(ofPoint(120, 60));
    image.touchUp(ofPoint(120, 60));
    EXPECT_TRUE(log.empty());
}

TEST_F(BaseElementImageTest, SeveralTouchesTellTheDelegateFirstThenTheWidget) {
    MultiTouchChild* child = new MultiTouchChild(log);
    child->setOwned(true);
    child->setFrame(ofRectangle(0, 0, 96, 120));
    image.addChild(child);
    // Both touch points fall inside the image's frame.
    const TouchMap touches = {{1, ofPoint(120, 60)}, {2, ofPoint(130, 70)}};

    image.setDelegate(&delegate);
    EXPECT_TRUE(screen.touchesBegan(touches));
    screen.touchesMoved(touches);
    screen.touchesEnded(touches);
    // For each phase the delegate hears "multi" before the child gets the touches.
    EXPECT_EQ(log, (std::vector<std::string>{"multi icon", "child began", "multi icon", "child moved",
                                             "multi icon", "child ended"}));

    log.clear();
    image.setDelegate(nullptr);
    EXPECT_TRUE(screen.touchesBegan(touches));
    screen.touchesEnded(touches);
    // Without a delegate the child still gets the touches, just with no "multi" lines.
    EXPECT_EQ(log, (std::vector<std::string>{"child began", "child ended"}));
}

TEST_F(BaseElementImageTest, PressTapsAVisibleImageEvenInsideAHiddenParent) {
    image.setDelegate(&delegate);
    screen.setVisible(false);
    EXPECT_TRUE(image.isSelectable());
    // press sends a down and an up at the image's local centre (48,60), even though its parent is
    // hidden.
    image.press();
    EXPECT_EQ(log, (std::vector<std::string>{"began icon 48,60", "ended icon 48,60", "event icon {}"}));

    image.setVisible(false);
    // isSelectable follows the image's own visibility only.
    EXPECT_FALSE(image.isSelectable());
}

TEST_F(BaseElementImageTest, SelectionAndDelegateAreTheCallersAndNamingFollowsTheConstructor) {
    EXPECT_FALSE(image.isSelected());
    EXPECT_EQ(image.getDelegate(), nullptr);
    image.setSelected(true);
    EXPECT_TRUE(image.isSelected());
    EXPECT_FALSE(image.isFlippedX());
    EXPECT_FALSE(image.isFlippedY());

    Game::ElementInfo water;
    water.name = "water";
    const BaseElementImage bound(&water, "slot");
    EXPECT_EQ(bound.getName(), "slot");
    EXPECT_EQ(bound.getElementName(), "water");
    // With no name given the widget name is empty.
    EXPECT_EQ(BaseElementImage(&water).getName(), "");
    // An empty element and an empty name give the name "empty".
    EXPECT_EQ(BaseElementImage("", "").getName(), "empty");
    // A null element info gives an empty element name.
    EXPECT_EQ(BaseElementImage(static_cast<Game::ElementInfo*>(nullptr)).getElementName(), "");
}
