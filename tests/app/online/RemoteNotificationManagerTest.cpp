// The push notifications over the shipped dialogs and goods: one starts per
// screen change and never two at once, handled numbers are kept and dropped,
// the three kinds with their boxes and commands, the on/off question and the
// token, and the platform state brought into step at creation.

#include "online/RemoteNotificationManager.h"

#include <gtest/gtest.h>

#include "app/QueuedBoxes.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/WorldRecorders.h"
#include "media/PictureDevice.h"
#include "app/shop/RewardWorld.h"
#include "ui/YMessageBox.h"

namespace {

// Each test runs with remote notifications supported on the device and the app's loading marked
// finished.
class RemoteNotificationTest : public testing::Test {
protected:
    void SetUp() override {
        device().flags["hasRemoteNotifications"] = true;
        world.app().loadingFinished = true;
    }
    // The dynamic_cast to a reference throws std::bad_cast if the installed device is not a
    // PictureDevice.
    PictureDevice& device() { return dynamic_cast<PictureDevice&>(*getDevice()); }
    Config& config() { return world.config(); }
    // Each layout-change event lets the manager start at most one waiting notification.
    void screenChange() { sendEventByName(event_layout_did_change, nullptr); }
    std::vector<QueuedBox> boxes() { return queuedBoxes(world.app()); }
    std::string boxText(const QueuedBox& box) { return box.box->textKey(); }

    RewardWorld world;
};

// The constructor reconciles the stored setting with the platform. An unset setting follows the
// platform. A "1" with the platform off turns the platform on and gives state 1. A "0" with the
// platform on turns the platform off and gives state 0. In every case the setting ends equal to
// the platform.
TEST_F(RemoteNotificationTest, CreationBringsThePlatformAndTheSettingIntoStep) {
    struct Case {
        const char* setting;  // "" = never set
        bool platform;
        int state;
        bool platformAfter;
        bool settingAfter;
    } cases[] = {
        {"", true, 2, true, true}, {"", false, 0, false, false},   {"1", true, 2, true, true},
        {"0", false, 0, false, false}, {"1", false, 1, true, true}, {"0", true, 0, false, false},
    };
    for (const Case& c : cases) {
        config().setString(ConfigKey::config_remote_notification_state, c.setting);
        device().flags["getRemoteNotificationState"] = c.platform;
        // Built after the setting and flag are in place, because the reconciliation happens at
        // construction.
        RemoteNotificationManager manager;
        EXPECT_EQ(manager.state(), c.state) << c.setting << c.platform;
        EXPECT_EQ(device().flags["getRemoteNotificationState"], c.platformAfter) << c.setting << c.platform;
        EXPECT_EQ(config().getBool(ConfigKey::config_remote_notification_state), c.settingAfter);
    }
}

TEST_F(RemoteNotificationTest, OneStartsAtEachScreenChangeAndTheNextOnlyAfterTheFirstIsDone) {
    RemoteNotificationManager manager;
    // An unknown kind is refused. "n" and "news" are both accepted as news, and both "m" and
    // "message" carry its text key.
    EXPECT_FALSE(manager.receive("unknown", 1, "{}"));
    ASSERT_TRUE(manager.receive("n", 7, R"({"m": "NEWS_ONE"})"));
    ASSERT_TRUE(manager.receive("news", 3, R"({"message": "NEWS_TWO"})"));
    // receive only queues; a box appears only on a later screen change.
    EXPECT_TRUE(boxes().empty()) << "nothing runs before a screen change";

    screenChange();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxText(boxes()[0]), "NEWS_ONE");
    screenChange();
    // A screen change while the first box is still open starts nothing, yet number 7 is already
    // stored as handled.
    EXPECT_EQ(boxes().size(), 1u) << "the first is not done";
    EXPECT_EQ(config().getString(ConfigKey::processed_remote_notifications), "7");

    answerOldestBox(world.app(), YMessageBox::kCancel);
    screenChange();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxText(boxes()[0]), "NEWS_TWO");
    // Handled numbers are stored ascending and comma-joined, so 3 after 7 gives "3,7".
    EXPECT_EQ(config().getString(ConfigKey::processed_remote_notifications), "3,7");
}

TEST_F(RemoteNotificationTest, HandledNumbersAreDroppedAndAMessagelessNewsBlocksNothing) {
    config().setString(ConfigKey::processed_remote_notifications, R"("12",5,x,"9")");
    // Quoted numbers are read as numbers. "x", "-1" and the space-padded " 4 " are skipped,
    // leaving {5, 9, 12}.
    EXPECT_EQ(RemoteNotificationManager::parseProcessed(R"("12",5,x,"9",-1, 4 )"), (std::set<uint32_t>{5, 9, 12}));
    RemoteNotificationManager manager;
    manager.receive("n", 12, R"({"m": "OLD"})");
    manager.receive("n", 9, R"({"m": "OLD_TOO"})");
    // A news item with a button but no message is finished at once and shows no box.
    manager.receive("n", 20, R"({"b": "OK"})");
    // Kind "r" with an empty payload is the reminder that the second screen change consumes
    // without showing a box.
    manager.receive("r", 21, "{}");
    manager.receive("n", 22, R"({"m": "FRESH"})");

    // Within this one change, 12 and 9 are dropped as already handled and 20 finishes at once,
    // leaving 21 and 22 pending.
    screenChange();  // 12 and 9 dropped, 20 has no message: done at once
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(manager.pendingCount(), 2u);
    screenChange();  // the reminder
    EXPECT_TRUE(boxes().empty());
    screenChange();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxText(boxes()[0]), "FRESH");
    // All received numbers are now stored, merged with the earlier 5, 9 and 12.
    EXPECT_EQ(config().getString(ConfigKey::processed_remote_notifications), "5,9,12,20,21,22");
}

TEST_F(RemoteNotificationTest, NewsButtonsAndTheCommandsANotificationMayRun) {
    struct Case {
        const char* payload;
        int answer;
        std::vector<std::string> buttons;  // left, middle, right captions
        std::vector<std::string> ran;  // links opened and screens asked for
    } cases[] = {
        // "b" without an action: the single dismiss button.
        {R"({"m": "HELLO", "b": "MESSAGEBOX_YES"})", YMessageBox::kMiddle, {"", "DISMISS", ""}, {}},
        // A one-string "params" is one parameter; YES runs the command.
        {R"({"m": "HELLO", "b": "MESSAGEBOX_YES", "a": "url", "p": "https://example.com/x"})", YMessageBox::kLeft,
         {"MESSAGEBOX_YES", "", "MESSAGEBOX_CANCEL"}, {"url https://example.com/x"}},
        {R"({"m": "HELLO", "b": "MESSAGEBOX_YES", "action": "layout", "params": ["PlayMenu", "fade"]})",
         YMessageBox::kLeft, {"MESSAGEBOX_YES", "", "MESSAGEBOX_CANCEL"}, {"layout PlayMenu fade"}},
        // Cancel runs nothing; commands outside the two allowed, or a screen
        // that does not exist, never run.
        {R"({"m": "HELLO", "b": "MESSAGEBOX_YES", "a": "url", "p": ["https://example.com"]})", YMessageBox::kRight,
         {"MESSAGEBOX_YES", "", "MESSAGEBOX_CANCEL"}, {}},
        {R"({"m": "HELLO", "b": "MESSAGEBOX_YES", "a": "force_exit", "p": []})", YMessageBox::kLeft,
         {"MESSAGEBOX_YES", "", "MESSAGEBOX_CANCEL"}, {}},
        {R"({"m": "HELLO", "b": "MESSAGEBOX_YES", "a": "layout", "p": ["NoSuchScreen"]})", YMessageBox::kLeft,
         {"MESSAGEBOX_YES", "", "MESSAGEBOX_CANCEL"}, {}},
    };
    RemoteNotificationManager manager;
    // Numbers start at 101 and grow by one per case, so no case is dropped as already handled.
    uint32_t number = 100;
    for (const Case& c : cases) {
        device().openedURLs.clear();
        // The request count from before the case, so that only requests made by this case are
        // compared.
        const size_t requested = world.app().getChangeWidgetController().pendingRequests().size();
        manager.receive("n", ++number, c.payload);
        screenChange();
        const std::vector<QueuedBox> shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << c.payload;
        YMessageBox* box = shown[0].box;
        EXPECT_EQ((std::vector<std::string>{box->leftButton(), box->middleButton(), box->rightButton()}), c.buttons)
            << c.payload;
        answerOldestBox(world.app(), c.answer);
        std::vector<std::string> ran;
        for (const std::string& link : device().openedURLs) ran.push_back("url " + link);
        const auto requests = world.app().getChangeWidgetController().pendingRequests();
        for (size_t i = requested; i < requests.size(); ++i)
            ran.push_back("layout " + requests[i].first + " " + requests[i].second);
        EXPECT_EQ(ran, c.ran) << c.payload;
        // Every answer, whether it runs a command or not, leaves the current notification
        // finished.
        ASSERT_TRUE(manager.current()->done);
    }
}

TEST_F(RemoteNotificationTest, ABonusGrantsTheCataloguePackOfItsNameNeverThePayloadsItems) {
    world.pack(R"({"name": "push_gift", "items": [{"name": "hint1", "amount": 2}]})");
    const uint32_t hints = world.good("hint1").count();
    const uint32_t mana = world.good("mana").count();
    RemoteNotificationManager manager;
    // "b" and "bonus" both name bonuses. The pack is looked up by its name in the catalogue, so
    // the 999 mana in the payload is never granted.
    manager.receive("b", 1, R"({"name": "push_gift", "m": "GIFT_TEXT", "items": [{"name": "mana", "amount": 999}]})");
    manager.receive("bonus", 2, R"({"name": "not_in_catalogue", "items": [{"name": "mana", "amount": 999}]})");
    screenChange();
    // A bonus finishes as soon as it starts; its box is shown through the world's own queue, which
    // world.showNext displays.
    EXPECT_TRUE(manager.current()->done) << "done at once";
    world.showNext();
    ASSERT_NE(world.shownBox(), nullptr);
    EXPECT_EQ(world.good("hint1").count(), hints + 2);
    EXPECT_EQ(world.good("mana").count(), mana);

    screenChange();  // the unknown pack: nothing granted, nothing shown
    EXPECT_EQ(world.good("mana").count(), mana);
    // The unknown pack is consumed with nothing granted, and nothing remains pending.
    EXPECT_EQ(manager.pendingCount(), 0u);
}

TEST_F(RemoteNotificationTest, TheOnOffQuestionChangesStateOnlyOnYesAndSendsTheAnswerEvent) {
    EventRecorder answers{"push_answer"};
    device().flags["getRemoteNotificationState"] = true;
    RemoteNotificationManager manager;
    // With the platform on and no stored setting, the manager starts in state 2.
    ASSERT_EQ(manager.state(), 2);

    manager.askBonusNotifications(false, "push_answer");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].tag, RemoteNotificationManager::kTagOff);
    EXPECT_EQ(boxes()[0].box->textKey(), "MESSAGEBOX_SET_BONUSES_OFF");
    // The right button is No: state and platform stay unchanged, and no answer event is sent.
    answerOldestBox(world.app(), YMessageBox::kRight);  // "MESSAGEBOX_NO"
    EXPECT_EQ(manager.state(), 2);
    EXPECT_EQ(answers.count("push_answer"), 0u);

    manager.askBonusNotifications(false, "push_answer");
    // Yes on the off question turns off the state, the platform flag and the stored setting, and
    // sends the named event once.
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(manager.state(), 0);
    EXPECT_FALSE(device().flags["getRemoteNotificationState"]);
    EXPECT_FALSE(config().getBool(ConfigKey::config_remote_notification_state));
    EXPECT_EQ(answers.count("push_answer"), 1u);

    // An empty event name sends nothing on Yes, so the count stays at 1 below.
    manager.askBonusNotifications(true, "");
    EXPECT_EQ(boxes()[0].tag, RemoteNotificationManager::kTagOn);
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(manager.state(), 1);
    EXPECT_TRUE(device().flags["getRemoteNotificationState"]);
    EXPECT_EQ(answers.count("push_answer"), 1u);

    // A stored push token with the token-changed event moves state 1 to state 2, and an emptied
    // token brings it to 0.
    config().setString(ConfigKey::social_net_PushToken, "token");
    sendEventByName(event_remote_notification_token_changed, nullptr);
    EXPECT_EQ(manager.state(), 2);
    config().setString(ConfigKey::social_net_PushToken, "");
    sendEventByName(event_remote_notification_token_changed, nullptr);
    EXPECT_EQ(manager.state(), 0);
}

} // namespace
