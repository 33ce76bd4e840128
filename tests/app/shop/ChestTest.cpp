// The chest over the shipped goods, dialogs and box layouts, on a fixed
// application clock and a scripted device: the chest window as time passes
// (first check, running out, a stale window, the interval), the button's
// events and countdown, the box's request and the answers it counts, the
// first-time and weighted rewards, the reward lists it refuses, and the
// success box's amount, icon and text.

#include "shop/Chest.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "RewardWorld.h"
#include "core/ConfigKeys.h"
#include "core/DurationText.h"
#include "core/GlobalConstants.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/Random15.h"

namespace {

// The layout each test loads: a chest button holding a "timer_text" label, which timerText() reads
// back to check the countdown.
const char kChestButtonXml[] = R"(<ChestButton name="chest" x="10" y="10" width="100" height="100">
  <Text name="timer_text" width="100" height="30" font="small" text="X"/>
</ChestButton>)";

// One RewardWorld per test supplies the settings, the application clock, the dialog queue and the
// goods; chestEvents keeps only the three chest events, so each test can compare their exact order
// and senders.
class ChestTest : public testing::Test {
protected:
    void SetUp() override {
        TiXmlDocument document;
        document.Parse(kChestButtonXml);
        // The button is entered right after loading, so every test starts with its timer label in
        // place; TearDown's leave() pairs with this enter().
        button.loadFromXml("chest.xml", document.RootElement());
        button.enter();
    }
    void TearDown() override { button.leave(); }

    Config& config() { return world.config(); }
    Application& app() { return world.app(); }
    void enable() { config().setBool(ConfigKey::chest_enable, true); }
    // Times are offsets from RewardWorld::kNow, so at(61) puts the clock 61 seconds after the
    // first check made at kNow.
    void at(int64_t seconds) { app().now = RewardWorld::kNow + seconds; }
    // One 16 ms update. The countdown follows the application clock set by at(), not this delta: a
    // single frame after at(61) already reads 239 seconds left.
    void frame() {
        double ms = 16.0;
        button.update(ms);
    }
    // The label's text is compared with formatDuration of the remaining seconds, so both sides use
    // the same time format keys.
    std::string timerText() { return dynamic_cast<Label*>(button.findChild("timer_text", true))->getText(); }
    // Stored stamps come back as unsigned, which is why the tests cast kNow plus an offset to
    // uint32_t before comparing.
    uint32_t setting(const char* key) { return config().getUInt(key); }
    // Opens the chest and lets the queue show its box.
    MessageBoxChest* openBox() {
        button.buttonClicked(&button);
        // The click alone does not put the box on screen; showNext does, and only then can the
        // box's buttons be found.
        world.showNext();
        return button.chestBox();
    }
    // The video results and the application-return event reach the box this way, with a null
    // sender.
    void send(const char* name) { sendEventByName(name, nullptr); }
    // The search is recursive, so a button nested anywhere inside a box is found.
    YButton* buttonOf(Widget* box, const char* name) { return dynamic_cast<YButton*>(box->findChild(name, true)); }

    RewardWorld world;
    ChestButton button;
    // Events with other names are not recorded, so names holds only these three, in the order they
    // were sent.
    EventRecorder chestEvents{"chest_show", "chest_hide", "event_ad_chest_clicked"};
};

// Until chest_enable is set, several frames neither show the button, send an event nor write a
// timer stamp; the stamp stays 0.
TEST_F(ChestTest, TheChestIsOffBeforeItIsEnabled) {
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(button.isVisible());
    EXPECT_FALSE(button.isChestAvailable());
    EXPECT_TRUE(chestEvents.names.empty());
    EXPECT_EQ(setting(ConfigKey::chest_last_timer_started), 0u);
}

// Traced: the first frame at kNow stamps the timer start and shows 300 seconds; at kNow+61 the
// label reads 300-61 = 239; at 299 there is still only "chest_show".
TEST_F(ChestTest, TheFirstCheckStartsAWindowThatCountsDownAndRunsOut) {
    enable();
    frame();
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(chestEvents.names, std::vector<std::string>{"chest_show"});
    // The show event is sent with the button itself as sender.
    EXPECT_EQ(chestEvents.senders[0], static_cast<void*>(&button));
    EXPECT_EQ(setting(ConfigKey::chest_last_timer_started), static_cast<uint32_t>(RewardWorld::kNow));
    EXPECT_EQ(timerText(), formatDuration(timeFormatKeys(), 300, 0));
    at(61);
    frame();
    EXPECT_EQ(timerText(), formatDuration(timeFormatKeys(), 239, 0));
    at(299);
    frame();
    EXPECT_EQ(chestEvents.names.size(), 1u);

    // Run out: hidden (by the layout, on "chest_hide") for the interval.
    at(300);
    // At 300 seconds the window has run out: "chest_hide" is sent and the showing is stamped
    // kNow+300, which becomes the start of the 86400-second wait.
    frame();
    EXPECT_EQ(chestEvents.names, (std::vector<std::string>{"chest_show", "chest_hide"}));
    EXPECT_EQ(setting(ConfigKey::chest_last_time_shown), static_cast<uint32_t>(RewardWorld::kNow + 300));
    // 86399 seconds after that showing is one second short of the interval, so the chest stays
    // hidden; at 86400 a new window opens with a new timer stamp.
    at(300 + 86399);
    frame();
    EXPECT_FALSE(button.isChestShown());
    at(300 + 86400);
    frame();
    EXPECT_TRUE(button.isChestShown());
    EXPECT_EQ(setting(ConfigKey::chest_last_timer_started), static_cast<uint32_t>(RewardWorld::kNow + 300 + 86400));

    // Every entry hides the button until an update finds the chest.
    button.leave();
    // Re-entering leaves the button hidden even though the chest is due; it reappears only on the
    // next frame's check.
    button.enter();
    EXPECT_FALSE(button.isVisible());
    frame();
    EXPECT_TRUE(button.isVisible());
}

// Both stamps are older than the 86400-second interval (three and two days), so the first frame
// starts a fresh window at kNow and leaves the last-shown stamp as it was stored.
TEST_F(ChestTest, AWindowOlderThanTheIntervalStartsAnew) {
    enable();
    config().setUInt(ConfigKey::chest_last_time_shown, static_cast<uint32_t>(RewardWorld::kNow - 3 * 86400));
    config().setUInt(ConfigKey::chest_last_timer_started, static_cast<uint32_t>(RewardWorld::kNow - 2 * 86400));
    frame();
    EXPECT_TRUE(button.isChestShown());
    EXPECT_EQ(setting(ConfigKey::chest_last_timer_started), static_cast<uint32_t>(RewardWorld::kNow));
    EXPECT_EQ(setting(ConfigKey::chest_last_time_shown), static_cast<uint32_t>(RewardWorld::kNow - 3 * 86400));
}

TEST_F(ChestTest, WithoutVideoTheChestIsNeverOffered) {
    enable();
    frame();
    ASSERT_TRUE(button.isChestShown());
    // The device stops offering video in the middle of a window; the next frame hides the chest
    // and it is no longer available.
    world.dialogs.environment.device().flags["hasVideoAvail"] = false;
    frame();
    EXPECT_EQ(chestEvents.names, (std::vector<std::string>{"chest_show", "chest_hide"}));
    EXPECT_FALSE(button.isChestAvailable());
}

TEST_F(ChestTest, AClickOpensTheBoxOnceAndTheChestGoes) {
    enable();
    frame();
    at(10);
    MessageBoxChest* box = openBox();
    ASSERT_NE(box, nullptr);
    // Opening the box stamps the showing at the click time, kNow+10.
    EXPECT_EQ(setting(ConfigKey::chest_last_time_shown), static_cast<uint32_t>(RewardWorld::kNow + 10));
    button.buttonClicked(&button);
    EXPECT_EQ(button.chestBox(), box) << "a second click opens nothing";
    // With the box open, the next frame hides the chest with "chest_hide".
    frame();
    EXPECT_EQ(chestEvents.names, (std::vector<std::string>{"chest_show", "chest_hide"}));

    // "continue" asks for the video and keeps the box open.
    box->buttonClicked(buttonOf(box, "continue"));
    // The box's "continue" button sends "event_ad_chest_clicked" once and then waits for the
    // video's answer.
    EXPECT_EQ(chestEvents.count("event_ad_chest_clicked"), 1u);
    EXPECT_TRUE(box->isWaitingForVideo());
    EXPECT_NE(box->getParent(), nullptr);
    // A failed video closes the box without a reward; closing stamps the showing.
    at(40);
    // The failed answer arrives at kNow+40. Closing restamps the showing at that time over the
    // kNow+10 of opening, pays no mana and queues no success box.
    const uint32_t mana = world.good("mana").count();
    send("event_ad_chest_result_fail");
    world.finish();
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(world.good("mana").count(), mana);
    EXPECT_EQ(setting(ConfigKey::chest_last_time_shown), static_cast<uint32_t>(RewardWorld::kNow + 40));
    EXPECT_EQ(box->successBox(), nullptr);
}

// The first opening pays 100 mana whatever the weighted list holds, and it clears
// chest_first_time_open.
TEST_F(ChestTest, TheFirstRewardIsAHundredManaShownInTheSuccessBox) {
    enable();
    frame();
    MessageBoxChest* box = openBox();
    ASSERT_NE(box, nullptr);
    const uint32_t mana = world.good("mana").count();
    // An answer nobody asked for pays nothing.
    send("event_ad_chest_result_ok");
    // A result before "continue" is ignored.
    EXPECT_EQ(world.good("mana").count(), mana);
    box->buttonClicked(buttonOf(box, "continue"));
    // Two answers to one request pay once: mana rises by 100, not 200.
    send("event_ad_chest_result_ok");
    send("event_ad_chest_result_ok");
    EXPECT_EQ(world.good("mana").count(), mana + 100);
    EXPECT_FALSE(config().getBool(ConfigKey::chest_first_time_open));

    world.finish();
    // finish() closes the chest box; showNext then brings up the success box it queued.
    world.showNext();
    MessageBoxChestSuccess* success = box->successBox();
    ASSERT_NE(success, nullptr);
    ASSERT_NE(success->getParent(), nullptr) << "the success box is shown";
    EXPECT_EQ(success->amount(), 100);
    EXPECT_EQ(success->commodity(), &world.good("mana"));
    EXPECT_EQ(dynamic_cast<Label*>(success->findChild("amount", true))->getText(), "100");
    EXPECT_NE(dynamic_cast<YImage*>(success->findChild("img", true))->getTexture(), nullptr);
    auto* text = dynamic_cast<Label*>(success->findChild("text", true));
    // The label holds a localisation key and is marked localised, so the text on screen is the
    // translated short name of the good.
    EXPECT_EQ(text->getText(), "COMMODITY_MANA_SHORT");
    EXPECT_TRUE(text->isLocalised());
    success->buttonClicked(buttonOf(success, "ok"));
    world.finish();
    EXPECT_EQ(success->getParent(), nullptr);
}

// The shipped list has cumulative weights 45, 70, 85, 95 and 100: a draw up to 45 gives 20 mana,
// up to 70 gives 25, up to 85 gives 30, up to 95 gives 50, and up to 100 gives one hint2.
TEST_F(ChestTest, LaterRewardsAreDrawnByWeight) {
    const std::vector<ChestReward> rewards = parseChestRewards(config().getString(ConfigKey::chest_bonuses));
    ASSERT_EQ(rewards.size(), 5u);
    const struct {
        float x;
        const char* name;
        int32_t amount;
    } draws[] = {{1.0f, "mana", 20},  {45.0f, "mana", 20},  {45.5f, "mana", 25},  {70.0f, "mana", 25},
                 {71.0f, "mana", 30}, {85.0f, "mana", 30},  {86.0f, "mana", 50}, {95.0f, "mana", 50},
                 {96.0f, "hint2", 1}, {100.0f, "hint2", 1}, {0.5f, "mana", 20},  {101.0f, "mana", 20}};
    // Draws outside 1–100 (0.5 and 101) fall back to the first entry; an empty list gives an empty
    // name.
    for (const auto& d : draws) {
        const ChestReward reward = pickChestReward(rewards, d.x);
        EXPECT_EQ(reward.name, d.name) << d.x;
        EXPECT_EQ(reward.amount, d.amount) << d.x;
    }
    EXPECT_EQ(rewards.back().cumulativeWeight, 100);
    EXPECT_EQ(pickChestReward({}, 5.0f).name, "");

    // Through the box: the seeded draw decides.
    enable();
    // With the first-time flag cleared, the box pays a weighted draw instead of the first-time 100
    // mana.
    config().setBool(ConfigKey::chest_first_time_open, false);
    frame();
    MessageBoxChest* box = openBox();
    ASSERT_NE(box, nullptr);
    // The test draws x = 1 + rand15()*99/32768 from seed 3 itself, then reseeds with 3 so the
    // box's draw after "continue" starts from the same state and should pay the same reward.
    srand15(3);
    const float x = 1.0f + static_cast<float>(rand15()) * 99.0f / 32768.0f;
    const ChestReward expected = pickChestReward(rewards, x);
    const uint32_t before = world.good(expected.name).count();
    srand15(3);
    box->buttonClicked(buttonOf(box, "continue"));
    send("event_ad_chest_result_ok");
    EXPECT_EQ(world.good(expected.name).count(), before + static_cast<uint32_t>(expected.amount));
}

// Each entry is a triple of name, weight and amount. Triples whose weight or amount is 0 or
// negative are dropped; an unreadable number or a triple missing its amount leaves the list empty.
TEST_F(ChestTest, OnlyPositiveWeightsAndAmountsCount) {
    const struct {
        const char* list;
        std::vector<std::string> names;
    } lists[] = {
        {"mana 45 20 hint1 25 1", {"mana", "hint1"}},
        {"mana 45 x hint1 25 1", {}},
        {"mana 45 20 hint1 -1 1 mana 5 5", {"mana"}},
        {"mana -3 20 hint1 25 1", {"hint1"}},
        {"mana 45 -20 hint1 0 1 hint2 5 1", {"hint2"}},
        {"mana 45", {}},
        {"", {}},
    };
    for (const auto& l : lists) {
        std::vector<std::string> names;
        for (const ChestReward& reward : parseChestRewards(l.list)) names.push_back(reward.name);
        EXPECT_EQ(names, l.names) << l.list;
    }

    // A first-time reward whose amount is unreadable or negative gives nothing.
    enable();
    // The first-time bonus has an unreadable, negative or missing amount, or names an unknown
    // good. None of these pays mana, yet a success box still opens, with no commodity. Both stamps
    // are reset each pass so that a fresh window opens.
    for (const char* bonus : {"mana x", "mana -5", "mana", "nothing 100"}) {
        SCOPED_TRACE(bonus);
        config().setBool(ConfigKey::chest_first_time_open, true);
        config().setString(ConfigKey::chest_first_time_bonus, bonus);
        config().setUInt(ConfigKey::chest_last_time_shown, 0);
        config().setUInt(ConfigKey::chest_last_timer_started, 0);
        frame();
        const uint32_t mana = world.good("mana").count();
        MessageBoxChest* box = openBox();
        ASSERT_NE(box, nullptr);
        box->buttonClicked(buttonOf(box, "continue"));
        send("event_ad_chest_result_ok");
        EXPECT_EQ(world.good("mana").count(), mana);
        ASSERT_NE(box->successBox(), nullptr);
        EXPECT_EQ(box->successBox()->commodity(), nullptr);
        // The chest box is closed and the success box shown and dismissed, so the next pass starts
        // with no box open.
        world.finish();
        world.showNext();
        box->successBox()->buttonClicked(buttonOf(box->successBox(), "ok"));
        world.finish();
    }
}

// The application coming back while the box waits for video closes the box, and a result that
// arrives later pays nothing.
TEST_F(ChestTest, TheApplicationsReturnClosesTheBox) {
    enable();
    frame();
    MessageBoxChest* box = openBox();
    ASSERT_NE(box, nullptr);
    box->buttonClicked(buttonOf(box, "continue"));
    send("event_application_return");
    world.finish();
    EXPECT_EQ(box->getParent(), nullptr);
    const uint32_t mana = world.good("mana").count();
    send("event_ad_chest_result_ok");
    EXPECT_EQ(world.good("mana").count(), mana) << "a late answer after the box closed pays nothing";
}

}  // namespace
