// The slot machine's mana counter: how each announcement moves it, how long
// a run takes, and which sounds it plays.

#include "modes/slot/SMMoneyWidget.h"

#include <gtest/gtest.h>

#include <string>

#include "app/modes/slot/SlotWorld.h"
#include "ui/Label.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

class SMMoneyWidgetTest : public testing::Test {
protected:
    // Loads a layout, enters so the widget hears announcements, and keeps the label that shows the
    // amount.
    void make(const char* layout) {
        money.loadFromFile(layout);
        ASSERT_TRUE(money.isXmlLoaded());
        money.enter();
        value = dynamic_cast<Label*>(money.findChild("value", true));
        ASSERT_NE(value, nullptr);
    }
    // Announces as the screen's money record does: {"money": m, "operation": op}.
    void announce(const std::string& operation, int money) {
        JsonDocument document("{}");
        document.addChild("money", JSON_INT).setInt(money);
        document.addChild("operation", JSON_STRING).setString(operation);
        // Sent by name, so the widget reacts only while entered.
        sendEventByName(e_sm_changed_money, this, EventParameter::fromJson(document));
    }
    void frame(double ms) {
        double elapsed = ms;
        money.update(elapsed);
    }
    const std::string& shown() const { return value->getText(); }

    SlotWorld world;
    SMMoneyWidget money;
    Label* value = nullptr;
};

}  // namespace

TEST_F(SMMoneyWidgetTest, SetShowsAtOnceAndATakeRunsToItsTargetOverOneAndAHalfSeconds) {
    make("money.xml");
    EXPECT_EQ(shown(), "0");
    EXPECT_DOUBLE_EQ(money.getDuration(), 1500.0);
    // Operation s sets the amount at once; - starts a run down by its amount.
    announce("s", 120);
    EXPECT_EQ(shown(), "120");
    announce("-", 20);
    EXPECT_EQ(shown(), "120") << "the run starts with the next frame";
    frame(750);
    // The run is linear: halfway through 1500 ms, 120 - 20 * 750 / 1500 = 110.
    EXPECT_EQ(shown(), "110");
    frame(749);
    EXPECT_EQ(shown(), "100") << "100.013 shows as 100";
    EXPECT_FALSE(money.isAtRest());
    frame(1);
    // Rest comes only once the full 1500 ms have passed.
    EXPECT_TRUE(money.isAtRest());
    EXPECT_EQ(shown(), "100");
    EXPECT_TRUE(world.entries("play ").empty());
}

TEST_F(SMMoneyWidgetTest, AddingSoundsOnlyAtRestAndGivingBetsBackAlwaysSounds) {
    make("money.xml");
    announce("s", 120);
    announce("-", 20);
    frame(300);
    // At 300 ms the counter shows 116 and has not yet reached 100, so the add plays no sound.
    announce("+", 50);
    EXPECT_TRUE(world.entries("play ").empty()) << "no clink while the counter runs";
    // The run goes on from its old start towards the new target 150.
    frame(300);
    // The start stays 120 at time 0 and the target becomes 150, so at 600 ms the counter shows 120
    // + 30 * 600 / 1500 = 132.
    EXPECT_EQ(shown(), "132");
    frame(900);
    EXPECT_EQ(shown(), "150");
    announce("+", 50);
    // At rest, + plays sm_money and moves the target to 200.
    EXPECT_EQ(world.entries("play "), Journal{"play sm_money"});
    announce("=", 15);
    announce("=", 15);
    // Each = plays sm_clear whether or not the counter is running; two of 15 raise the target to
    // 230.
    EXPECT_EQ(world.entries("play "), (Journal{"play sm_money", "play sm_clear", "play sm_clear"}));
    frame(1500);
    EXPECT_EQ(shown(), "230");
}

TEST_F(SMMoneyWidgetTest, ADelayOf0JumpsInTheNextFrame) {
    // This layout gives a duration of 0, so a run ends in the first update.
    make("money_instant.xml");
    announce("s", 10);
    announce("+", 5);
    EXPECT_EQ(shown(), "10");
    frame(1);
    EXPECT_EQ(shown(), "15");
    EXPECT_TRUE(money.isAtRest());
}

TEST_F(SMMoneyWidgetTest, OtherOperationsAndParametersAreIgnored) {
    make("money.xml");
    announce("s", 40);
    announce("*", 10);
    announce("", 10);
    const std::string text = "{\"money\": 5, \"operation\": \"s\"}";
    sendEventByName(e_sm_changed_money, this, EventParameter::fromText(text));
    // A text parameter, a plain number and no parameter are all ignored, like the unknown
    // operations.
    sendEventByName(e_sm_changed_money, this, EventParameter::fromNumber(5));
    sendEventByName(e_sm_changed_money, this);
    frame(2000);
    EXPECT_EQ(shown(), "40");
    JsonDocument floating("{\"money\": 7.9, \"operation\": \"s\"}");
    sendEventByName(e_sm_changed_money, this, EventParameter::fromJson(floating));
    EXPECT_EQ(shown(), "7") << "a floating amount is truncated";
    JsonDocument missing("{\"operation\": \"s\"}");
    sendEventByName(e_sm_changed_money, this, EventParameter::fromJson(missing));
    // Without a money field, s sets 0.
    EXPECT_EQ(shown(), "0");
}

TEST_F(SMMoneyWidgetTest, LeftItHearsNothingAndEnteringStartsFromZero) {
    make("money.xml");
    announce("s", 40);
    money.leave();
    announce("s", 90);
    EXPECT_EQ(shown(), "40");
    money.enter();
    // Entering resets the shown amount to 0 before any event arrives.
    EXPECT_EQ(shown(), "0");
    announce("s", 90);
    EXPECT_EQ(shown(), "90");
}
