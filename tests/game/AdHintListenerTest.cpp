/*
 * Exercises the shared AdHintListener against a TestServices fixture whose clock, config and goods
 * each test sets directly. Each test starts with an empty hint stock, no delegate and five of
 * every hint good, so what is offered comes from the ad-hint setting in the config and the fixture
 * clock. Events travel through the global EventManager. EventRecorder stands in for the
 * advertisement service and the landscape screen, ItemFlag for a hint item, and RecordingDelegate
 * for the portrait screen.
 */
#include "game/AdHintListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TestServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventKinds.h"
#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "game/HintDialogDelegate.h"

namespace {

// The fixture clock at the start of every test; last-use stamps are compared with it as uint32_t.
const int64_t kStart = 1700000000;
// The ad-hint setting the tests treat as the default: only hint1 is enabled, with at most one in
// stock and a resp_rate of 1.
const char kDefaultAdHints[] =
    "{\"hint1\": {\"enabled\":1, \"max_quantity\":1, \"resp_rate\":1},  \"hint2\": {\"enabled\":0, "
    "\"max_quantity\":1, \"resp_rate\":1}, \"hint3\": {\"enabled\":0, \"max_quantity\":1, \"resp_rate\":1}}";

class RecordingDelegate : public HintDialogDelegate {
public:
    void hintDialogClosed(int level) override { levels.push_back(level); }
    std::vector<int> levels;
};

// Records the events that the listener sends; optionally plays the
// advertisement service by answering presence requests inside the send.
class EventRecorder : public EventListener {
public:
    // Subscribes to both events; the destructor's single removeListener(this) drops both, so a
    // recorder on the stack leaves no listener behind.
    EventRecorder()
    {
        EventManager::instance()->addListener(event_artifact_use_hint, this);
        EventManager::instance()->addListener(EVENT_AD_PRESENCE_REQUEST, this);
    }
    ~EventRecorder() override { EventManager::instance()->removeListener(this); }

    bool onEvent(Event* event) override
    {
        // A use-hint event carries the good's name as text; a missing text is still recorded, so
        // the vector's size counts every event.
        if (event->name == event_artifact_use_hint) {
            const std::string* good = event->parameter.asText();
            useHints.push_back(good ? *good : "(no text)");
            senders.push_back(event->sender);
        } else if (event->name == EVENT_AD_PRESENCE_REQUEST) {
            // Only an AdPresence object is taken as a request; any other parameter is ignored.
            auto* request = event->parameter.asObject<AdPresence>();
            if (!request)
                return false;
            // Stored as name:flag, so a test sees the flag the request carried, for example
            // "1:false".
            requests.push_back(request->name + (request->present ? ":true" : ":false"));
            if (answerPresent) {
                AdPresence answer{request->name, true};
                // Answering inside the send delivers the response to ItemFlag listeners before the
                // request's send returns, so its effect is visible at once.
                sendEventByName(EVENT_AD_PRESENCE_RESPONSE, this, EventParameter::fromObject(&answer));
            }
        }
        // Returning false leaves each event to the other listeners.
        return false;
    }

    bool answerPresent = false;
    std::vector<std::string> useHints;
    std::vector<void*> senders;
    std::vector<std::string> requests;
};

// A hint item's side of the presence answer: its flag follows a response
// carrying its own name.
class ItemFlag : public EventListener {
public:
    explicit ItemFlag(const std::string& itemName) : name(itemName)
    {
        EventManager::instance()->addListener(EVENT_AD_PRESENCE_RESPONSE, this);
    }
    ~ItemFlag() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override
    {
        auto* answer = event->parameter.asObject<AdPresence>();
        // adPresent follows the latest answer for this name, whether true or false.
        if (answer && answer->name == name)
            adPresent = answer->present;
        return false;
    }
    std::string name;
    bool adPresent = false;
};

class AdHintListenerTest : public ::testing::Test {
protected:
    // The listener is a process-wide singleton, so stock and delegate left by an earlier test are
    // cleared here; every hint good starts at five, so a level counts as held unless a test
    // empties it.
    void SetUp() override
    {
        services = std::make_unique<TestServices>("/res", "/save");
        services->now = kStart;
        services->initConfig();
        for (const char* hint : {"hint1", "hint2", "hint3"})
            goods.set(hint, 5);
        services->goods = &goods;
        listener = AdHintListener::instance();
        listener->stock.clear();
        listener->delegate = nullptr;
    }
    // Clears the delegate so no later test sees a screen from this one; the services are released
    // last.
    void TearDown() override
    {
        listener->delegate = nullptr;
        services.reset();
    }

    Config& config() { return services->config(); }
    uint32_t count(const std::string& good) { return goods.countGood(good); }
    // Sends the ad-reward return with the good's name as text; the tests read the send's result as
    // whether some listener took the event.
    bool adHintReturn(const std::string& good)
    {
        std::string parameter = good;
        return sendEventByName(event_ad_hint_return, nullptr, EventParameter::fromText(parameter));
    }

    // Installs a scriptable device for the test's lifetime; its getGameType number decides which
    // variants offer ad hints.
    ScriptableDevice::Install m_device;
    // mana is a good whose name is not of the hintN form; it shows a reward that names no level.
    TestGoods goods{"hint1", "hint2", "hint3", "mana"};
    std::unique_ptr<TestServices> services;
    AdHintListener* listener = nullptr;
};

TEST_F(AdHintListenerTest, DefaultSettingOffersOneFirstLevelHintPerSecond)
{
    // From a last use at 0 the stock fills up to its maximum of one.
    EXPECT_TRUE(listener->canUseHint("hint1"));
    EXPECT_EQ(listener->stock["hint1"].quantity, 1u);
    EXPECT_FALSE(listener->canUseHint("hint2"));
    EXPECT_FALSE(listener->canUseHint("hint3"));
    // hint4 has neither an entry in the setting nor a good, so it is not offered.
    EXPECT_FALSE(listener->canUseHint("hint4"));

    // useHint takes one from the stock and stamps the fixture clock as the last use.
    listener->useHint("hint1");
    EXPECT_EQ(listener->stock["hint1"].quantity, 0u);
    EXPECT_EQ(listener->stock["hint1"].last_use_time, uint32_t(kStart));
    EXPECT_FALSE(listener->canUseHint("hint1"));
    // With resp_rate 1, one hint is back one second after the last use.
    services->now = kStart + 1;
    EXPECT_TRUE(listener->canUseHint("hint1"));

    // Taking from an empty stock keeps it at 0.
    listener->useHint("hint1");
    listener->useHint("hint1");
    EXPECT_EQ(listener->stock["hint1"].quantity, 0u);
}

TEST_F(AdHintListenerTest, PurchaseHoldsAdHintsBackForMoreThanTheInterval)
{
    // The purchase event is not consumed (the send returns false), yet last_inapp_time is stamped
    // with the clock.
    EXPECT_FALSE(sendEventByName(event_inapp_buy, nullptr));
    EXPECT_EQ(config().getInt(ConfigKey::last_inapp_time), int32_t(kStart));

    // At exactly 604800 seconds after the purchase the hint is still withheld, and one second
    // later it is offered, so the bound is strict.
    services->now = kStart + 604800;
    EXPECT_FALSE(listener->canUseHint("hint1"));
    services->now = kStart + 604801;
    EXPECT_TRUE(listener->canUseHint("hint1"));
}

TEST_F(AdHintListenerTest, OnlyVariantsWithAdsOfferAdHints)
{
    const struct {
        int variant;
        bool offered;
    } cases[] = {{0, false}, {2, false}, {1, true}, {4, true}, {16, true}, {32, true}, {48, true}, {3, false}};
    // Expected table: variants 1, 4, 16, 32 and 48 offer ad hints, while 0, 2 and 3 do not; only
    // the variant changes between cases.
    for (const auto& c : cases) {
        m_device->numbers["getGameType"] = c.variant;
        EXPECT_EQ(listener->canUseHint("hint1"), c.offered) << "variant " << c.variant;
    }
}

TEST_F(AdHintListenerTest, ReadsTheSettingMemberByMember)
{
    const struct {
        const char* setting;
        bool enabled;
        uint32_t maxQuantity, quantity, respRate, lastUse;
    } cases[] = {
        // Absent members keep what the entry held (4, 2, 9 below).
        {"{\"hint1\": {\"enabled\": 0}}", false, 4, 2, 9, 100},
        // Reals are truncated; other types read as 0.
        {"{\"hint1\": {\"enabled\": true, \"max_quantity\": 2.9, \"quantity\": \"7\", \"resp_rate\": -1.5}}", false,
         2, 0, uint32_t(-1), 100},
        // 0 stamps the moment of reading; numbers past 31 bits stay whole.
        {"{\"hint1\": {\"last_use_time\": 0}}", true, 4, 2, 9, uint32_t(kStart)},
        {"{\"hint1\": {\"last_use_time\": 3000000000}}", true, 4, 2, 9, 3000000000u},
        // Settings that change nothing.
        {"", true, 4, 2, 9, 100},
        {"{}", true, 4, 2, 9, 100},
        {"{\"hint1\": 5, \"hint2\": [1, 2]}", true, 4, 2, 9, 100},
        {"[{\"enabled\": 0}]", true, 4, 2, 9, 100},
        {"this is no json", true, 4, 2, 9, 100},
    };
    for (const auto& c : cases) {
        listener->stock.clear();
        // Each case loads one setting over hint1 = {enabled, max 4, quantity 2, rate 9, last use
        // 100}. Example: "max_quantity": 2.9 gives 2, and "resp_rate": -1.5 truncates to -1, which
        // the unsigned field holds as 4294967295.
        listener->stock["hint1"] = AdHintStock{true, 4, 2, 9, 100};
        config().setString(ConfigKey::ad_hints_config, c.setting);
        listener->loadConfig();
        const AdHintStock& entry = listener->stock["hint1"];
        EXPECT_EQ(entry.enabled, c.enabled) << c.setting;
        EXPECT_EQ(entry.max_quantity, c.maxQuantity) << c.setting;
        EXPECT_EQ(entry.quantity, c.quantity) << c.setting;
        EXPECT_EQ(entry.resp_rate, c.respRate) << c.setting;
        EXPECT_EQ(entry.last_use_time, c.lastUse) << c.setting;
        // No setting adds entries: a hint2 given as a number or array, or a top-level array,
        // leaves only hint1.
        EXPECT_EQ(listener->stock.size(), 1u) << c.setting;
    }
}

TEST_F(AdHintListenerTest, RegenerationCountsEachPeriodOnce)
{
    config().setString(ConfigKey::ad_hints_config, "{\"hint1\": {\"enabled\": 1}}");
    // The setting names only enabled, so the max of 3 and rate of 10 in this stock are what
    // regeneration uses.
    listener->stock["hint1"] = AdHintStock{true, 3, 0, 10, uint32_t(kStart)};

    // 25 seconds at a rate of 10 give 2 whole periods, so quantity 2; only 20 seconds are
    // consumed, and 5 more seconds (at +30) complete a third period. At +1000 the stock stays
    // capped at max 3.
    services->now = kStart + 25;
    EXPECT_TRUE(listener->canUseHint("hint1"));
    EXPECT_EQ(listener->stock["hint1"].quantity, 2u);
    // The same moment asked again adds nothing; the 5 seconds left over count
    // toward the next hint.
    EXPECT_TRUE(listener->canUseHint("hint1"));
    EXPECT_EQ(listener->stock["hint1"].quantity, 2u);
    services->now = kStart + 30;
    listener->canUseHint("hint1");
    EXPECT_EQ(listener->stock["hint1"].quantity, 3u);
    services->now = kStart + 1000;
    listener->canUseHint("hint1");
    EXPECT_EQ(listener->stock["hint1"].quantity, 3u);
}

TEST_F(AdHintListenerTest, ZeroRateOrClockSetBackRegeneratesNothing)
{
    // A resp_rate of 0 regenerates nothing, however much time passes.
    config().setString(ConfigKey::ad_hints_config, "{\"hint1\": {\"enabled\": 1, \"max_quantity\": 1, \"resp_rate\": 0}}");
    EXPECT_FALSE(listener->canUseHint("hint1"));
    services->now = kStart + 86400;
    EXPECT_FALSE(listener->canUseHint("hint1"));
    EXPECT_EQ(listener->stock["hint1"].quantity, 0u);

    config().setString(ConfigKey::ad_hints_config, kDefaultAdHints);
    // A last use 50 seconds ahead of the clock, as after the clock is set back, regenerates no
    // hint.
    listener->stock["hint1"].last_use_time = uint32_t(services->now + 50);
    EXPECT_FALSE(listener->canUseHint("hint1"));
    EXPECT_EQ(listener->stock["hint1"].quantity, 0u);
}

TEST_F(AdHintListenerTest, AdRewardGoesToThePortraitScreen)
{
    RecordingDelegate screen;
    listener->delegate = &screen;
    goods.set("hint1", 0);
    ASSERT_TRUE(listener->canUseHint("hint1"));

    EXPECT_TRUE(adHintReturn("hint1"));
    EXPECT_EQ(count("hint1"), 1u);
    // The reward is added to the goods without being recorded as bought.
    EXPECT_EQ(goods.bought["hint1"], 0u);
    // The reward uses up the single ad hint that was in stock.
    EXPECT_EQ(listener->stock["hint1"].quantity, 0u);
    EXPECT_EQ(screen.levels, std::vector<int>{1});

    // A good of another name length is added but names no level.
    uint32_t mana = count("mana");
    EXPECT_TRUE(adHintReturn("mana"));
    EXPECT_EQ(count("mana"), mana + 1);
    EXPECT_EQ(screen.levels, std::vector<int>{1});

    // A good the shop does not know is left to later listeners.
    EXPECT_FALSE(adHintReturn("hint7"));
    EXPECT_EQ(screen.levels, std::vector<int>{1});
}

TEST_F(AdHintListenerTest, AdRewardWithoutPortraitScreenGoesToTheLandscapeScreen)
{
    EventRecorder recorder;
    uint32_t before = count("hint2");

    // With no delegate, the listener forwards a use-hint event naming the good, sent as itself,
    // and adds nothing to the goods.
    EXPECT_TRUE(adHintReturn("hint2"));
    EXPECT_EQ(recorder.useHints, std::vector<std::string>{"hint2"});
    EXPECT_EQ(recorder.senders, std::vector<void*>{listener});
    EXPECT_EQ(count("hint2"), before);

    // Without the program's services the listener stays out of it.
    setAppServices(nullptr);
    EXPECT_FALSE(adHintReturn("hint2"));
    EXPECT_EQ(recorder.useHints.size(), 1u);
}

TEST_F(AdHintListenerTest, ScreenThatGoesAwayIsForgotten)
{
    RecordingDelegate staying;
    {
        RecordingDelegate leaving;
        listener->delegate = &leaving;
    }
    // Destroying the current delegate clears the listener's pointer; destroying any other delegate
    // leaves it unchanged.
    EXPECT_EQ(listener->delegate, nullptr);

    listener->delegate = &staying;
    {
        RecordingDelegate other;
    }
    EXPECT_EQ(listener->delegate, &staying);
}

TEST_F(AdHintListenerTest, ItemOffersAnAdvertisementOnlyWhenTheServiceHasOne)
{
    EventRecorder service;
    ItemFlag item("1");

    // Hints of the level still held: no question to the service.
    ASSERT_GT(count("hint1"), 0u);
    // While hints of the level are held, the ad is not offered and the service is not asked.
    EXPECT_FALSE(listener->isAdHintOffered("1", item.adPresent));
    EXPECT_TRUE(service.requests.empty());

    // None held, an ad hint in stock, but no service answers.
    goods.set("hint1", 0);
    EXPECT_FALSE(listener->isAdHintOffered("1", item.adPresent));
    // The request goes out with present false; with no answer, the item's flag and the result stay
    // false.
    EXPECT_EQ(service.requests, std::vector<std::string>{"1:false"});

    service.answerPresent = true;
    EXPECT_TRUE(listener->isAdHintOffered("1", item.adPresent));

    // A level without ad hints is never put to the service.
    goods.set("hint2", 0);
    service.requests.clear();
    EXPECT_FALSE(listener->isAdHintOffered("2", item.adPresent));
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(AdHintListenerTest, ReturnsOfAnotherKindAreIgnored)
{
    EventRecorder events;
    EventKinds kinds;
    const uint32_t before = count("hint1");
    // Sends a return with every parameter kind but text; each is refused, forwards no use-hint
    // event and leaves the goods unchanged.
    for (const EventParameter& wrong : kinds.except({EventParameter::Kind::Text}))
        EXPECT_FALSE(sendEventByName(event_ad_hint_return, nullptr, wrong));
    EXPECT_TRUE(events.useHints.empty());
    EXPECT_EQ(count("hint1"), before);
}

} // namespace
