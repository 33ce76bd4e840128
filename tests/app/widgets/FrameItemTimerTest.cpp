// The countdown of a time-limited good: which statuses start it, what the
// label says and how its colon blinks, when it stops, and which events and
// goods it ignores. Goods come from a small catalogue of test kinds whose
// status a test can force; the short time texts are clock-style fixtures.

#include "widgets/FrameItemTimer.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "app/FlowWorld.h"
#include "media/Localization.h"
#include "shop/CommodityFrame.h"
#include "shop/CommodityManager.h"
#include "ui/Label.h"
#include "core/FileText.h"
#include "widgets/WidgetsWorld.h"

namespace {

// A frame good whose status a test may force; its expiry is real, on the
// application's clock as the timer reads it.
class ScriptedFrame : public CommodityFrame {
public:
    // Passes the base good and its bought counterpart to CommodityFrame, together with a clock
    // that reads the application's now, the same clock the timer reads.
    ScriptedFrame(const std::string& base, const std::string& bought)
        : CommodityFrame(base, bought, [] { return getApplication()->now; }) {}
    // A forced status is returned as it is and leaves progress and value untouched; without one,
    // the real status comes from the expiry.
    int32_t status(float& progress, int32_t& value) override {
        return forced ? *forced : CommodityFrame::status(progress, value);
    }
    std::optional<int32_t> forced;
};

// The world's fixed time as a 32-bit value, the width in which expiries are set and compared.
constexpr uint32_t kNow = static_cast<uint32_t>(FlowWorld::kNow);
// The colon markup keeps the colour's low 24 bits and writes alpha ff when the colon is shown or
// 00 when it is hidden, so 0xFF123456 appears as ff123456 or 00123456.
constexpr uint32_t kColour = 0xFF123456;

class FrameItemTimerTest : public testing::Test {
protected:
    // The three kinds are registered before goods.xml is loaded, so the manager can make each
    // listed good by name: two scripted frame goods and one counted good of another kind.
    FrameItemTimerTest() : texts(std::string(PK_TESTS_DIR) + "/widgets/fixtures/frame_timer", "EN") {
        FactoryRegistry::registerClass("test_frame_a", [] {
            return static_cast<im::FactoryObject*>(new ScriptedFrame("test_frame_a", "test_frame_a_buy"));
        });
        FactoryRegistry::registerClass("test_frame_b", [] {
            return static_cast<im::FactoryObject*>(new ScriptedFrame("test_frame_b", "test_frame_b_buy"));
        });
        FactoryRegistry::registerClass("test_counted", [] {
            return static_cast<im::FactoryObject*>(new CommodityInConfig("test_counted", "test_counted_buy"));
        });
        writeFileText(world.path("goods.xml"), R"(<Commodities><Commodity name="test_frame_a"/>
            <Commodity name="test_frame_b"/><Commodity name="test_counted"/></Commodities>)");
        world.app->getCommodityManager()->load(world.path("goods.xml"));

        // The fixture texts are loaded and English is chosen before this localization becomes the
        // global instance that the timer formats with.
        texts.getLanguages();
        std::set<std::string> characters;
        texts.setLanguage("EN", characters);
        Localization::setInstance(&texts);
    }
    ~FrameItemTimerTest() override {
        // The destructor body runs before the members are destroyed. The timer leaves while the
        // world still exists, and the global localization is cleared before texts goes away.
        if (timer) timer->leave();
        Localization::setInstance(nullptr);
    }

    ScriptedFrame& frame(const char* name) {
        // Valid only for the two scripted frame goods.
        return *dynamic_cast<ScriptedFrame*>(world.app->getCommodityManager()->findCommodity(name));
    }
    // A timer over the good, entered, its label in the test colour.
    FrameItemTimer& enter(const char* commodity = "test_frame_a") {
        // Each call builds a new timer bound to the good and to frame_changed, and that timer
        // replaces the previous one; the tests leave the old timer first.
        timer = widgetFromLayout<FrameItemTimer>(std::string("<FrameItemTimer commodity=\"") + commodity +
                                                 R"(" event="frame_changed"><Widget name="box"><Text name="time"/>
                                                 </Widget></FrameItemTimer>)");
        label = dynamic_cast<Label*>(timer->findChild("time", true));
        label->setColor(kColour);
        label->setVisible(true);  // so a hidden label is the timer's doing
        timer->enter();
        return *timer;
    }
    void frameUpdate() {
        // Advances one 16 ms frame; the tests move the application's now themselves to change the
        // time left.
        double elapsed = 16.0;
        timer->update(elapsed);
    }

    FlowWorld world;
    Localization texts;
    std::unique_ptr<FrameItemTimer> timer;
    Label* label = nullptr;
};

}  // namespace

TEST_F(FrameItemTimerTest, OwnedOrActiveGoodsCountDownAndOtherStatusesHide) {
    // The expiry is 90 s ahead and the status is forced in turn. Only statuses 1 and 2 start the
    // countdown, while -1, 0 and 3 hide the label and leave it empty.
    frame("test_frame_a").set(kNow + 90, true);
    for (int32_t status : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(status);
        frame("test_frame_a").forced = status;
        enter();
        frameUpdate();
        const bool counts = status == 1 || status == 2;
        EXPECT_EQ(timer->isActive(), counts);
        EXPECT_EQ(label->isVisible(), counts);
        EXPECT_EQ(label->getText().empty(), !counts);
        timer->leave();
    }
}

TEST_F(FrameItemTimerTest, TheTextFollowsTheLargestUnitAndTheColonBlinksEachSecond) {
    frame("test_frame_a").set(kNow + 90, false);
    enter();
    frameUpdate();
    // The colon follows the seconds left: 90 is even and hides it, while 89, one second later, is
    // odd and shows it.
    EXPECT_EQ(label->getText(), "1{{color=00123456}}:{{/color}}30") << "an even second hides the colon";
    world.app->now += 1;
    frameUpdate();
    EXPECT_EQ(label->getText(), "1{{color=ff123456}}:{{/color}}29");
    timer->leave();

    // With the fixture texts, a day or more shows days and hours, an hour or more shows hours and
    // minutes, a minute or more shows minutes and seconds, and anything less shows seconds only.
    // The parts are not zero-padded, as 3 h 4 min gives "3:4", and its 11041 seconds are odd, so
    // the colon shows.
    const struct {
        uint32_t left;
        const char* text;
    } cases[] = {
        {2 * 86400 + 5 * 3600 + 7 * 60 + 9, "2 d 5 h"},
        {3 * 3600 + 4 * 60 + 1, "3{{color=ff123456}}:{{/color}}4"},
        {59, "59"},
        {1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        frame("test_frame_a").set(kNow + c.left, false);
        world.app->now = kNow;
        enter();
        frameUpdate();
        EXPECT_EQ(label->getText(), c.text);
        timer->leave();
    }
}

TEST_F(FrameItemTimerTest, RunningOutHidesTheLabelAtTheNextUpdate) {
    // The status still says owned, but the time is already over.
    frame("test_frame_a").set(kNow - 1, true);
    // The status is forced to owned while the expiry is already one second gone.
    frame("test_frame_a").forced = 1;
    enter();
    EXPECT_TRUE(label->isVisible()) << "the status alone decides at enter";
    frameUpdate();
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(timer->isActive());
    timer->leave();

    frame("test_frame_a").forced.reset();
    // The real status applies again with 2 s left, so the label reads "2" before the clock moves.
    frame("test_frame_a").set(kNow + 2, true);
    enter();
    frameUpdate();
    EXPECT_EQ(label->getText(), "2");
    world.app->now += 2;
    frameUpdate();
    EXPECT_FALSE(label->isVisible()) << "the expiry second itself is over";
    world.app->now -= 2;
    frameUpdate();
    EXPECT_FALSE(label->isVisible()) << "only the event or a new enter starts it again";
}

TEST_F(FrameItemTimerTest, OnlyTheBoundGoodsEventReadsTheStatusAgain) {
    ScriptedFrame& bound = frame("test_frame_a");
    bound.set(kNow + 600, true);
    bound.forced = 0;
    // A forced status of 0 at enter keeps the label hidden, and switching it to 2 afterwards
    // changes nothing until the timer reads the status again.
    enter();
    EXPECT_FALSE(label->isVisible());
    bound.forced = 2;

    frameUpdate();
    EXPECT_FALSE(label->isVisible()) << "no polling between events";
    // Another good as sender, no sender and another event name are all ignored.
    sendEventByName("frame_changed", &frame("test_frame_b"));
    sendEventByName("frame_changed", nullptr);
    sendEventByName("other_event", static_cast<Commodity*>(&bound));
    EXPECT_FALSE(label->isVisible());

    sendEventByName("frame_changed", static_cast<Commodity*>(&bound));
    EXPECT_TRUE(label->isVisible());
    frameUpdate();
    // 600 s left shows as 10:0, with the colon hidden because 600 is even.
    EXPECT_EQ(label->getText(), "10{{color=00123456}}:{{/color}}0");

    timer->leave();
    bound.forced = 0;
    sendEventByName("frame_changed", static_cast<Commodity*>(&bound));
    EXPECT_TRUE(label->isVisible()) << "a timer that left hears nothing";
}

TEST_F(FrameItemTimerTest, AGoodOfAnotherKindOrNoGoodLeavesTheLabelHidden) {
    // test_counted is a good of another kind, missing is not in the catalogue and the empty name
    // finds nothing. None of them binds, so the event and the update leave the label hidden.
    for (const char* name : {"test_counted", "missing", ""}) {
        SCOPED_TRACE(name);
        enter(name);
        EXPECT_EQ(timer->getCommodity(), nullptr);
        Commodity* good = world.app->getCommodityManager()->findCommodity(name);
        sendEventByName("frame_changed", good);
        frameUpdate();
        EXPECT_FALSE(label->isVisible());
        EXPECT_FALSE(timer->isActive());
        timer->leave();
    }
}

TEST_F(FrameItemTimerTest, TimesCompareAsUnsigned32BitNumbers) {
    const struct {
        int64_t now;
        uint32_t expiry;
        const char* text;  // null: hidden
    } cases[] = {
        // Past 2^31 is still later than now, not a negative time long gone.
        {FlowWorld::kNow, 0x80000000u, "5179 d 5 h"},
        // The clock is read as its low 32 bits.
        {(int64_t{1} << 32) + 100, 190, "1{{color=00123456}}:{{/color}}30"},
        {(int64_t{1} << 32) + 100, 100, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiry);
        // The last two rows set the clock to 2^32 + 100, whose low 32 bits are 100. Expiry 190
        // leaves 90 s, shown as 1:30 with the colon hidden, while expiry 100 leaves none, so the
        // label hides.
        world.app->now = c.now;
        frame("test_frame_a").set(c.expiry, true);
        frame("test_frame_a").forced = 2;
        enter();
        frameUpdate();
        EXPECT_EQ(label->isVisible(), c.text != nullptr);
        if (c.text) { EXPECT_EQ(label->getText(), c.text); }
        timer->leave();
    }
}
