// The lock over the slot machine's controls: locked, it refuses new touches
// and hover without offering them inside; a touch begun before locking
// ends as usual.

#include "modes/slot/LockWidget.h"

#include <gtest/gtest.h>

#include <string>

#include "app/modes/slot/SlotWorld.h"
#include "ui/ProbeWidget.h"
#include "ui/YButton.h"

namespace {

class Clicks : public YButtonDelegate {
public:
    void buttonClicked(YButton*) override { ++clicks; }
    int clicks = 0;
};

class LockWidgetTest : public testing::Test {
protected:
    LockWidgetTest() {
        // The lock spans 400 by 300; the button covers (10,10) to (110,60) and the probe (200,10)
        // to (300,210), so (50,30) falls on the button and (250,50) on the probe.
        lock.setFrame(ofRectangle(0, 0, 400, 300));
        button = new YButton("bet");
        button->setFrame(ofRectangle(10, 10, 100, 50));
        button->setOwned(true);
        button->setDelegate(&clicks);
        lock.addChild(button);
        probe = new Probe("list", ofRectangle(200, 10, 100, 200), &log);
        probe->takesTouches = true;
        probe->takesHover = true;
        probe->setOwned(true);
        lock.addChild(probe);
        lock.enter();
        // Cleared after enter() so every test starts from an empty log, with nothing recorded
        // during setup.
        log.clear();
    }
    void tap(const ofPoint& point) {
        // The up is sent only when the down was taken, so a refused tap sends nothing further.
        if (lock.touchDown(point)) lock.touchUp(point);
    }

    SlotWorld world;
    Log log;
    Clicks clicks;
    // Declared after log and clicks, so it is destroyed before them while its children still point
    // at them.
    LockWidget lock;
    YButton* button = nullptr;
    Probe* probe = nullptr;
};

}  // namespace

TEST_F(LockWidgetTest, LockedItRefusesATapOnAButtonInsideAndHover) {
    tap(ofPoint(50, 30));
    EXPECT_EQ(clicks.clicks, 1) << "unlocked, a plain container";
    lock.setLocked(true);
    EXPECT_FALSE(lock.touchDown(ofPoint(50, 30)));
    // The up is sent anyway, showing that an up without an accepted down does not click.
    lock.touchUp(ofPoint(50, 30));
    EXPECT_EQ(clicks.clicks, 1);
    EXPECT_FALSE(lock.mouseMoved(ofPoint(250, 50)));
    // The message is streamed only on failure, that is when the log holds an entry.
    EXPECT_TRUE(log.empty()) << log.front();
    lock.setLocked(false);
    tap(ofPoint(50, 30));
    EXPECT_EQ(clicks.clicks, 2);
    EXPECT_TRUE(lock.mouseMoved(ofPoint(250, 50)));
}

TEST_F(LockWidgetTest, ADragBegunBeforeLockingEnds) {
    ASSERT_TRUE(lock.touchDown(ofPoint(250, 50)));
    lock.setLocked(true);
    lock.touchMoved(ofPoint(250, 120));
    lock.touchUp(ofPoint(250, 150));
    // Positions arrive relative to the probe's origin (200,10): (250,50) becomes 50,40.
    EXPECT_EQ(log, (Log{"list down 50,40", "list moved 50,110", "list up 50,140"}));
}
