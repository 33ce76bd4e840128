// The two custom free bonuses over the shipped goods and the one checker:
// install offers chosen round the list on a device that says which games
// are installed, rewarded through the checker once both were pressed and
// installed, and the promotion data held back while install rows live; the
// newsletter subscription asked of a statistics host on 127.0.0.1.

#include "shop/BonusHandlers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/HttpTestServer.h"
#include "core/WorldRecorders.h"
#include "promo/InstallGamePromo.h"
#include "promo/PromoManager.h"
#include "app/shop/RewardWorld.h"
#include "ui/LayoutEnvironment.h"
#include "utils/json/JsonDocument.h"

namespace {

// Test device whose isAppInstalled answers from the installed set; the tests fill that set with
// gamePlatformId values, which installOffer builds as "app." plus the id.
class InstallAwareDevice : public CountingDevice {
public:
    bool isAppInstalled(const std::string& id) override { return installed.count(id) > 0; }
    std::set<std::string> installed;
};

// Builds an offer with a fixed store, platform and type, so its config keys differ only by id; for
// id "c" the tests use "installed_dsteam_linux_c_paid" and "need_install_dsteam_linux_c_paid".
InstallGameOffer installOffer(const std::string& id, int32_t reward) {
    InstallGameOffer offer;
    offer.target.store = "steam";
    offer.target.platform = "linux";
    offer.target.gameId = id;
    offer.target.gameType = "paid";
    offer.gameName = "Game " + id;
    offer.gamePlatformId = "app." + id;
    offer.manaReward = reward;
    // The icon id is the character code of the id's first letter, with 3 as the second field; for
    // id "c" that gives 99, which the expected box image path "promo_resources/99/3/icon.png"
    // relies on.
    offer.shopIcon = PromoContentFile{int32_t(id[0]), 3, "https://example.invalid/", "icon.png"};
    offer.link = "https://example.invalid/" + id;
    return offer;
}

// What one check answered; the test deletes the handler as the checker would.
struct Answer {
    bool called = false;
    // Starts at 99, which is not one of the results checked (0, 1, -1), so a value left unchanged
    // shows the callback never wrote it.
    int result = 99;
    std::string text;
    std::string header;
    // First item's amount of the reward pack; stays 0 when reward gives no pack, and is set to 0
    // when the pack has no items.
    int32_t amount = 0;
};

// The callback keeps a reference to answer, so answer must outlive the check, and it deletes the
// handler, so handlers given to check are created with new and never held by unique_ptr.
BonusHandler::CheckCallback recordInto(Answer& answer) {
    return [&answer](const std::string&, int result, const std::string& text, BonusHandler* handler) {
        answer.called = true;
        answer.result = result;
        answer.text = text;
        // When reward returns null, header and amount keep their defaults.
        if (BonusPack* pack = handler->reward(false)) {
            answer.header = pack->header;
            answer.amount = pack->items.empty() ? 0 : pack->items.front().amount;
        }
        delete handler;
    };
}

class BonusHandlersTest : public testing::Test {
protected:
    // The device is moved into the world, and only a raw pointer is kept for setting flags and the
    // installed set; the registered class names match the "class" field of descriptions and the
    // name sent with the force-check event.
    void SetUp() override {
        auto device = std::make_unique<InstallAwareDevice>();
        m_device = device.get();
        installDevice(std::move(device));
        m_device->flags["canCheckInstalledApps"] = true;
        FactoryRegistry::registerClass("bonus_install", &createFactoryObject<BonusHandlerInstalledGame>);
        FactoryRegistry::registerClass("bonus_subscribe", &createFactoryObject<BonusHandlerSubscribe>);
    }
    // Runs leftover main-thread tasks, then clears the offers and chooses again so the static
    // current offer is empty for the next test.
    void TearDown() override {
        world.app().runMainThreadTasks();
        InstallGamePromo::instance().setOffers({});
        BonusHandlerInstalledGame::chooseOffer();
    }

    Config& config() { return world.config(); }
    // Every call moves the choice on by one before reading it, so calling it repeatedly walks
    // through the offers.
    std::string chosenName() {
        BonusHandlerInstalledGame::chooseOffer();
        const InstallGameOffer* offer = BonusHandlerInstalledGame::currentOffer();
        return offer ? offer->gameName : std::string("<none>");
    }
    // Creates the icon at the offer's local data path; isAvailable only turns true once this file
    // exists.
    void writeIcon(const InstallGameOffer& offer) {
        const std::filesystem::path path = world.app().dataPath(offer.shopIcon.getLocalPath());
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "icon";
    }

    RewardWorld world;
    InstallAwareDevice* m_device = nullptr;
};

}  // namespace

TEST_F(BonusHandlersTest, NoInstallOfferWithoutOffersOrWithoutInstalledAppChecks) {
    struct Case {
        bool offers;
        bool canCheck;
    };
    // Either no offers at all, or one offer while the device may not check installed apps.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        InstallGamePromo::instance().setOffers(c.offers ? std::vector<InstallGameOffer>{installOffer("a", 40)}
                                                        : std::vector<InstallGameOffer>{});
        // The icon is written so that a missing file is not why nothing is offered.
        if (c.offers) writeIcon(*InstallGamePromo::instance().getPromoAt(0));
        m_device->flags["canCheckInstalledApps"] = c.canCheck;
        EXPECT_EQ(chosenName(), "<none>") << c.offers;
        auto* handler = new BonusHandlerInstalledGame;
        EXPECT_FALSE(handler->isAvailable());
        EXPECT_EQ(handler->boxImagePath(), "");
        Answer answer;
        handler->check("shop_bonus_0", recordInto(answer));
        EXPECT_TRUE(answer.called);
        EXPECT_EQ(answer.result, 1) << "not yet";
    }
}

TEST_F(BonusHandlersTest, TheCursorGoesRoundPastInstalledAndRewardedOffers) {
    InstallGamePromo::instance().setOffers(
        {installOffer("a", 10), installOffer("b", 20), installOffer("c", 30), installOffer("d", 40)});
    // Trace from the start: a is offered, b is skipped as installed, c is offered because "0" is
    // not a whole non-zero number, d is skipped as rewarded with "1", then the choice wraps round
    // to a and c again.
    m_device->installed = {"app.b"};
    config().setString("installed_dsteam_linux_d_paid", "1");
    config().setString("installed_dsteam_linux_c_paid", "0");  // not a true number: still offered
    std::vector<std::string> chosen;
    for (int i = 0; i < 4; ++i) chosen.push_back(chosenName());
    EXPECT_EQ(chosen, (std::vector<std::string>{"Game a", "Game c", "Game a", "Game c"}));

    // The row shows the current offer, with its icon once it is downloaded.
    auto handler = std::make_unique<BonusHandlerInstalledGame>();
    // The description says 100, yet reward(true) reports 30, the manaReward of the current offer
    // c, in both its text and its first item.
    JsonDocument description(R"({"class"="bonus_install", "reward": 100, "text": "100"})");
    handler->init(description.root());
    EXPECT_EQ(handler->reward(true)->text, "30");
    EXPECT_EQ(handler->reward(true)->items.at(0).amount, 30);
    EXPECT_EQ(handler->descriptionTextKey(), "Game c");
    EXPECT_FALSE(handler->isAvailable()) << "no icon yet";
    writeIcon(*BonusHandlerInstalledGame::currentOffer());
    EXPECT_TRUE(handler->isAvailable());
    EXPECT_EQ(handler->boxImagePath(), world.app().dataPath("promo_resources/" + std::to_string(int('c')) + "/3/icon.png"));
}

// Pressing a row opens the current offer's link and puts the bonus key into "check"; the reward is
// paid only after those offers are also installed.
TEST_F(BonusHandlersTest, TwoPressedAndInstalledOffersPayTheirSumOnceThroughTheChecker) {
    InstallGamePromo::instance().setOffers({installOffer("a", 40), installOffer("b", 60), installOffer("c", 25)});
    const std::string key = "shop_bonus_0";
    // The player presses the install row for a, then for b.
    for (const char* expected : {"Game a", "Game b"}) {
        ASSERT_EQ(chosenName(), expected);
        // Each press uses a fresh handler that is destroyed at the end of the iteration, while the
        // static choice advances from a to b.
        auto handler = std::make_unique<BonusHandlerInstalledGame>();
        handler->activate(key);
    }
    EXPECT_EQ(m_device->openedURLs,
              (std::vector<std::string>{"https://example.invalid/a", "https://example.invalid/b"}));
    EXPECT_EQ(config().getString(key + "_state"), "check");
    // c was installed without the row being pressed.
    m_device->installed = {"app.a", "app.b", "app.c"};

    EventRecorder updates{event_shop_bonus_update_buttons};
    const uint32_t mana = world.good("mana").baseCount();
    // Entries are reloaded before the forced check, and main-thread tasks are run so the check's
    // answer is delivered.
    world.checker->reloadEntries();
    const std::string install = "bonus_install";
    sendEventByName(event_force_check_bonus, nullptr, EventParameter::fromText(install));
    world.app().runMainThreadTasks();
    // 100 is 40 for a plus 60 for b; c's 25 is not paid because its row was never pressed.
    EXPECT_EQ(world.good("mana").baseCount(), mana + 100);
    EXPECT_EQ(updates.count(event_shop_bonus_update_buttons), 1u);
    EXPECT_EQ(config().getString("installed_dsteam_linux_a_paid"), "1");
    EXPECT_EQ(config().getString("installed_dsteam_linux_b_paid"), "1");
    // c gets no whole non-zero installed flag, yet it is still skipped by the choice, as it is
    // installed on the device.
    EXPECT_FALSE(isWholeNonZero(config().getString("installed_dsteam_linux_c_paid")));
    EXPECT_EQ(config().getString(key + "_state"), "completed");
    EXPECT_EQ(BonusHandlerInstalledGame::currentOffer(), nullptr) << "c is installed, a and b rewarded";

    // A second test finds nothing more to pay.
    auto* again = new BonusHandlerInstalledGame;
    Answer answer;
    again->check(key, recordInto(answer));
    EXPECT_EQ(answer.result, 1);
}

TEST_F(BonusHandlersTest, TheRewardNamesTheLastInstalledOfferInItsHeader) {
    InstallGamePromo::instance().setOffers({installOffer("a", 40), installOffer("b", 60)});
    // Setting the need_install keys for a and b lets check pay both with no press, since both are
    // installed on the device.
    config().setString("need_install_dsteam_linux_a_paid", "1");
    config().setString("need_install_dsteam_linux_b_paid", "1");
    m_device->installed = {"app.a", "app.b"};
    chosenName();
    auto* handler = new BonusHandlerInstalledGame;
    JsonDocument description(R"({"reward": 100, "text": "100"})");
    handler->init(description.root());
    Answer answer;
    handler->check("shop_bonus_0", recordInto(answer));
    // Result 0 pays: the pack holds 100 and its header names b, the later of the two installed
    // offers in list order.
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.amount, 100);
    EXPECT_EQ(answer.header, "Game b");
}

TEST_F(BonusHandlersTest, PromotionDataWaitsForTheLastInstallHandler) {
    PromoManager& promos = PromoManager::instance();
    const std::string answer = R"({"promo": [{"id": 4, "promo_type": "main_menu"}]})";
    auto first = std::make_unique<BonusHandlerInstalledGame>();
    auto second = std::make_unique<BonusHandlerInstalledGame>();
    // Applied while two install handlers live, so the data is held as pending.
    promos.applyPromoData(answer, true);
    first.reset();
    // One handler remains, so the data is still waiting and not current.
    EXPECT_TRUE(promos.hasPendingData());
    EXPECT_NE(promos.currentData(), answer);
    second.reset();
    // Destroying the last handler applies the held data; the promotion is then current but none is
    // on screen.
    EXPECT_FALSE(promos.hasPendingData());
    EXPECT_EQ(promos.currentData(), answer);
    EXPECT_EQ(promos.promosOnScreen(), 0);
}

namespace {

// Passed to the fixture server and expected in the body of the subscription mail.
const char kUdid[] = "0123456789abcdef0123456789abcdef";

class SubscribeBonusTest : public BonusHandlersTest {
protected:
    // Asks the host and waits for the answer on the main thread.
    Answer check(const std::string& host) {
        config().setString("offer_subscribe_host", host);
        auto* handler = new BonusHandlerSubscribe;
        JsonDocument description(R"({"id": "subscribe_pack"})");
        handler->init(description.root());
        Answer answer;
        handler->check("shop_bonus_2", recordInto(answer));
        // The answer only arrives through main-thread tasks, so they are pumped until the callback
        // has run or 30 seconds pass; on timeout the expectation fails and the unchanged answer is
        // returned.
        EXPECT_TRUE(waiting::waitUntil(
            [&] {
                world.app().runMainThreadTasks();
                return answer.called;
            },
            std::chrono::seconds(30)));
        return answer;
    }
    // Puts shop_bonus_2 into state 1 before each check.
    void started() { BonusChecker::setBonusState("shop_bonus_2", 1, false); }
};

}  // namespace

TEST_F(SubscribeBonusTest, AConfirmingAnswerPaysOnceAndOtherAnswersComplete) {
    struct Case {
        int status;
        const char* body;
        int firstResult;
    };
    // Only status 200 with body "1" pays (result 0); an empty or "0" body or an error status
    // answers 1, yet every case ends in "completed".
    for (const Case c : {Case{200, "1", 0}, Case{200, "0", 1}, Case{500, "1", 1}, Case{404, "", 1}}) {
        // Reset on every case because the paying case sets offer_subscribe to true.
        config().setBool("offer_subscribe", false);
        started();
        // The fixture script is told which status, body and udid to use in its answer.
        httptest::EchoServer server(std::string(), std::string(),
                                    {"--status", std::to_string(c.status), "--body", c.body, "--udid", kUdid},
                                    std::string(PK_TESTS_DIR) + "/shop/fixtures/subscribe_check_server.py");
        ASSERT_TRUE(server.ok());
        const Answer first = check(server.url(""));
        EXPECT_EQ(first.result, c.firstResult) << c.status << " " << c.body;
        EXPECT_EQ(config().getString("shop_bonus_2_state"), "completed");
        EXPECT_EQ(config().getBool("offer_subscribe"), c.firstResult == 0);
        // Only the paying case checks a second time.
        if (c.firstResult != 0) continue;
        started();
        const Answer second = check(server.url(""));
        // Once offer_subscribe is true, a repeat check answers -1 with the fixed text instead of
        // paying again.
        EXPECT_EQ(second.result, -1);
        EXPECT_EQ(second.text, "greed is very bad");
    }
}

TEST_F(SubscribeBonusTest, WithoutAHostOrANetworkTheBonusWaitsInCheck) {
    // An empty host and a port that refuses connections both answer 1 and leave the state at
    // "check", unlike a reachable host, which always completes.
    for (const std::string& host : {std::string(), "http://127.0.0.1:" + std::to_string(httptest::refusingPort())}) {
        started();
        const Answer answer = check(host);
        EXPECT_EQ(answer.result, 1) << host;
        EXPECT_EQ(config().getString("shop_bonus_2_state"), "check") << host;
        EXPECT_FALSE(config().getBool("offer_subscribe"));
    }
}

TEST_F(SubscribeBonusTest, PressingTheRowSendsTheSubscriptionMail) {
    auto handler = std::make_unique<BonusHandlerSubscribe>();
    handler->activate("shop_bonus_2");
    EXPECT_EQ(config().getString("shop_bonus_2_state"), "check");
    // The expected mail body holds kUdid between braces.
    EXPECT_EQ(m_device->openedURLs,
              std::vector<std::string>{std::string("mailto:news@example.com?subject=Subscribe&body={") + kUdid + "}"});
}
