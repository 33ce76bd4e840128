// The timed offers: which triggers start which offers, once or again, the
// windows kept in the player's file, the shop's questions while they run,
// and the super offer that takes a tap on a product over.

#include "shop/AutoOffers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/BackgroundWriter.h"
#include "core/ConfigKeys.h"
#include "core/SchedulerTime.h"
#include "game/Game.h"
#include "media/PictureDevice.h"
#include "shop/InAppManager.h"
#include "app/shop/RewardWorld.h"

namespace {

// The world's base time for the offer windows.
const int64_t kOffersStart = RewardWorld::kNow;

class AutoOffersWorld : public testing::Test {
protected:
    void SetUp() override {
        // The presets come from a test fixture, so the ids and periods below are set by that file.
        offers().setPresetsPath(std::string(PK_TESTS_DIR) + "/shop/fixtures/offers/auto_offers_presets.xml");
        world.config().setString(ConfigKey::auto_offers_enabled, "1");
        // The x2 settings give inapp4 and inapp3 their "_x2" products. The "what" field names the
        // pack that x2PackName returns.
        world.config().setBool(ConfigKey::inapp_mulx2_bonuses_enabled, true);
        world.config().setString("inapp4_x2", R"({"id": "mana3000_x2", "what": "x2_mana3000"})");
        world.config().setString("inapp3_x2", R"({"id": "mana1000_x2", "what": "mana1000"})");
        // 500 mana sits above the low-mana trigger, so nothing starts until a test lowers it.
        setMana(500);
    }
    void TearDown() override {
        // The object lives for the process: it is left with nothing running.
        world.config().setString(ConfigKey::auto_offers_enabled, "0");
        world.config().setBool(ConfigKey::auto_offers_minPrior_enabled, false);
        offers().setPresetsPath(std::string());
        // The state file is removed before start(), so the restart reads no windows.
        std::remove(world.app().documentsPath(AutoOffers::kStateFile).c_str());
        offers().start();
        world.app().setInAppManager(nullptr);
    }

    static AutoOffers& offers() { return *AutoOffers::instance(); }
    void setMana(uint32_t amount) {
        // Both mana settings are written on each call, so a value from an earlier call does not
        // linger.
        world.config().setUInt(ConfigKey::initgame_params_mana, amount);
        world.config().setUInt(ConfigKey::initgame_params_mana_buy, 0);
    }
    // Advances the scheduler by one offer tick, converting kTickSeconds to milliseconds.
    void tick() { world.app().getScheduler().update(AutoOffers::kTickSeconds * 1000.0); }
    std::string running() {
        std::string ids;
        // An offer counts as running only while now lies between its start and end, both
        // inclusive.
        for (const auto& [id, window] : offers().windows())
            if (window.timeStart <= world.app().now && world.app().now <= window.timeEnd)
                ids += (ids.empty() ? "" : " ") + id;
        return ids;
    }
    size_t boxes() { return queuedBoxes(world.app()).size(); }
    std::map<std::string, AutoOfferWindow> stored() {
        flushSavedDocuments();
        std::string text;
        std::map<std::string, AutoOfferWindow> windows;
        // A missing file yields an empty map.
        if (readSavedDocument(world.app().documentsPath(AutoOffers::kStateFile), text))
            AutoOffers::parseWindows(text, windows);
        return windows;
    }

    RewardWorld world;
};

} // namespace

TEST_F(AutoOffersWorld, PresetsAndWindowFilesAreReadAsWrittenAndRefusedWhenBroken) {
    std::map<std::string, AutoOfferPreset> presets;
    std::ifstream file(std::string(PK_TESTS_DIR) + "/shop/fixtures/offers/auto_offers_presets.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(AutoOffers::parsePresets(text, presets));
    EXPECT_EQ(presets.at("auto_offer_gt_2500_mp").period, 600) << "a later preset of an id replaces the earlier";
    EXPECT_EQ(presets.at("auto_offer_gt_2500_mp").bonusType, 0);
    EXPECT_TRUE(presets.at("auto_offer_gt_50_elements").repeat);
    EXPECT_EQ(presets.at("auto_offer_gt_50_elements").bonusType, -1);
    EXPECT_EQ(presets.at("auto_offer_lt_100_mp").productId, "inapp4");
    EXPECT_EQ(presets.at("auto_offer_lt_100_mp").bonusType, 2);

    // The extreme values −5 and 2147483647 round-trip as plain text.
    std::map<std::string, AutoOfferWindow> windows = {{"b", {10, 20}}, {"a", {-5, 2147483647}}};
    const std::string written = AutoOffers::windowsText(windows);
    // The windows are written in id order ("a" before "b"), one tab-indented self-closing element
    // each, with a trailing newline.
    EXPECT_EQ(written, "<AutoOffers>\n\t<Offer id=\"a\" timeStart=\"-5\" timeEnd=\"2147483647\" />\n"
                       "\t<Offer id=\"b\" timeStart=\"10\" timeEnd=\"20\" />\n</AutoOffers>\n");
    std::map<std::string, AutoOfferWindow> read;
    // Any root name is accepted, and missing times read as 0.
    ASSERT_TRUE(AutoOffers::parseWindows("<Any><Offer id=\"x\"/></Any>", read));
    EXPECT_EQ(read.at("x").timeStart, 0);
    EXPECT_EQ(read.at("x").timeEnd, 0);
    // Empty text, an unclosed element and text that is not XML are refused by both parsers.
    for (const char* broken : {"", "<AutoOffers><Offer", "just text"}) {
        std::map<std::string, AutoOfferWindow> none;
        EXPECT_FALSE(AutoOffers::parseWindows(broken, none)) << broken;
        std::map<std::string, AutoOfferPreset> nothing;
        EXPECT_FALSE(AutoOffers::parsePresets(broken, nothing)) << broken;
    }
}

TEST_F(AutoOffersWorld, BothModesOffStartNothingAndAnswerNeutrally) {
    // A value that is not a number turns the timed offers off, and the super offers are off by
    // default, so both modes are off.
    world.config().setString(ConfigKey::auto_offers_enabled, "yes");  // no number: off
    offers().start();
    setMana(50);
    tick();
    tick();
    EXPECT_EQ(offers().windows().size(), 0u);
    // The scheduler still holds the object, so turning the setting on later needs no new start.
    EXPECT_TRUE(world.app().getScheduler().isScheduled(&offers())) << "the timer keeps ticking";
    // Each question below gets its neutral answer: no countdown, bonus type −1, no discount, names
    // unchanged, end time 0 and no takeover of a buy.
    EXPECT_EQ(offers().secondsLeft(), 0);
    EXPECT_EQ(offers().runningBonusType("inapp4"), -1);
    EXPECT_EQ(offers().shopDiscount(world.good("hint1")), 0);
    EXPECT_EQ(offers().x2PackName("mana3000"), "mana3000");
    EXPECT_EQ(offers().x2ProductKey("inapp4"), "inapp4");
    EXPECT_EQ(offers().offerEndTime("inapp2_super"), 0);
    EXPECT_FALSE(offers().onBuyRequest("inapp2"));
    EXPECT_EQ(boxes(), 0u);
}

TEST_F(AutoOffersWorld, LowManaStartsItsFamilyOnceShowsOneBoxAndDoublesTheProduct) {
    offers().start();
    // With the mode on, the pack name comes from the "what" of inapp4_x2, and the product key gets
    // the "_x2" suffix.
    EXPECT_EQ(offers().x2PackName("mana3000"), "x2_mana3000");
    EXPECT_EQ(offers().x2ProductKey("inapp4"), "inapp4_x2");
    world.app().now = kOffersStart;
    // 101 mana starts nothing, while 100 does, so the trigger includes 100.
    setMana(101);
    tick();
    EXPECT_EQ(running(), "");
    setMana(100);
    tick();
    EXPECT_EQ(running(), "auto_offer_lt_100_mp auto_offer_lt_100_mp3") << "mp4 has no period; mp5, mp6 no preset";
    EXPECT_EQ(boxes(), 1u) << "only the low-mana offer shows its box";
    // Bonus type 2 applies to the family's products, inapp4 and inapp3. inapp5 is in no running
    // offer.
    EXPECT_EQ(offers().runningBonusType("inapp4"), 2);
    EXPECT_EQ(offers().runningBonusType("inapp3"), 2);
    EXPECT_EQ(offers().runningBonusType("inapp5"), -1);
    EXPECT_EQ(offers().secondsLeft(), 3600) << "the soonest-ending double-mana offer";
    EXPECT_TRUE(offers().hasRunningOfferTimer());
    // The stored end is kOffersStart + 7200, the longest window in the family.
    EXPECT_EQ(stored().at("auto_offer_lt_100_mp").timeEnd, kOffersStart + 7200);

    // Without "repeat" it starts once per player, even after a restart.
    world.app().now = kOffersStart + 8000;
    offers().start();
    tick();
    EXPECT_EQ(running(), "");
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(offers().secondsLeft(), 0);
    EXPECT_EQ(offers().runningBonusType("inapp4"), -1);
}

TEST_F(AutoOffersWorld, ARepeatingOfferRestartsOnlyOnceItsWindowHasEnded) {
    offers().start();
    world.app().now = kOffersStart;
    // Each send reports false, so the event is not consumed and still reaches later listeners.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sendEventByName(event_artifact_creation, nullptr));
    EXPECT_EQ(running(), "auto_offer_create_gt_i_artifact auto_offer_create_i_artifact");
    EXPECT_EQ(offers().windows().at("auto_offer_create_gt_i_artifact").timeStart, kOffersStart);
    world.app().now = kOffersStart + 30;
    sendEventByName(event_artifact_creation, nullptr);
    // At 30 seconds the window is still running, so its start does not move.
    EXPECT_EQ(offers().windows().at("auto_offer_create_gt_i_artifact").timeStart, kOffersStart)
        << "a running window is not restarted";
    world.app().now = kOffersStart + 61;
    // At 61 seconds the repeating offer's window has ended, and it restarts at the new time.
    sendEventByName(event_artifact_creation, nullptr);
    EXPECT_EQ(offers().windows().at("auto_offer_create_gt_i_artifact").timeStart, kOffersStart + 61);
    EXPECT_EQ(offers().windows().at("auto_offer_create_i_artifact").timeStart, kOffersStart);
    EXPECT_EQ(boxes(), 0u) << "no box for offers without double mana";
}

TEST_F(AutoOffersWorld, EpisodeAndGameEventsStartTheirOffersAndReachLaterListeners) {
    offers().start();
    world.app().now = kOffersStart;
    EventRecorder later{event_step_next_episode, event_game_complete};

    sendEventByName(event_step_next_episode, nullptr);
    // An offer whose product has no "_x2" setting does not start.
    EXPECT_EQ(running(), "") << "\"inapp5\" has no \"_x2\" product";
    world.config().setString("inapp5_x2", R"({"id": "mana10000_x2", "what": "mana10000"})");
    sendEventByName(event_step_next_episode, nullptr);
    EXPECT_EQ(running(), "auto_offer_episode_unlock");

    Game* none = nullptr;
    // A game-complete event with a null game starts nothing and changes no running offer.
    sendEventByName(event_game_complete, nullptr, EventParameter::fromObject(none));
    // The recorder, subscribed after start(), hears both episode events and the game event, so the
    // offers pass every event on.
    EXPECT_EQ(later.count(event_step_next_episode), 2u);
    EXPECT_EQ(later.count(event_game_complete), 1u);
    EXPECT_EQ(running(), "auto_offer_episode_unlock");
}

TEST_F(AutoOffersWorld, ManyManaStartsTheDiscountOnlyWhenDiscountsAreAllowed) {
    // The pack named after the offer carries the price changes: −20 for hint1 and +10 for key.
    world.pack(R"({"name": "auto_offer_gt_2500_mp", "items": [{"name": "hint1", "amount": -20}, {"name": "key", "amount": 10}]})");
    offers().start();
    world.app().now = kOffersStart;
    setMana(2500);
    tick();
    // Without the discount setting, the 2500-mana trigger does not start this offer.
    EXPECT_EQ(running(), "");
    world.config().setBool(ConfigKey::auto_shop_discount_bonuses_enabled, true);
    tick();
    EXPECT_EQ(running(), "auto_offer_gt_2500_mp");
    EXPECT_EQ(offers().shopDiscount(world.good("hint1")), -20);
    EXPECT_EQ(offers().shopDiscount(world.good("key")), 0) << "a price only goes down";
    EXPECT_EQ(offers().shopDiscount(world.good("mana")), 0);
    EXPECT_EQ(offers().secondsLeft(), 0) << "a discount is no double-mana countdown";
    // The period here is 600 seconds, so at 601 the discount has ended.
    world.app().now = kOffersStart + 601;
    EXPECT_EQ(offers().shopDiscount(world.good("hint1")), 0) << "ended";
}

TEST_F(AutoOffersWorld, ASuperOfferTakesTheFirstTapOverAndLetsTheNextOneBuy) {
    // The timed offers stay off. The minimum-priority setting together with a bought starter kit
    // turns the super offer mode on.
    world.config().setString(ConfigKey::auto_offers_enabled, "0");
    world.config().setBool(ConfigKey::auto_offers_minPrior_enabled, true);
    world.config().setBool(ConfigKey::social_net_starter_kit_bought, true);
    offers().start();
    world.app().now = kOffersStart;
    ASSERT_TRUE(offers().superOfferMode());

    // A product with no super preset lets the purchase go ahead.
    EXPECT_FALSE(offers().onBuyRequest("inapp1")) << "no preset: the purchase proceeds";
    // The first tap on inapp2 is taken over: a box is queued and a 900-second window starts.
    EXPECT_TRUE(offers().onBuyRequest("inapp2"));
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(running(), "inapp2_super");
    EXPECT_EQ(offers().offerEndTime("inapp2_super"), kOffersStart + 900);
    EXPECT_EQ(offers().secondsLeft(), 900);
    EXPECT_FALSE(offers().onBuyRequest("inapp2")) << "the second tap buys";
    EXPECT_EQ(boxes(), 1u);
    // At 901 seconds the inapp6 window has ended, and its repeat lets it take the tap again.
    EXPECT_TRUE(offers().onBuyRequest("inapp6"));
    world.app().now = kOffersStart + 901;
    EXPECT_TRUE(offers().onBuyRequest("inapp6")) << "a repeating super offer shows again";
    // A super offer's id gets no bonus type.
    EXPECT_EQ(offers().runningBonusType("inapp2_super"), -1);

    // The starter kit on sale holds super offers back.
    world.config().setBool(ConfigKey::social_net_starter_kit_bought, false);
    // The first-run time comes from the real clock, std::time, not from the world's now. A fresh
    // InAppManager is installed next.
    world.config().setUInt(ConfigKey::notify_first_run_time, static_cast<uint32_t>(std::time(nullptr)));
    auto inApps = std::make_unique<InAppManager>();
    world.app().setInAppManager(std::move(inApps));
    // In this state, taps are no longer taken over and the mode reports off.
    EXPECT_FALSE(offers().onBuyRequest("inapp6"));
    EXPECT_FALSE(offers().superOfferMode());
}

TEST_F(AutoOffersWorld, AWindowEndingBeforeItStartsNeverRunsAndABrokenFileStartsEmpty) {
    world.app().now = kOffersStart;
    {
        // Pending writes are flushed first. The temporary stream closes at the end of its
        // statement, before start() reads the file.
        flushSavedDocuments();
        std::ofstream(world.app().documentsPath(AutoOffers::kStateFile))
            << "<AutoOffers><Offer id=\"auto_offer_lt_100_mp\" timeStart=\"1700000000\" timeEnd=\"1699999000\"/></AutoOffers>";
    }
    offers().start();
    EXPECT_EQ(running(), "");
    EXPECT_EQ(offers().runningBonusType("inapp4"), -1);
    setMana(0);
    tick();
    // A window that ends before it starts never counts as running, yet it still marks the offer as
    // used.
    EXPECT_EQ(running(), "") << "the stored window still blocks a start";

    {
        flushSavedDocuments();
        // A truncated file loads as no windows, so the low-mana family can start again on the next
        // tick.
        std::ofstream(world.app().documentsPath(AutoOffers::kStateFile)) << "<AutoOffers><Offer";
    }
    offers().start();
    EXPECT_TRUE(offers().windows().empty());
    tick();
    EXPECT_EQ(running(), "auto_offer_lt_100_mp auto_offer_lt_100_mp3");
}
