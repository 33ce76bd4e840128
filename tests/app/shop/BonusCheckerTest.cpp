// The bonus checker over the shipped dialogs and goods: the one reward path
// (box, goods, statistic, delegate, clean-up of closed boxes), the bonus
// states, the entries taken from the settings and tested on events, the
// custom checks of a fake handler and the social checks of a scripted
// network answered through the main-thread queue, the daily bonus, the
// activity stamps and the connect offers.

#include "shop/BonusChecker.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "media/Localization.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BonusHandler.h"
#include "app/shop/RewardWorld.h"
#include "ui/Layout.h"
#include "utils/json/JsonValue.h"

namespace {

// What the fake handler and the scripted network answer, and what they saw.
struct Script {
    // The result FakeBonusHandler passes to its callback. The tests show 1 and −1 leave the bonus
    // waiting, and 0 grants it.
    int handlerResult = 1;
    // Counts live fake handlers. TearDown expects 0 once every answer has been delivered.
    int handlersAlive = 0;
    // The keys of each check the fake handler received, in order.
    std::vector<std::string> handlerChecks;
    // What isConnected reports. While it is false, no social request is made.
    bool connected = true;
    // The value written into each social request. "true" grants the bonus, and "false" does not.
    std::string socialAnswer = "true";
    // A copy of each answered request, for checking its fields.
    std::vector<SocialShareInfo> socialRequests;
};
// Global because the factory builds the fakes with no arguments. SetUp resets it for each test.
Script g_script;

class FakeBonusHandler : public BonusHandler {
public:
    FakeBonusHandler() { ++g_script.handlersAlive; }
    ~FakeBonusHandler() override { --g_script.handlersAlive; }
    // The reward is one mana item whose amount comes from the description, or 0 when "amount" is
    // missing.
    void init(const JsonValue& description) override {
        const JsonValue amount = description.child("amount");
        m_reward = std::make_unique<BonusPack>();
        m_reward->items.push_back(BonusPackItem{goods()->findCommodity("mana"), amount.isValid() ? amount.asInt() : 0,
                                                true});
    }
    BonusPack* reward(bool) override { return m_reward.get(); }
    std::string messageBoxTextKey() override { return "FAKE_BONUS_DONE"; }
    // Answers synchronously, inside the check call, with the scripted result. The "ignored" text
    // is not looked at by any test.
    void check(const std::string& key, CheckCallback callback) override {
        g_script.handlerChecks.push_back(key);
        callback(key, g_script.handlerResult, "ignored", this);
    }

private:
    static CommodityManager* goods() { return getApplication()->getCommodityManager(); }
};

class ScriptedNetwork : public SocialHandler {
public:
    ScriptedNetwork() : SocialHandler("facebook") {}
    bool isConnected() override { return g_script.connected; }
    // The request and callback are copied before finishRequest, and the answer is then delivered
    // from those copies.
    void execute() override {
        request().value = g_script.socialAnswer;
        g_script.socialRequests.push_back(request());
        const SocialShareInfo answered = request();
        const SocialRequestCallback done = completion();
        finishRequest();
        if (done) done(answered, 0, std::string());
    }
};

class BonusCheckerTest : public testing::Test {
protected:
    void SetUp() override {
        // The script is reset and both fakes are registered under the names the records use.
        // Subscribing lets the events sent below reach the checker.
        g_script = Script();
        FactoryRegistry::registerClass("fake_bonus", &createFactoryObject<FakeBonusHandler>);
        FactoryRegistry::registerClass("facebook", &createFactoryObject<ScriptedNetwork>);
        world.checker->subscribeEvents();
    }
    void TearDown() override {
        // Main-thread tasks are run so that queued answers are delivered and their handlers
        // deleted before the count is checked.
        world.app().runMainThreadTasks();
        EXPECT_EQ(g_script.handlersAlive, 0) << "every handler is deleted once it has answered";
    }

    Config& config() { return world.config(); }
    BonusChecker& checker() { return *world.checker; }
    // Stores the record under the key and sets state 1, which is written as "check", without
    // stamping the last use.
    void startBonus(const std::string& key, const std::string& record) {
        config().setString(key, record);
        BonusChecker::setBonusState(key, 1, false);
    }
    void send(const char* name, EventParameter parameter = EventParameter()) {
        sendEventByName(name, nullptr, std::move(parameter));
        // Queued main-thread answers are run after each event, so assertions see the finished
        // check.
        world.app().runMainThreadTasks();
    }
    // The checker skips testing in the same second as its last addition, so tests step the clock
    // by one.
    void nextSecond() { ++world.app().now; }
    std::vector<std::string> entryKeys() {
        std::vector<std::string> keys;
        for (const auto& [key, entry] : checker().entries()) keys.push_back(key);
        return keys;
    }
    std::vector<QueuedBox> boxes() { return queuedBoxes(world.app()); }
    // Another kind of box yields a marker text, which fails any text comparison.
    std::string boxText(size_t i) {
        auto* box = dynamic_cast<ShopBonusMessageBox*>(boxes().at(i).box);
        return box ? box->messageText() : std::string("<not a reward box>");
    }

    RewardWorld world;
};

class Heard : public DialogDelegate {
public:
    void dialogDidShow(Dialog*, int32_t tag) override { calls.push_back("show " + std::to_string(tag)); }
    void dialogDidClose(Dialog*, int32_t tag) override { calls.push_back("close " + std::to_string(tag)); }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(BonusCheckerTest, ShowRewardQueuesTheBoxGivesWhatAsksToBeAppliedAndReportsMana) {
    // The packs are made in the test world by name, and the statistic compares against that pack's
    // JSON.
    auto bought = world.pack(R"({"name": "bought", "items": [{"name": "mana", "amount": 1000}]})");
    auto bonus = world.pack(R"({"name": "bonus", "items": [{"name": "mana", "amount": 200}]})");
    auto hints = world.pack(R"({"name": "hints", "items": [{"name": "hint1", "amount": 2}]})");
    auto shown = world.pack(R"({"name": "shown", "needApply": false, "items": [{"name": "mana", "amount": 5}]})");
    struct Case {
        const BonusPack* bought;
        const BonusPack* bonus;
        uint32_t boughtMana, freeMana, freeHints;
        const char* reported;  // the pack whose JSON the statistic carries
    };
    const Case cases[] = {
        {bought.get(), nullptr, 1000, 0, 0, "bought"},
        {nullptr, bonus.get(), 0, 200, 0, "bonus"},
        {bought.get(), bonus.get(), 1200, 0, 0, "bonus"},
        {nullptr, hints.get(), 0, 0, 2, nullptr},
        {nullptr, shown.get(), 0, 0, 0, "shown"},
        {nullptr, nullptr, 0, 0, 0, nullptr},
    };
    Commodity& mana = world.good("mana");
    Commodity& hint = world.good("hint1");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bought ? "bought" : "-") << " " << (c.bonus ? c.bonus->name : "-"));
        // The counts are taken before each case, because the goods carry over from case to case.
        const uint32_t boughtBefore = mana.boughtCount(), freeBefore = mana.baseCount(), hintsBefore = hint.baseCount();
        world.events.clear();
        const size_t queued = boxes().size();
        checker().showReward(c.bought, c.bonus, "BONUS_PACK_GIFT", nullptr);

        EXPECT_EQ(mana.boughtCount() - boughtBefore, c.boughtMana);
        EXPECT_EQ(mana.baseCount() - freeBefore, c.freeMana);
        EXPECT_EQ(hint.baseCount() - hintsBefore, c.freeHints);
        // Each call queues exactly one box, even when both packs are null.
        ASSERT_EQ(boxes().size(), queued + 1);
        const QueuedBox box = boxes().back();
        EXPECT_NE(dynamic_cast<ShopBonusMessageBox*>(box.box), nullptr);
        EXPECT_EQ(box.box->layoutPath(), "message_box/message_box_shop_bonus.xml");
        EXPECT_EQ(box.box->middleButton(), "DISMISS");
        EXPECT_EQ(box.box->leftButton(), "");
        EXPECT_EQ(box.delegate, &checker());
        EXPECT_EQ(box.tag, 0);
        ASSERT_EQ(world.events.count("event_common_send_stat_cstring"), c.reported ? 1u : 0u);
        if (c.reported) {
            // Index 0 works because the events are cleared at the start of each case.
            EXPECT_STREQ(static_cast<const char*>(world.events.senders[0]), "STAT_MANA_REWARD_RECEIVED");
            EXPECT_EQ(world.events.texts[0], world.goods().findBonusPack(c.reported)->toJson());
        }
    }
}

TEST_F(BonusCheckerTest, TheCallersDelegateHearsTheBoxAndClosedBoxesGoAtTheNextReward) {
    Heard heard;
    auto bonus = world.pack(R"({"name": "bonus", "items": [{"name": "hint1", "amount": 1}]})");
    checker().showReward(nullptr, bonus.get(), "BONUS_PACK_GIFT", &heard);
    // Showing the box tells the caller's delegate "show 0", since the tag is 0.
    world.showNext();
    ShopBonusMessageBox* box = world.shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(heard.calls, std::vector<std::string>{"show 0"});

    Widget* dismiss = box->findChild("middle", true);
    ASSERT_NE(dismiss, nullptr);
    ASSERT_TRUE(dismiss->isVisible());
    world.dialogs.tap(dismiss);
    world.finish();
    EXPECT_EQ(world.shownBox(), nullptr);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"show 0", "close 0"}));
    // The closed box is still held after it closes.
    EXPECT_EQ(checker().openBoxCount(), 1u) << "kept until the next reward";

    checker().showReward(nullptr, nullptr, "BONUS_PACK_GIFT", nullptr);
    // The next reward drops the closed box and holds its own, so the count stays at 1.
    EXPECT_EQ(checker().openBoxCount(), 1u) << "the closed box went, the new one is held";
}

TEST_F(BonusCheckerTest, SetBonusStateWritesTheStateAndTheLastUse) {
    struct Case {
        int state;
        bool stamp;
        const char* stateText;
        const char* lastUse;
    };
    const Case cases[] = {
        {1, true, "check", "77"},       {2, false, "completed", "77"},   {2, true, "completed", "1700000000"},
        {0, true, "", "0"},             {3, true, "before", "77"},       {-1, false, "before", "77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.stamp);
        config().setString("shop_bonus_5_state", "before");
        config().setString("shop_bonus_5_last_use", "77");
        BonusChecker::setBonusState("shop_bonus_5", c.state, c.stamp);
        EXPECT_EQ(config().getString("shop_bonus_5_state"), c.stateText);
        EXPECT_EQ(config().getString("shop_bonus_5_last_use"), c.lastUse);
    }
}

TEST_F(BonusCheckerTest, EntriesAreTheCheckedBonusesTestedInKeyTextOrder) {
    const std::string custom = R"({"type": "custom", "class": "fake_bonus"})";
    startBonus("shop_bonus_9", custom);
    startBonus("shop_bonus_10", custom);
    startBonus("shop_bonus_x", custom);
    startBonus("shop_bonus_3a", custom);
    startBonus("shop_bonus_7", "{broken");
    startBonus("shop_bonus_12", "");  // no record: nothing to test
    // A record that is already completed is not taken, even though its record is valid.
    config().setString("shop_bonus_4", custom);
    config().setString("shop_bonus_4_state", "completed");
    EXPECT_TRUE(checker().reloadEntries());
    // The keys come out in text order, so "10" sorts before "7". shop_bonus_x and shop_bonus_3a
    // are not taken, and the broken record shop_bonus_7 is kept as an entry.
    EXPECT_EQ(entryKeys(), (std::vector<std::string>{"shop_bonus_10", "shop_bonus_7", "shop_bonus_9"}));
    EXPECT_EQ(checker().lastAddTime(), RewardWorld::kNow);

    // The return event in the same second as the reload tests nothing.
    send(event_application_return);
    EXPECT_TRUE(g_script.handlerChecks.empty()) << "nothing is tested in the second of the last addition";
    nextSecond();
    send(event_application_return);
    // One second later, shop_bonus_10 and shop_bonus_9 are tested in key order, and the broken
    // record is skipped.
    EXPECT_EQ(g_script.handlerChecks, (std::vector<std::string>{"shop_bonus_10", "shop_bonus_9"}));
    EXPECT_EQ(boxes().size(), 0u) << "a broken record is never granted";
    EXPECT_EQ(entryKeys().size(), 3u) << "a check that is not yet earned waits";
}

TEST_F(BonusCheckerTest, AForcedCheckTestsAtOnceOnlyTheEntriesOfItsClass) {
    startBonus("shop_bonus_1", R"({"type": "custom", "class": "fake_bonus"})");
    startBonus("shop_bonus_2", R"({"type": "custom", "class": "bonus_install"})");
    // The second class is registered after the bonus is started but before the reload, which is
    // when the entries are built.
    FactoryRegistry::registerClass("bonus_install", &createFactoryObject<FakeBonusHandler>);
    checker().reloadEntries();
    const std::string install = "bonus_install";
    // The class name passed as the event's text limits the check to that class's entries, and it
    // runs at once, with no second step.
    send(event_force_check_bonus, EventParameter::fromText(install));
    EXPECT_EQ(g_script.handlerChecks, std::vector<std::string>{"shop_bonus_2"});
    // With no text, every entry is checked, in key order.
    send(event_force_check_bonus);
    EXPECT_EQ(g_script.handlerChecks, (std::vector<std::string>{"shop_bonus_2", "shop_bonus_1", "shop_bonus_2"}));
}

TEST_F(BonusCheckerTest, AnEarnedCustomBonusIsGrantedOnceWithItsHandlersReward) {
    startBonus("shop_bonus_3", R"({"type": "custom", "class": "fake_bonus", "amount": 40})");
    checker().reloadEntries();
    nextSecond();
    const uint32_t mana = world.good("mana").baseCount();
    // Both a positive and a negative result leave the bonus in "check" with no box.
    for (int result : {1, -1}) {
        g_script.handlerResult = result;
        send(event_element_reaction);
        EXPECT_EQ(config().getString("shop_bonus_3_state"), "check") << result;
        EXPECT_EQ(boxes().size(), 0u);
    }

    g_script.handlerResult = 0;
    nextSecond();
    send(event_element_reaction);
    EXPECT_EQ(config().getString("shop_bonus_3_state"), "completed");
    // The last use is stamped with kNow + 2, after the two calls to nextSecond.
    EXPECT_EQ(config().getString("shop_bonus_3_last_use"), std::to_string(RewardWorld::kNow + 2));
    EXPECT_EQ(world.good("mana").baseCount(), mana + 40);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxText(0), "FAKE_BONUS_DONE");
    // The granted entry stays until the next event removes it.
    EXPECT_EQ(entryKeys(), std::vector<std::string>{"shop_bonus_3"}) << "until the next event";

    send(event_element_reaction);
    EXPECT_TRUE(entryKeys().empty());
    // Three checks in all, for the results 1, −1 and 0. The completed entry is not checked again.
    EXPECT_EQ(g_script.handlerChecks.size(), 3u);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(BonusCheckerTest, ALikeIsAskedOneRequestPerEventAndGrantedOnATrueAnswer) {
    world.pack(R"({"name": "like_pack", "items": [{"name": "mana", "amount": 25}]})");
    const std::string like = R"({"type": "facebook", "uri": "page", "id": "like_pack"})";
    // Two entries share one record, to show that each event sends only one request.
    startBonus("shop_bonus_1", like);
    startBonus("shop_bonus_2", like);
    checker().reloadEntries();
    nextSecond();

    g_script.connected = false;
    send(event_element_discovered);
    EXPECT_TRUE(g_script.socialRequests.empty()) << "not logged in: nothing is asked";

    g_script.connected = true;
    g_script.socialAnswer = "false";
    send(event_element_discovered);
    ASSERT_EQ(g_script.socialRequests.size(), 1u);
    const SocialShareInfo& asked = g_script.socialRequests[0];
    EXPECT_EQ(asked.network, "facebook");
    EXPECT_EQ(asked.action, "check_like");
    EXPECT_EQ(asked.link, "page");
    EXPECT_EQ(asked.text, "");
    EXPECT_EQ(asked.tag, "shop_bonus_1");
    // After a false answer, shop_bonus_1 keeps its entry state 1, and later events pass it by
    // until a reload.
    EXPECT_EQ(checker().entries().at("shop_bonus_1").state, 1) << "a negative answer waits for the next reload";
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");

    g_script.socialAnswer = "true";
    send(event_element_discovered);
    ASSERT_EQ(g_script.socialRequests.size(), 2u);
    // The next event asks the second entry. The true answer completes it and queues the shipped
    // English thank-you text.
    EXPECT_EQ(g_script.socialRequests[1].tag, "shop_bonus_2");
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "completed");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxText(0), "Thank you for liking our page! Here is your bonus.");
    // The granted pack is marked with the network's name as its statistic.
    EXPECT_EQ(world.goods().findBonusPack("like_pack")->stat, "facebook");

    checker().reloadEntries();
    send(event_element_discovered);
    // After the reload, shop_bonus_1 is asked again, and the true answer now completes it.
    EXPECT_EQ(g_script.socialRequests.size(), 3u) << "the reload let the first be asked again";
    EXPECT_EQ(g_script.socialRequests[2].tag, "shop_bonus_1");
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    send(event_element_discovered);
    EXPECT_TRUE(entryKeys().empty());
}

TEST_F(BonusCheckerTest, TheDailyBonusCountsDaysFromThePreviousDueTime) {
    const int64_t start = world.systemNow;
    send(event_daily_bonus_receive);
    EXPECT_EQ(config().getString("db_first"), std::to_string(start));
    // The first receipt records the start, sets day 2 and schedules the next one 72000 seconds
    // later.
    EXPECT_EQ(config().getInt("db_current_day"), 2);
    EXPECT_EQ(config().getString("db_next"), std::to_string(start + 72000));
    int64_t due = start + 72000;
    // The day runs 3, 4, 5 and then wraps to 1 and 2. Worked example: a receipt at start + 100000
    // sets the next due time to start + 144000, counted from the previous due time rather than
    // from the receipt.
    for (int day : {3, 4, 5, 1, 2}) {
        world.systemNow += 100000;  // late receipts do not move the schedule
        send(event_daily_bonus_receive);
        due += 72000;
        EXPECT_EQ(config().getInt("db_current_day"), day);
        EXPECT_EQ(config().getString("db_next"), std::to_string(due));
        EXPECT_EQ(config().getString("db_first"), std::to_string(start));
    }
}

TEST_F(BonusCheckerTest, ReactionsAndDiscoveriesAreStampedWithTheSystemClockAndNoEventIsConsumed) {
    class Later : public EventListener {
    public:
        bool onEvent(Event*) override {
            ++heard;
            return false;
        }
        int heard = 0;
    } later;
    // The listener is added after the checker has subscribed, so hearing both events shows that
    // the checker passes them on.
    EventManager::instance()->addListener(event_element_reaction, &later);
    EventManager::instance()->addListener(event_element_discovered, &later);
    world.systemNow = 1800000000;
    send(event_element_reaction);
    world.systemNow = 1800000009;
    send(event_element_discovered);
    EventManager::instance()->removeListener(&later);
    // Both stamps are the system clock's value written as text.
    EXPECT_EQ(config().getString("db_last_reaction"), "1800000000");
    EXPECT_EQ(config().getString("db_last_element_open"), "1800000009");
    EXPECT_EQ(later.heard, 2);
}

TEST_F(BonusCheckerTest, AConnectOfferShowsOnceAndAConnectionIsRewarded) {
    world.dialogs.environment.device().flags["hasFacebookSupport"] = true;
    g_script.connected = false;
    config().setString("facebook_login_enable", "1");
    config().setString("social_net_messagebox_game_progress_threshold", "15");
    Layout game;
    game.setName("GameLayout");
    Layout menu;
    menu.setName("MainMenu");

    config().setString("social_net_config_hidden", "1");
    send(event_layout_did_change, EventParameter::fromObject(&game));
    EXPECT_EQ(checker().facebookConnectBox(), nullptr) << "hidden by the server";
    config().setString("social_net_config_hidden", "0");
    send(event_layout_did_change, EventParameter::fromObject(&menu));
    EXPECT_EQ(checker().facebookConnectBox(), nullptr) << "never over the main menu";

    // The check answers true even though no box is shown yet.
    EXPECT_TRUE(checker().shouldOfferFacebookConnect());
    send(event_layout_did_change, EventParameter::fromObject(&game));
    EXPECT_EQ(checker().facebookConnectBox(), nullptr) << "not far enough: no element is opened yet";
    // Once next_show is "0", a game layout shows the offer, and next_show is advanced to the
    // threshold of 15.
    config().setString("social_net_messagebox_game_progress_next_show", "0");
    send(event_layout_did_change, EventParameter::fromObject(&game));
    ASSERT_NE(checker().facebookConnectBox(), nullptr);
    EXPECT_EQ(checker().facebookConnectBox()->layoutPath(), "message_box/message_box_connect_facebook.xml");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].box, checker().facebookConnectBox());
    // The application's greeting box handles its own answers.
    EXPECT_EQ(boxes()[0].delegate, dynamic_cast<const DialogDelegate*>(checker().facebookConnectBox()));
    EXPECT_EQ(config().getUInt("social_net_messagebox_game_progress_next_show"), 15u);
    EXPECT_EQ(checker().googlePlusConnectBox(), nullptr) << "no Google+ service on this platform";
    // A second layout change in the same run shows no new box.
    send(event_layout_did_change, EventParameter::fromObject(&game));
    EXPECT_EQ(boxes().size(), 1u) << "once per run";

    world.pack(R"({"name": "facebook_login", "items": [{"name": "mana", "amount": 30}]})");
    world.dialogs.environment.device().texts["getStore"] = "MySteamShelf";
    const uint32_t mana = world.good("mana").baseCount();
    const std::string facebook = "facebook";
    world.events.clear();
    // The success event for "facebook" grants the facebook_login pack and queues a reward box. It
    // also sends one connected statistic and one achievement check.
    send(event_social_net_connection_success, EventParameter::fromText(facebook));
    EXPECT_EQ(world.good("mana").baseCount(), mana + 30);
    ASSERT_EQ(boxes().size(), 2u);
    // The break marks are stripped before the text is compared.
    EXPECT_EQ(stripBreakMarks(boxText(1)), "Facebook is connected. Here is your reward!");
    ASSERT_EQ(world.events.count("event_stat_social_net_connected"), 1u);
    ASSERT_EQ(world.events.count("event_check_achievement"), 1u);
    // The texts list is indexed in step with the names list, so each event's text is found at its
    // own index.
    for (size_t i = 0; i < world.events.names.size(); ++i) {
        if (world.events.names[i] == "event_stat_social_net_connected") {
            EXPECT_EQ(world.events.texts[i], "facebook");
        }
        if (world.events.names[i] == "event_check_achievement") { EXPECT_EQ(world.events.texts[i], "Follower"); }
    }

    // A logout one hour earlier blocks the reward for this second connection.
    config().setString("facebook_last_logout", std::to_string(world.systemNow - 3600));
    send(event_social_net_connection_success, EventParameter::fromText(facebook));
    EXPECT_EQ(boxes().size(), 2u) << "no reward within a week of a logout";
}

namespace {

// A connect offer made by a creator other than the application's; it
// answers itself.
class CheckerMadeOffer : public YMessageBox, public DialogDelegate {
public:
    // A box that is also its own delegate, so the queue should carry it as both.
    explicit CheckerMadeOffer(const std::string& layout) : YMessageBox(layout) {}
};

}  // namespace

TEST_F(BonusCheckerTest, ConnectOffersComeFromTheInstalledCreatorElseArePlainBoxes) {
    world.dialogs.environment.device().flags["hasFacebookSupport"] = true;
    g_script.connected = false;
    config().setString("facebook_login_enable", "1");
    config().setString("social_net_config_hidden", "0");
    Layout game;
    game.setName("GameLayout");
    const std::string layout = "message_box/message_box_connect_facebook.xml";
    struct Case {
        const char* creator;
        bool makesBox;
    };
    for (const Case& c : {Case{"one that makes a box", true}, Case{"one that makes nothing", false},
                          Case{"none", false}}) {
        SCOPED_TRACE(c.creator);
        // Each checker offers once: a new one for each case.
        BonusChecker::deleteInstance();
        world.checker = BonusChecker::createInstance();
        world.checker->setSystemClock([this] { return world.systemNow; });
        world.checker->subscribeEvents();
        config().setString("social_net_messagebox_game_progress_next_show", "0");
        std::vector<std::string> asked;
        if (std::string(c.creator) == "none") {
            BonusChecker::setConnectBoxCreator(nullptr);
        } else {
            const bool makes = c.makesBox;
            // The creator records each file it is asked for, and it either makes a self-answering
            // box or returns null.
            BonusChecker::setConnectBoxCreator([&asked, makes](const std::string& file) -> std::unique_ptr<YMessageBox> {
                asked.push_back(file);
                return makes ? std::make_unique<CheckerMadeOffer>(file) : nullptr;
            });
        }
        send(event_layout_did_change, EventParameter::fromObject(&game));
        // The creator is cleared right after the event, so the lambda cannot outlive the asked
        // vector it captures by reference.
        BonusChecker::setConnectBoxCreator(nullptr);

        if (std::string(c.creator) != "none") { EXPECT_EQ(asked, std::vector<std::string>{layout}); }
        const YMessageBox* offer = checker().facebookConnectBox();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->layoutPath(), layout);
        const std::vector<QueuedBox> queued = boxes();
        // Only the current checker's box is in the queue. The boxes of the deleted checkers left
        // with them.
        ASSERT_EQ(queued.size(), 1u) << "the boxes of the checkers gone leave the queue with them";
        EXPECT_EQ(queued[0].box, offer);
        if (c.makesBox) {
            ASSERT_NE(dynamic_cast<const CheckerMadeOffer*>(offer), nullptr);
            EXPECT_EQ(queued[0].delegate, dynamic_cast<const DialogDelegate*>(offer));
        } else {
            // With no creator, or one that returns null, a plain YMessageBox is made and queued
            // with no delegate.
            EXPECT_EQ(typeid(*offer), typeid(YMessageBox));
            EXPECT_EQ(queued[0].delegate, nullptr);
        }
    }
}
