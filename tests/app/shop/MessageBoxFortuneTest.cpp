// The wheel of fortune on a fixture layout over the shipped goods and
// dialogs, with the application clock and the 15-bit source fixed: the
// default table's first visit, the free-spin countdown, paid spins and the
// no-mana box, the draw counts and their cycle, the stars, the special
// prizes and their event texts, the spin's geometry and timing frame by
// frame, and a spin cut short by "back".

#include "shop/MessageBoxFortune.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "RewardWorld.h"
#include "app/ShippedStrings.h"
#include "animation/AnimationController.h"
#include "core/ConfigKeys.h"
#include "core/EventNames.h"
#include "ui/Label.h"
#include "utils/Geometry.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"

namespace {

// The wheel's angles are in radians; this constant turns them into full turns, degrees and sectors
// of pi/4 in the checks below.
constexpr double kFortunePi = 3.14159265358979323846;

// Eight sectors with a child per prize of the default table (and "dotted"),
// each with its "txt"; a win animation in every sector; the pointer, the
// stars, the three prices, the buttons and the countdown.
std::string fortuneLayout() {
    // Nine prize names, the default table's prizes plus "dotted"; every sector gets a child widget
    // for each of them, so whichever prize is placed in a sector has a widget there to show, each
    // with a "txt" label for its amount.
    const char* prizes[] = {"mana", "gray", "dotted", "disable_repetitions", "hint1", "hint2", "_JACKPOT_", "_CHEST_", "_SPIN_"};
    // The wheel_table sits at the centre (512, 384) of a 1024x768 layout; the sectors are its
    // children, so turning the table turns them all.
    std::string xml = R"(<Layout name="Fortune" width="1024" height="768">
  <Widget name="wheel_table" x="512" y="384" width="10" height="10">)";
    // Eight sectors, slot_0 to slot_7, each pi/4 (45 degrees) wide, which is what the
    // sector-offset check in the spin test assumes.
    for (int s = 0; s < 8; ++s) {
        // In this fixture every sector starts hidden.
        xml += "<Widget name=\"slot_" + std::to_string(s) + "\" visible=\"0\">";
        for (const char* prize : prizes)
            xml += std::string("<Widget name=\"") + prize + "\"><Text name=\"txt\" width=\"60\" height=\"20\" font=\"small\" text=\"X\"/></Widget>";
        // Each sector owns a win animation; the spin test checks that the one in the drawn prize's
        // sector is playing once the wheel stops.
        xml += R"(<AnimController name="win_anim"><EfxMove from_x="0" to_x="5" mode="ftx" duration="5"/></AnimController>)";
        xml += "</Widget>";
    }
    // Closes wheel_table. What follows are the widgets the wheel looks up by name: the pointer,
    // three star holders with a full and an empty image, the three jackpot prices, the three spin
    // buttons, the countdown whose "%s" takes the remaining time (localise="0" keeps this text as
    // written), and back.
    xml += R"(</Widget>
  <Image name="wheel_arrow" x="500" y="100" width="20" height="40"/>
  <Widget name="stars">
    <Widget name="star1"><Image name="star_full"/><Image name="star_empty"/></Widget>
    <Widget name="star2"><Image name="star_full"/><Image name="star_empty"/></Widget>
    <Widget name="star3"><Image name="star_full"/><Image name="star_empty"/></Widget>
  </Widget>
  <Widget name="price_1"><Text name="txt" font="small" text="X"/></Widget>
  <Widget name="price_2"><Text name="txt" font="small" text="X"/></Widget>
  <Widget name="price_3"><Text name="txt" font="small" text="X"/></Widget>
  <Button name="spin_free" width="100" height="40"/>
  <Button name="spin" width="100" height="40"><Text name="price" font="small" text="X"/></Button>
  <Button name="spin_disabled" width="100" height="40"/>
  <Text name="countdown" width="300" height="30" font="small" text="Next free spin: %s" localise="0"/>
  <Button name="back" width="100" height="40"/>
</Layout>)";
    // The XML is parsed by the fixture's SetUp, not read from disk.
    return xml;
}

// One prize to draw ("_SPIN_" by default), and a filler that can sit on the
// wheel but is never drawn.
std::string onlyDraws(const std::string& name, const std::string& extra = std::string()) {
    // Mana with appear_prob 100 but choose_prob 0 is placed on the wheel yet never picked. The
    // named prize has weight 1000, so every draw picks it. `extra` is spliced inside the named
    // prize's object, so it must begin with a comma, e.g. ", \"quantity\": 5".
    return "{\"mana\": {\"quantity\": 30, \"appear_prob\": 100, \"choose_prob\": 0}, \"" + name +
           "\": {\"appear_prob\": 100, \"choose_prob\": 1000" + extra + "}}";
}

// Each test builds its wheel over a RewardWorld that holds the config, the goods and the dialog
// queue. TearDown always calls leave, which is why tests that leave the wheel themselves end with
// one more enter().
class FortuneTest : public testing::Test {
protected:
    void SetUp() override {
        TiXmlDocument document;
        document.Parse(fortuneLayout().c_str());
        // The layout is registered under the shipped file's name, "fortune.xml", while its content
        // is the fixture above.
        wheel.loadFromXml("fortune.xml", document.RootElement());
    }
    void TearDown() override { wheel.leave(); }

    Config& config() { return world.config(); }
    Commodity& mana() { return world.good("mana"); }
    // Spends everything first, so the count is exactly `amount` whatever earlier spins or tests
    // left.
    void setMana(uint32_t amount) {
        mana().spend(mana().count());
        mana().add(amount, false);
    }
    Widget* find(const std::string& name) { return wheel.findChild(name, true); }
    bool visible(const std::string& name) {
        Widget* widget = find(name);
        return widget && widget->isVisible();
    }
    // The wheel reads its table from fortune_wheel_slots on enter, so the table has to be written
    // before enter is called.
    void enterWith(const std::string& table) {
        config().setString(ConfigKey::fortune_wheel_slots, table);
        wheel.enter();
    }
    // One frame of 16 ms on the wheel's clock.
    void frame() {
        double ms = 16.0;
        wheel.update(ms);
    }
    // Frames until the wheel stops turning and the prize is given; how many.
    int spinToEnd() {
        // Counts frames until isSpinning ends, which covers both the turn and the one-second wait
        // before the prize is paid. The cap of 100000 frames (about 27 minutes at 16 ms each) ends
        // the loop on a wheel that never stops.
        int frames = 0;
        while (wheel.isSpinning() && frames < 100000) {
            frame();
            ++frames;
        }
        return frames;
    }
    void clickNamed(const std::string& name) {
        auto* button = dynamic_cast<YButton*>(find(name));
        // An ASSERT in a void helper returns only from the helper, so the test goes on after a
        // missing button; the failure is still recorded.
        ASSERT_NE(button, nullptr) << name;
        wheel.buttonClicked(button);
    }
    // Prizes arrive as message boxes queued on the app, so this count tells whether a prize has
    // been paid.
    size_t rewardBoxes() { return queuedBoxes(world.app()).size(); }

    RewardWorld world;
    MessageBoxFortune wheel;
    // Records the name and text of both fortune events in the order they are sent; tests compare
    // events.texts with expected sequences.
    EventRecorder events{event_fortune_spin, event_fortune_action};
};

TEST(FortuneMath, EaseWheelSignedFmodAndTheWeightedPick) {
    // easeWheel(from, to, t) returns `from` exactly at t = 0 and `to` exactly at t = 1.
    EXPECT_DOUBLE_EQ(easeWheel(2.0, 10.0, 0.0), 2.0);
    EXPECT_DOUBLE_EQ(easeWheel(2.0, 10.0, 1.0), 10.0);
    // t^0.36 = 0.5 at t = 0.5^(1/0.36): the midpoint comes early.
    EXPECT_NEAR(easeWheel(0.0, 1.0, std::pow(0.5, 1.0 / 0.36000001430511475)), 0.5, 1e-12);
    // The curve rises fast: 0.1^0.36 is about 0.437, well above 0.3.
    EXPECT_GT(easeWheel(0.0, 1.0, 0.1), 0.3);

    const struct {
        double a, b, expected;
    } fmods[] = {{7.0, 3.0, 1.0}, {-7.0, 3.0, -1.0}, {0.0, 3.0, 0.0}, {6.0, 3.0, 0.0}, {-0.5, 0.785, -0.5}};
    for (const auto& c : fmods) EXPECT_DOUBLE_EQ(signedFmod(c.a, c.b), c.expected) << c.a << " " << c.b;

    // No weights, or no positive weight, yields -1.
    EXPECT_EQ(weightedPick({}), -1);
    EXPECT_EQ(weightedPick({0, 0, -5}), -1);
    // With only one positive weight, at index 1, every seed picks it; the zeros and the negative
    // -3 are never chosen.
    for (unsigned seed = 1; seed < 50; ++seed) {
        srand15(seed);
        EXPECT_EQ(weightedPick({0, 7, -3, 0}), 1);
    }
    // Weights 1 and 3: r = rand15 / 32768 * 4, the first below 1.
    srand15(1);
    // Reading the first 15-bit value from seed 1 and then reseeding replays that same value inside
    // weightedPick, so the expected index can be worked out from it. With r = first / 32768 * 4,
    // first = 8191 gives r of about 0.9999 and index 0, while 8192 gives exactly 1.0 and index 1.
    const int first = rand15();
    srand15(1);
    EXPECT_EQ(weightedPick({1, 3}), first / 32768.0f * 4.0f < 1.0f ? 0 : 1);
}

TEST_F(FortuneTest, AFirstVisitOffersTheFreeSpinWithTheJackpotInSectorOne) {
    // Four different clocks give the same first layout, so placing the default table does not
    // depend on the time.
    for (int64_t time : {RewardWorld::kNow, RewardWorld::kNow + 1, RewardWorld::kNow + 77, RewardWorld::kNow + 4242}) {
        SCOPED_TRACE(time);
        world.app().now = time;
        wheel.enter();
        ASSERT_EQ(wheel.wheelSlots().size(), 8u);
        EXPECT_EQ(wheel.wheelSlots()[0].name, "_JACKPOT_");
        // The jackpot, slot 0, is placed in sector 1, and that sector's picture is turned by one
        // sector, 45 degrees.
        EXPECT_EQ(wheel.sectorOfSlot()[0], 1);
        Widget* jackpot = find("slot_1")->findChild("_JACKPOT_", false);
        EXPECT_TRUE(jackpot->isVisible());
        EXPECT_FLOAT_EQ(jackpot->getTransform().getRotation(), 45.0f);
        // The jackpot's label is empty; the mana widget in the same sector stays hidden, since
        // each sector shows only its own prize.
        EXPECT_EQ(dynamic_cast<Label*>(jackpot->findChild("txt", true))->getText(), "");
        EXPECT_FALSE(find("slot_1")->findChild("mana", false)->isVisible());
        // The prizes never placed (appear_prob 0) stay off the wheel.
        for (const WheelSlot& slot : wheel.wheelSlots()) EXPECT_GT(slot.appearProb, 0) << slot.name;
        // Only five of the eight placed prizes are candidates for a draw.
        EXPECT_EQ(wheel.candidates().size(), 5u);
        wheel.leave();
    }
    // These checks read the widgets as the last enter in the loop left them: the pointer straight
    // and, on a first visit, only the free spin offered.
    EXPECT_NEAR(find("wheel_arrow")->getTransform().getRotation(), 0.0f, 1e-3f);
    EXPECT_TRUE(visible("spin_free"));
    EXPECT_FALSE(visible("spin"));
    EXPECT_FALSE(visible("countdown"));
    EXPECT_FALSE(visible("spin_disabled"));
    // price_1 shows three stars' prize, price_3 one star's.
    EXPECT_EQ(dynamic_cast<Label*>(find("price_1")->findChild("txt", true))->getText(), "4800");
    EXPECT_EQ(dynamic_cast<Label*>(find("price_2")->findChild("txt", true))->getText(), "800");
    EXPECT_EQ(dynamic_cast<Label*>(find("price_3")->findChild("txt", true))->getText(), "120");
    EXPECT_EQ(wheel.chestPackName(), "action_pack3");
    // Entered again so that TearDown's leave closes an entered wheel.
    wheel.enter();
}

TEST_F(FortuneTest, TheFreeSpinComesBackAfterTheCooldownWithItsCountdown) {
    enterWith(onlyDraws("hint1", ", \"quantity\": 5"));
    // A free spin stores the app's clock as fortune_last_free_spin_time, here RewardWorld::kNow.
    clickNamed("spin_free");
    EXPECT_EQ(config().getUInt(ConfigKey::fortune_last_free_spin_time), static_cast<uint32_t>(RewardWorld::kNow));
    EXPECT_EQ(events.texts, std::vector<std::string>{"spin_free"});
    frame();
    // While the wheel turns, only the disabled button shows.
    EXPECT_TRUE(visible("spin_disabled"));
    EXPECT_FALSE(visible("spin_free"));
    EXPECT_FALSE(visible("spin"));
    spinToEnd();
    EXPECT_FALSE(visible("spin_disabled"));
    EXPECT_TRUE(visible("spin"));
    // After the free spin the paid spin takes its place, priced at 100 mana, the price the
    // paid-spin test takes from 250 to leave 150.
    EXPECT_EQ(dynamic_cast<Label*>(find("spin")->findChild("price", true))->getText(), "100");
    EXPECT_TRUE(visible("countdown"));
    const std::string countdown = dynamic_cast<Label*>(find("countdown"))->getText();
    EXPECT_EQ(countdown.rfind("Next free spin: ", 0), 0u) << countdown;
    EXPECT_EQ(countdown.find("%s"), std::string::npos);

    // 7200 s after the free spin it is still waiting; one more and it is back.
    world.app().now = RewardWorld::kNow + 7200;
    // A frame is needed after each clock change, since the buttons and the countdown are refreshed
    // in update. Free again only at 7201 s, so the cooldown has to be passed, not just reached.
    frame();
    EXPECT_FALSE(wheel.isFreeSpinAvailable());
    world.app().now = RewardWorld::kNow + 7201;
    frame();
    EXPECT_TRUE(wheel.isFreeSpinAvailable());
    EXPECT_TRUE(visible("spin_free"));
    EXPECT_FALSE(visible("countdown"));
}

TEST_F(FortuneTest, APaidSpinCostsTheSpinPriceUnlessManaIsUnlimited) {
    // A free spin taken just now leaves only the paid "spin" button to click.
    config().setUInt(ConfigKey::fortune_last_free_spin_time, static_cast<uint32_t>(RewardWorld::kNow));
    enterWith(onlyDraws("_SPIN_"));
    setMana(250);
    clickNamed("spin");
    EXPECT_EQ(mana().count(), 150u);
    EXPECT_TRUE(wheel.isSpinning());
    // A click while the wheel turns is refused and costs nothing.
    clickNamed("spin");
    EXPECT_EQ(mana().count(), 150u);
    spinToEnd();

    // With unlimited mana bought, a spin runs even with no mana at all. The events come in this
    // order: the first purchase, the refused click, the _SPIN_ prize, then the second purchase; a
    // _SPIN_ prize queues no box.
    config().setBool(ConfigKey::mana_unlimited_purchased, true);
    mana().spend(mana().count());
    clickNamed("spin");
    EXPECT_TRUE(wheel.isSpinning());
    EXPECT_EQ(events.texts, (std::vector<std::string>{"spin_buy", "spin_disabled", R"({"name" : "_SPIN_"})", "spin_buy"}));
    EXPECT_EQ(rewardBoxes(), 0u);
}

TEST_F(FortuneTest, TooLittleManaAsksForMoreOnlyWhereTheDeviceSellsIt) {
    config().setUInt(ConfigKey::fortune_last_free_spin_time, static_cast<uint32_t>(RewardWorld::kNow));
    enterWith(onlyDraws("_SPIN_"));
    mana().spend(mana().count());
    // 99 mana, one short of the 100 the spin costs.
    mana().add(99, false);

    // Where the device sells mana, the box offers More and Cancel with tag 2, and answering it
    // with 1 asks to switch to the ShopMoney screen.
    world.dialogs.environment.device().flags["hasInAppSupport"] = true;
    clickNamed("spin");
    std::vector<QueuedBox> boxes = queuedBoxes(world.app());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->textKey(), "SHOP_NO_MANA");
    EXPECT_EQ(boxes[0].box->leftButton(), "MESSAGEBOX_MORE");
    EXPECT_EQ(boxes[0].box->rightButton(), "MESSAGEBOX_CANCEL");
    EXPECT_EQ(boxes[0].tag, 2);
    EXPECT_FALSE(wheel.isSpinning());
    EXPECT_EQ(mana().count(), 99u);
    answerOldestBox(world.app(), 1);
    EXPECT_EQ(world.app().getChangeWidgetController().pendingRequests().front().first, "ShopMoney");
    // The request is cleared and the screen set back to MainMenu, so the second half starts with
    // no pending request.
    world.app().getChangeWidgetController().reset();
    world.app().getChangeWidgetController().switchNow("MainMenu");

    // Without in-app support the box has only a middle Cancel button and tag 3; answering it asks
    // for no screen. Both refused spins send "spin_no_money" and cost nothing.
    world.dialogs.environment.device().flags["hasInAppSupport"] = false;
    clickNamed("spin");
    boxes = queuedBoxes(world.app());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->middleButton(), "MESSAGEBOX_CANCEL");
    EXPECT_EQ(boxes[0].box->leftButton(), "");
    EXPECT_EQ(boxes[0].tag, 3);
    answerOldestBox(world.app(), 1);
    EXPECT_TRUE(world.app().getChangeWidgetController().pendingRequests().empty());
    EXPECT_EQ(events.texts, (std::vector<std::string>{"spin_no_money", "spin_no_money"}));
}

TEST_F(FortuneTest, ASpinStopsInsideItsSectorAndPaysASecondLater) {
    const struct {
        int64_t time;
        int frames;  // frames run before this spin, so the wheel starts off zero
    } cases[] = {{RewardWorld::kNow, 0}, {RewardWorld::kNow + 3, 1}, {RewardWorld::kNow + 1234, 2}, {RewardWorld::kNow + 99, 3}};
    // Each case runs c.frames + 1 spins from one enter, so every spin after the first starts from
    // where the previous one stopped rather than from zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        world.app().now = c.time;
        config().setUInt(ConfigKey::fortune_last_free_spin_time, 0);
        wheel.enter();
        for (int spin = 0; spin <= c.frames; ++spin) {
            const float start = wheel.angle();
            const int boxesBefore = static_cast<int>(rewardBoxes());
            // Set before every click, so the paid spins after the free one cost nothing.
            config().setBool(ConfigKey::mana_unlimited_purchased, true);
            clickNamed(spin == 0 ? "spin_free" : "spin");
            ASSERT_TRUE(wheel.isSpinning());
            const int drawn = wheel.drawnIndex();
            ASSERT_GE(drawn, 0);
            // The distance to the target, in full turns, must lie between 9.4 and 20.6.
            const double turns = (wheel.targetAngle() - start) / (2.0 * kFortunePi);
            EXPECT_GT(turns, 9.4);
            EXPECT_LT(turns, 20.6);
            // The turn lasts sqrt(|distance in radians|) * 1000 + 100 ms. Ten turns are 62.83
            // radians; the square root is about 7.93, so the turn takes about 8027 ms.
            EXPECT_NEAR(wheel.durationMs(), std::sqrt(std::fabs(start - wheel.targetAngle())) * 1000.0 + 100.0, 0.01);

            // Turning: the wheel shows -angle, wrapped.
            frame();
            // The table is drawn at minus the wheel's angle, in degrees and wrapped by
            // normalizeAngle.
            float shown = static_cast<float>(-wheel.angle() * 180.0 / kFortunePi);
            float expected = shown;
            EXPECT_FLOAT_EQ(find("wheel_table")->getTransform().getRotation(), normalizeAngle(expected));

            // The frame's 16 ms in steps of 0.5555556 ms.
            const int stopFrame = static_cast<int>(std::ceil(wheel.durationMs() / 16.0));
            int frames = 1;
            while (!wheel.isStopped() && frames < 100000) {
                frame();
                ++frames;
            }
            EXPECT_NEAR(frames, stopFrame, 1);
            // The turn ends exactly on the target angle, not beyond it.
            EXPECT_FLOAT_EQ(wheel.angle(), wheel.targetAngle());
            const int sector = wheel.sectorOfSlot()[drawn];
            auto* win = dynamic_cast<AnimationController*>(find("slot_" + std::to_string(sector))->findChild("win_anim", true));
            ASSERT_NE(win, nullptr);
            EXPECT_TRUE(win->isPlaying());
            // The stop's offset from the centre of its sector, which lies at sector * pi/4,
            // wrapped into [-pi, pi]. The bound of 20 degrees keeps the stop 2.5 degrees inside
            // the sector's edges.
            double offset = std::fmod(wheel.angle(), 2.0 * kFortunePi) - sector * kFortunePi / 4.0;
            if (offset < -kFortunePi) offset += 2.0 * kFortunePi;
            if (offset > kFortunePi) offset -= 2.0 * kFortunePi;
            // Under the pointer at the top centre: inside the sector's 22.5
            // degrees either way.
            EXPECT_GE(offset, -20.0 * kFortunePi / 180.0 - 1e-4);
            EXPECT_LE(offset, 20.0 * kFortunePi / 180.0 + 1e-4);

            // The prize waits one second (63 frames of 16 ms) after the stop.
            const double stoppedAt = wheel.elapsedMs();
            int waited = 0;
            while (wheel.isSpinning() && waited < 1000) {
                EXPECT_EQ(static_cast<int>(rewardBoxes()) - boxesBefore, 0) << "no prize before the second is over";
                frame();
                ++waited;
            }
            EXPECT_NEAR(waited, std::ceil((wheel.durationMs() + 1000.0 - stoppedAt) / 16.0), 1);
            // Once the prize is paid, the drawn index goes back to -1.
            EXPECT_EQ(wheel.drawnIndex(), -1);
            // By then the pointer hangs straight again over the winning
            // sector, not tilted towards the next one.
            EXPECT_LT(std::fabs(wheel.arrowAngle() * 180.0 / kFortunePi), 3.0) << "stopped in sector offset "
                                                                                 << offset * 180.0 / kFortunePi;
            float pointer = static_cast<float>(wheel.arrowAngle() * 180.0 / kFortunePi);
            EXPECT_FLOAT_EQ(find("wheel_arrow")->getTransform().getRotation(), normalizeAngle(pointer));
        }
        wheel.leave();
    }
}

// The spin is timed in milliseconds of the frames' clock: a busy machine's
// slow frames end it at the same time as quick ones, never later.
TEST_F(FortuneTest, ASpinLastsItsTimeOnTheClockAtAnyFrameRate) {
    // Unlimited mana, so every paid spin runs in each case.
    config().setBool(ConfigKey::mana_unlimited_purchased, true);
    // Frame lengths from about 60 frames a second down to 4.
    for (double frameMs : {16.666667, 33.0, 100.0, 250.0}) {
        SCOPED_TRACE(frameMs);
        enterWith(onlyDraws("_SPIN_"));
        clickNamed("spin");
        ASSERT_TRUE(wheel.isSpinning());
        // The planned end is the turn plus the one-second wait. The clock must reach it and pass
        // it by less than one frame (plus 1 ms slack). With 250 ms frames and a plan of 8027 ms,
        // the loop ends at 8250 ms, under 8278.
        const double planned = wheel.durationMs() + 1000.0;
        double clock = 0.0;
        // The 60 second cap ends a wheel that never stops.
        while (wheel.isSpinning() && clock < 60000.0) {
            double ms = frameMs;
            wheel.update(ms);
            clock += frameMs;
        }
        EXPECT_FALSE(wheel.isSpinning());
        EXPECT_GE(clock, planned);
        EXPECT_LT(clock, planned + frameMs + 1.0);
        wheel.leave();
    }
}

TEST_F(FortuneTest, DrawsUseUpTheirCountsAndZeroIsNeverDrawn) {
    // Two draws of hint1, one of gray, none of mana: then the last prize.
    const std::string table =
        R"({"hint1": {"quantity": 5, "appear_prob": 100, "choose_prob": 2}, )"
        R"("mana": {"quantity": 30, "appear_prob": 100, "choose_prob": 0}, )"
        R"("gray": {"quantity": 12, "appear_prob": 100, "choose_prob": 1}})";
    config().setBool(ConfigKey::mana_unlimited_purchased, true);
    enterWith(table);
    ASSERT_EQ(wheel.wheelSlots().size(), 3u);
    // The count for each prize name, read right after each click and before spinToEnd sets the
    // drawn index back to -1.
    std::map<std::string, int> drawn;
    for (int spin = 0; spin < 3; ++spin) {
        clickNamed("spin");
        ++drawn[wheel.wheelSlots()[wheel.drawnIndex()].name];
        spinToEnd();
    }
    EXPECT_EQ(drawn["hint1"], 2);
    EXPECT_EQ(drawn["gray"], 1);
    EXPECT_EQ(drawn["mana"], 0);
    EXPECT_EQ(config().getUInt(ConfigKey::fortune_spin_count), 3u);
    // The counts are saved in fortune_save_counter, keyed by name and quantity, such as "hint1_5",
    // with a "counter" member.
    JsonDocument counts(config().getString(ConfigKey::fortune_save_counter));
    EXPECT_EQ(counts.child("hint1_5").child("counter").asInt(), 2);
    EXPECT_EQ(counts.child("gray_12").child("counter").asInt(), 1);
    EXPECT_EQ(counts.child("mana_30").child("counter").asInt(), 0);

    // Everything used up: the last prize on the wheel.
    clickNamed("spin");
    // Index 2, the last slot on the wheel.
    EXPECT_EQ(wheel.drawnIndex(), 2);
    spinToEnd();

    // Members of prizes not on this wheel stay as they were.
    config().setString(ConfigKey::fortune_save_counter, R"({"key_1": {"counter": 7}})");
    wheel.leave();
    wheel.enter();
    clickNamed("spin");
    spinToEnd();
    JsonDocument kept(config().getString(ConfigKey::fortune_save_counter));
    EXPECT_EQ(kept.child("key_1").child("counter").asInt(), 7);
}

TEST_F(FortuneTest, AFullCycleOrAChangedTableStartsTheCountsAndStarsAfresh) {
    config().setBool(ConfigKey::mana_unlimited_purchased, true);
    // A cycle of three spins: the third one sets the spin count, the saved counts and the jackpot
    // stars back to zero.
    config().setUInt(ConfigKey::fortune_spin_size, 3);
    enterWith(onlyDraws("hint1", ", \"quantity\": 5"));
    // The stars are written after enter, since entering with a new table starts the stars afresh.
    config().setInt(ConfigKey::fortune_jackpot_stars, 2);
    for (int spin = 1; spin <= 2; ++spin) {
        clickNamed("spin");
        spinToEnd();
        EXPECT_EQ(config().getUInt(ConfigKey::fortune_spin_count), static_cast<uint32_t>(spin));
    }
    clickNamed("spin");
    spinToEnd();
    EXPECT_EQ(config().getUInt(ConfigKey::fortune_spin_count), 0u);
    EXPECT_EQ(config().getString(ConfigKey::fortune_save_counter), "");
    EXPECT_EQ(config().getInt(ConfigKey::fortune_jackpot_stars), 0);

    clickNamed("spin");
    spinToEnd();
    EXPECT_EQ(config().getUInt(ConfigKey::fortune_spin_count), 1u);
    wheel.leave();
    // The same table again keeps the cycle; a changed one starts anew.
    wheel.enter();
    // Entering with the same table keeps the count at 1; a quantity of 6 changes the table, and
    // the count is reset both in the wheel and in the config.
    EXPECT_EQ(wheel.spinCount(), 1u);
    wheel.leave();
    enterWith(onlyDraws("hint1", ", \"quantity\": 6"));
    EXPECT_EQ(wheel.spinCount(), 0u);
    EXPECT_EQ(config().getUInt(ConfigKey::fortune_spin_count), 0u);
}

TEST_F(FortuneTest, TheThirdStarPaysAtOnceAndBackPaysFewerStars) {
    // The jackpot pays mana1, mana2 or mana3 for one, two or three stars.
    const std::string jackpot = onlyDraws("_JACKPOT_", R"(, "mana1": 120, "mana2": 800, "mana3": 4800)");
    config().setBool(ConfigKey::mana_unlimited_purchased, true);
    config().setBool(ConfigKey::mana_unlimited_purchased, false);
    const struct {
        int stars;       // stars already collected
        uint32_t paid;   // mana when leaving after one more jackpot
    } cases[] = {{0, 120}, {1, 800}, {2, 4800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        config().setString(ConfigKey::fortune_wheel_slots, jackpot);
        config().setUInt(ConfigKey::fortune_last_free_spin_time, 0);
        // Entering with the table first, then setting the stars and entering again, keeps the
        // stars from being reset by a changed table, while the wheel still reads them on enter.
        wheel.enter();
        config().setInt(ConfigKey::fortune_jackpot_stars, c.stars);
        wheel.leave();
        wheel.enter();
        events.clear();
        // Mana is emptied, so the count afterwards shows only what the jackpot paid.
        mana().spend(mana().count());
        clickNamed("spin_free");
        spinToEnd();
        const int stars = c.stars + 1;
        // The stars go into the event text as a string, e.g. "2".
        const std::string expected = "{\"name\" : \"_JACKPOT_\" , \"stars\" : \"" + std::to_string(stars) + "\"}";
        EXPECT_EQ(events.texts.back(), expected);
        if (stars == 3) {
            EXPECT_EQ(mana().count(), 4800u);
            EXPECT_EQ(wheel.jackpotStars(), 0);
            EXPECT_EQ(config().getInt(ConfigKey::fortune_jackpot_stars), 0);
            EXPECT_FALSE(find("star1")->findChild("star_full", true)->isVisible());
        } else {
            EXPECT_EQ(mana().count(), 0u);
            EXPECT_EQ(config().getInt(ConfigKey::fortune_jackpot_stars), stars);
            EXPECT_TRUE(find("star" + std::to_string(stars))->findChild("star_full", true)->isVisible());
            EXPECT_FALSE(find("star3")->findChild("star_full", true)->isVisible());
            // Back returns true, pays the mana for the stars held, and sets the stars to zero.
            EXPECT_TRUE(wheel.handleCommand("back", {}));
            EXPECT_EQ(mana().count(), c.paid);
            EXPECT_EQ(config().getInt(ConfigKey::fortune_jackpot_stars), 0);
        }
        wheel.leave();
    }
}

TEST_F(FortuneTest, TheSpecialPrizesAndTheirEventTexts) {
    const struct {
        std::string table;
        // Each prize kind and the text of its action event: _SPIN_ gives only its name, the chest
        // adds its pack, and goods add their quantity as "fortune_amount". disable_repetitions,
        // given no quantity, reports "0", and a name that is no known good still reports its
        // quantity.
        std::string text;
    } cases[] = {
        {onlyDraws("_SPIN_"), R"({"name" : "_SPIN_"})"},
        {onlyDraws("_CHEST_", R"(, "bonus_pack": "action_pack3")"), R"({"name" : "_CHEST_" , "bonuspack" : "action_pack3"})"},
        {onlyDraws("hint1", R"(, "quantity": 5)"), R"({"name" : "hint1" , "fortune_amount" : "5"})"},
        {onlyDraws("disable_repetitions"), R"({"name" : "disable_repetitions" , "fortune_amount" : "0"})"},
        {onlyDraws("no_such_good", R"(, "quantity": 3)"), R"({"name" : "no_such_good" , "fortune_amount" : "3"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        config().setUInt(ConfigKey::fortune_last_free_spin_time, 0);
        enterWith(c.table);
        events.clear();
        while (!queuedBoxes(world.app()).empty()) answerOldestBox(world.app(), 1);
        clickNamed("spin_free");
        spinToEnd();
        // Exactly two events: the spin, then the prize's action.
        ASSERT_EQ(events.names.size(), 2u);
        EXPECT_EQ(events.names[1], event_fortune_action);
        EXPECT_EQ(events.texts[1], c.text);
        frame();
        wheel.leave();
    }
}

TEST_F(FortuneTest, PrizesComeInTheRewardBox) {
    // An extra spin frees the next one at once.
    config().setUInt(ConfigKey::fortune_last_free_spin_time, 0);
    enterWith(onlyDraws("_SPIN_"));
    clickNamed("spin_free");
    // Hidden while the wheel turns; after the _SPIN_ prize and one more frame it shows again, and
    // no box is queued.
    frame();
    EXPECT_FALSE(visible("spin_free"));
    spinToEnd();
    frame();
    EXPECT_TRUE(visible("spin_free"));
    EXPECT_EQ(rewardBoxes(), 0u);
    wheel.leave();

    // A good: its quantity, in the box with the wheel's caption.
    const uint32_t hints = world.good("hint1").count();
    enterWith(onlyDraws("hint1", R"(, "quantity": 5)"));
    // The previous part's _SPIN_ prize left the free spin open, so it can be clicked here.
    clickNamed("spin_free");
    spinToEnd();
    std::vector<QueuedBox> boxes = queuedBoxes(world.app());
    ASSERT_EQ(boxes.size(), 1u);
    // A good is paid straight into its count, and the box shows the wheel's caption.
    EXPECT_EQ(dynamic_cast<ShopBonusMessageBox*>(boxes[0].box)->messageText(), "The wheel has spoken!");
    EXPECT_EQ(world.good("hint1").count(), hints + 5);
    answerOldestBox(world.app(), 1);
    wheel.leave();

    // The chest: the bonus pack "action_pack3".
    config().setUInt(ConfigKey::fortune_last_free_spin_time, 0);
    enterWith(onlyDraws("_CHEST_", R"(, "bonus_pack": "action_pack3")"));
    clickNamed("spin_free");
    spinToEnd();
    boxes = queuedBoxes(world.app());
    ASSERT_EQ(boxes.size(), 1u);
    auto* box = dynamic_cast<ShopBonusMessageBox*>(boxes[0].box);
    ASSERT_NE(box, nullptr);
    // The chest's box carries the pack named by bonus_pack.
    ASSERT_NE(box->pack(), nullptr);
    EXPECT_EQ(box->pack()->name, "action_pack3");
}

TEST_F(FortuneTest, BackWhileTheWheelTurnsPaysThePrizeThenTheStars) {
    config().setBool(ConfigKey::mana_unlimited_purchased, false);
    config().setUInt(ConfigKey::fortune_last_free_spin_time, static_cast<uint32_t>(RewardWorld::kNow));
    enterWith(onlyDraws("hint1", R"(, "quantity": 5, "mana1": 120)"));
    // One star is set after entering with the table, then the wheel is entered again so that it
    // reads the star.
    config().setInt(ConfigKey::fortune_jackpot_stars, 1);
    wheel.leave();
    wheel.enter();
    // 100 mana, exactly the spin's price, so the spin leaves 0 and the 120 seen afterwards is the
    // one-star payout.
    setMana(100);
    const uint32_t hints = world.good("hint1").count();
    clickNamed("spin");
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_TRUE(wheel.isSpinning());
    // Back mid-spin stops the wheel and pays the drawn prize (5 hints) and then the star's 120
    // mana, queuing two boxes and counting the spin.
    EXPECT_TRUE(wheel.handleCommand("back", {}));
    EXPECT_FALSE(wheel.isSpinning());
    EXPECT_EQ(world.good("hint1").count(), hints + 5);
    EXPECT_EQ(mana().count(), 120u);
    EXPECT_EQ(queuedBoxes(world.app()).size(), 2u);
    EXPECT_EQ(config().getUInt(ConfigKey::fortune_spin_count), 1u);
    // Leaving afterwards gives nothing twice.
    wheel.leave();
    // The hints are unchanged after leave, so the prize is not paid a second time.
    EXPECT_EQ(world.good("hint1").count(), hints + 5);
    wheel.enter();
}

// The spin's price and its drawn prize are in the store together from the
// click on; a run that ends mid-spin (the store as it was then) is paid at
// the next start, once, with the draw counted.
TEST_F(FortuneTest, ASpinCutShortByTheGameEndingIsPaidAtTheNextStart) {
    const struct {
        std::string table;
        int stars;
        const char* good;
        uint32_t gained;
        int starsAfter;
    } cases[] = {
        {onlyDraws("hint1", R"(, "quantity": 5)"), 0, "hint1", 5, 0},
        {onlyDraws("_JACKPOT_", R"(, "mana3": 4800)"), 2, "mana", 4800, 0},
        {onlyDraws("_JACKPOT_", R"(, "mana3": 4800)"), 0, "mana", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table + " stars " + std::to_string(c.stars));
        config().setUInt(ConfigKey::fortune_last_free_spin_time, static_cast<uint32_t>(RewardWorld::kNow));
        config().setBool(ConfigKey::mana_unlimited_purchased, false);
        config().setString(ConfigKey::fortune_save_counter, "");
        config().setUInt(ConfigKey::fortune_spin_count, 0);
        enterWith(c.table);
        config().setInt(ConfigKey::fortune_jackpot_stars, c.stars);
        wheel.leave();
        wheel.enter();
        setMana(100);
        const uint32_t price = config().getUInt(ConfigKey::fortune_spin_price);
        // The count a kill would leave: for mana, the price already taken at the click.
        const uint32_t before = world.good(c.good).count() - (std::string(c.good) == "mana" ? price : 0);
        clickNamed("spin");
        ASSERT_TRUE(wheel.isSpinning());
        // What a kill now would leave in the store.
        const std::string pending = config().getString(MessageBoxFortune::kPendingPrizeKey);
        const std::string counters = config().getString(ConfigKey::fortune_save_counter);
        EXPECT_FALSE(pending.empty()) << "written with the price";
        EXPECT_EQ(mana().count(), 100u - price);
        spinToEnd();
        // A spin that runs to its end clears the pending record.
        EXPECT_EQ(config().getString(MessageBoxFortune::kPendingPrizeKey), "") << "a paid spin leaves no record";
        wheel.leave();

        // The next start over the store the kill left.
        Commodity& good = world.good(c.good);
        // Sets the good, the pending record, the saved counts, the spin count and the stars back
        // to what the capture held.
        good.spend(good.count());
        good.add(before, false);
        config().setString(MessageBoxFortune::kPendingPrizeKey, pending);
        config().setString(ConfigKey::fortune_save_counter, counters);
        config().setUInt(ConfigKey::fortune_spin_count, 0);
        config().setInt(ConfigKey::fortune_jackpot_stars, c.stars);
        MessageBoxFortune::payInterruptedSpin(config(), world.goods());
        // Called a second time on purpose: the first call clears the record, so the prize is paid
        // only once.
        MessageBoxFortune::payInterruptedSpin(config(), world.goods());
        EXPECT_EQ(good.count(), before + c.gained);
        EXPECT_EQ(config().getInt(ConfigKey::fortune_jackpot_stars), c.starsAfter);
        EXPECT_EQ(config().getUInt(ConfigKey::fortune_spin_count), 1u);
        // The draw paid at start is counted, both in the spin count and in the saved counts.
        EXPECT_NE(config().getString(ConfigKey::fortune_save_counter).find("{\"counter\": 1}"), std::string::npos);
        EXPECT_EQ(config().getString(MessageBoxFortune::kPendingPrizeKey), "");
        // Entered again so TearDown's leave has an entered wheel to close.
        wheel.enter();
    }
}

TEST_F(FortuneTest, AWheelWithoutPrizesRefusesToSpin) {
    // Three tables that place no prize: text that is not JSON, an empty object, and one prize with
    // appear_prob 0.
    for (const char* table : {"not json", "{}", R"({"mana": {"quantity": 30, "appear_prob": 0, "choose_prob": 5}})"}) {
        SCOPED_TRACE(table);
        config().setBool(ConfigKey::mana_unlimited_purchased, false);
        // 500 mana on hand, so a refused spin that took its price would show in the count.
        mana().add(500, false);
        const uint32_t before = mana().count();
        enterWith(table);
        EXPECT_TRUE(wheel.wheelSlots().empty());
        frame();
        EXPECT_FALSE(visible("spin_free"));
        EXPECT_FALSE(visible("spin"));
        // With nothing on the wheel only the disabled button shows, and clicks on the hidden
        // buttons neither spin the wheel nor cost mana.
        EXPECT_TRUE(visible("spin_disabled"));
        clickNamed("spin");
        clickNamed("spin_free");
        EXPECT_FALSE(wheel.isSpinning());
        EXPECT_EQ(mana().count(), before);
        frame();
        wheel.leave();
    }
}

TEST_F(FortuneTest, TableNumbersThatAreNoNumbersTakeTheirFallbacks) {
    // Values of the wrong type: strings where numbers belong, fractions, and a number where the
    // pack name belongs.
    enterWith(R"({"hint1": {"quantity": "x", "appear_prob": "y", "choose_prob": 2.9},)"
              R"( "_JACKPOT_": {"appear_prob": 1, "mana1": "a", "mana2": 7.5}, "_CHEST_": {"bonus_pack": 3}})");
    // Two prizes are placed; the chest is not among them, yet its number in bonus_pack still leads
    // to the fallback pack name.
    ASSERT_EQ(wheel.wheelSlots().size(), 2u);
    EXPECT_EQ(wheel.wheelSlots()[0].name, "_JACKPOT_");
    // The jackpot, given appear_prob 1, comes first with an appear_prob of 100000000.
    EXPECT_EQ(wheel.wheelSlots()[0].appearProb, 100000000);
    const WheelSlot& hint = wheel.wheelSlots()[1];
    // A non-number quantity becomes 1 and a non-number appear_prob 10; choose_prob 2.9 is cut to
    // 2.
    EXPECT_EQ(hint.quantity, 1);
    EXPECT_EQ(hint.appearProb, 10);
    EXPECT_EQ(hint.chooseProb, 2);
    // The jackpot's "a" takes the fallback 10, and 7.5 is cut to 7.
    EXPECT_EQ(wheel.jackpotMana()[0], 10);
    EXPECT_EQ(wheel.jackpotMana()[1], 7);
    EXPECT_EQ(wheel.chestPackName(), "free_bonus_smallest");
}

}  // namespace

namespace {

// The shipped screen: every prize of the default table has its picture in
// every sector, the countdown's format comes translated from its label, and
// the back button runs the screen's "back".
TEST(ShippedFortuneLayout, HoldsEveryDefaultPrizeInEverySector) {
    RewardWorld world;
    MessageBoxFortune wheel;
    // The shipped layout file, not the fixture, with the default table, which places eight prizes.
    wheel.loadFromFile("fortune.xml");
    wheel.enter();
    ASSERT_EQ(wheel.wheelSlots().size(), 8u);
    Widget* table = wheel.findChild("wheel_table", true);
    ASSERT_NE(table, nullptr);
    for (int sector = 0; sector < 8; ++sector) {
        Widget* slot = table->findChild("slot_" + std::to_string(sector), false);
        ASSERT_NE(slot, nullptr) << sector;
        EXPECT_NE(dynamic_cast<AnimationController*>(slot->findChild("win_anim", false)), nullptr);
        // Each placed prize has a child in every sector, and each child has its "txt" label.
        for (const WheelSlot& prize : wheel.wheelSlots()) {
            Widget* child = slot->findChild(prize.name, false);
            ASSERT_NE(child, nullptr) << prize.name;
            EXPECT_NE(dynamic_cast<Label*>(child->findChild("txt", true)), nullptr) << prize.name;
        }
        EXPECT_TRUE(slot->isVisible());
    }
    for (const char* name : {"wheel_arrow", "stars", "price_1", "price_2", "price_3", "spin_free", "spin",
                             "spin_disabled", "countdown", "back"})
        EXPECT_NE(wheel.findChild(name, true), nullptr) << name;
    EXPECT_NE(wheel.findChild("spin", true)->findChild("price", true), nullptr);
    for (int star = 1; star <= 3; ++star) {
        Widget* holder = wheel.findChild("stars", true)->findChild("star" + std::to_string(star), false);
        ASSERT_NE(holder, nullptr);
        EXPECT_NE(holder->findChild("star_full", true), nullptr);
        EXPECT_NE(holder->findChild("star_empty", true), nullptr);
    }
    // The shipped countdown's format comes from its translated label, unlike the fixture's, which
    // is not localised.
    EXPECT_EQ(wheel.countdownFormat(), "Free spin in %s");
    wheel.leave();
}

}  // namespace

// Fewer than three stars are paid only when the player leaves the wheel: the
// caption over the stars says so, or a star won looks like a prize lost.
TEST(ShippedFortuneLayout, TheStarsCaptionSaysFewerStarsPayOnLeaving) {
    // A language code and a phrase its FORTUNE_STARS caption must contain.
    struct Case {
        const char* language;
        const char* leaving;
    };
    for (const Case& c : {Case{"EN", "when you leave"}, Case{"RU", "когда вы уходите"}}) {
        // The caption as shipped for that language.
        const std::string caption = shippedString(c.language, "FORTUNE_STARS");
        SCOPED_TRACE(std::string(c.language) + ": " + caption);
        EXPECT_NE(caption.find(c.leaving), std::string::npos);
    }
}
