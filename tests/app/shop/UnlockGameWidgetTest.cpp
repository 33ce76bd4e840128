// Selling locked games for mana over the fixture games list "unlock" (a
// locked quest sold on this paid build, an adult quest, a quest sold only on
// free builds, a puzzle whose offer names a game the list lacks), the
// shipped goods and dialogs: the price keys, the questions asked, what YES
// spends and unlocks, the bank question and the way back from the bank.

#include "shop/UnlockGameWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/WorldRecorders.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "app/shop/RewardWorld.h"
#include "ui/LayoutEnvironment.h"
#include "utils/json/JsonDocument.h"

namespace {

const std::string kUnlockGames = std::string(PK_TESTS_DIR) + "/shop/fixtures/unlock";

class UnlockGameWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        // The games come from the fixture; boxes and goods stay the shipped ones.
        world.app().setResourceFolder(kUnlockGames);
        flow().init();
        world.app().setResourceFolder(PK_DATA_DIR);
        seller = dynamic_cast<UnlockGameWidget*>(flow().getUnlockOffers());
        ASSERT_NE(seller, nullptr) << "the application gives the flow its seller";
        ASSERT_NE(flow().getGame("locked_quest"), nullptr);
        setMana(500);
    }
    void TearDown() override {
        // The loop dequeues until the dialog queue is empty.
        while (world.app().getDialogManager().dequeue()) {
        }
    }

    GameFlow& flow() { return *world.app().getGameFlow(); }
    Config& config() { return world.config(); }
    Commodity& mana() { return world.good("mana"); }
    void setMana(uint32_t amount) {
        mana().spend(mana().count());
        mana().add(amount, false);
    }
    void touch(const std::string& game) {
        // The game name is wrapped in a one-key JSON request and sent as "quest_unlock", the event
        // that asks the seller for an offer.
        JsonDocument request("{\"game\": \"" + game + "\"}");
        sendEventByName("quest_unlock", nullptr, EventParameter::fromJson(request));
    }
    std::vector<QueuedBox> takeBoxes() {
        // The queue is copied first and then drained, so each call sees only the boxes opened
        // since the last one.
        std::vector<QueuedBox> boxes = queuedBoxes(world.app());
        while (world.app().getDialogManager().dequeue()) {
        }
        return boxes;
    }
    QueuedBox onlyBox() {
        std::vector<QueuedBox> boxes = takeBoxes();
        EXPECT_EQ(boxes.size(), 1u);
        // When no box opened, a default QueuedBox is returned, and callers check its box for null.
        return boxes.empty() ? QueuedBox() : boxes.front();
    }
    bool unlocked(const std::string& game) { return seller->isGameUnlocked(game); }

    RewardWorld world;
    UnlockGameWidget* seller = nullptr;
};

}  // namespace

TEST(UnlockGamePriceKeys, TheGameComesBeforeItsKindAndTheKindBeforeTheDefault) {
    // The order runs from the game's key to its kind's key to the default key, each with the build
    // suffix before the plain key.
    EXPECT_EQ(UnlockGameWidget::priceKeys("q7", "quest", "PAID"),
              (std::vector<std::string>{"price_unlock_game_q7_PAID", "price_unlock_game_q7", "price_unlock_quest_PAID",
                                        "price_unlock_quest", "price_unlock_def_PAID", "price_unlock_def"}));
}

TEST_F(UnlockGameWidgetTest, TheFirstPriceKeyPresentDecidesAndZeroMeansFifty) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        uint32_t price;
    };
    // Settings accumulate across the cases, so each case must beat the keys left by the cases
    // before it. A value of "0" or an unparsable value ends the search at 50. 30 for the game
    // beats 120 for the kind, and 35 beats 30 through the build suffix.
    const Case cases[] = {
        {{}, 50},  // only the built-in "price_unlock_def"
        {{{"price_unlock_def", "80"}}, 80},
        {{{"price_unlock_quest", "0"}, {"price_unlock_def", "80"}}, 50},
        {{{"price_unlock_quest", "abc"}, {"price_unlock_def", "80"}}, 50},
        {{{"price_unlock_quest_PAID", "120"}, {"price_unlock_quest", "70"}}, 120},
        {{{"price_unlock_game_locked_quest", "30"}, {"price_unlock_quest_PAID", "120"}}, 30},
        {{{"price_unlock_game_locked_quest_PAID", "35"}, {"price_unlock_game_locked_quest", "30"}}, 35},
    };
    // Each case adds a key that comes before those of the cases above it.
    for (const Case& c : cases) {
        for (const auto& [key, value] : c.settings) config().setString(key, value);
        EXPECT_EQ(seller->unlockPrice("locked_quest"), c.price) << c.settings.size();
    }
    // A game with an empty name costs 0.
    EXPECT_EQ(seller->unlockPrice(""), 0u);
}

TEST_F(UnlockGameWidgetTest, YesWithEnoughManaSpendsItAndUnlocksTheGame) {
    config().setString("price_unlock_game_locked_quest", "120");
    EventRecorder unlockedEvents{"e_game_unlocked_for_mana"};
    ASSERT_FALSE(unlocked("locked_quest"));
    touch("locked_quest");
    QueuedBox box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "UNLOCK_TEST_HEAD\nUNLOCK_TEST_BUY");
    EXPECT_EQ(box.box->priceText, "120");
    EXPECT_EQ(box.tag, UnlockGameWidget::kOfferTag);
    // close(1) is the YES. It takes 500 down to 380 and sends one e_game_unlocked_for_mana event
    // from the game's object.
    box.box->close(1);
    EXPECT_EQ(mana().count(), 380u);
    EXPECT_TRUE(unlocked("locked_quest"));
    ASSERT_EQ(unlockedEvents.senders.size(), 1u);
    EXPECT_EQ(unlockedEvents.senders[0], flow().getGame("locked_quest"));
    touch("locked_quest");
    EXPECT_TRUE(takeBoxes().empty()) << "an unlocked game is not offered again";
}

TEST_F(UnlockGameWidgetTest, UnlimitedManaUnlocksForFree) {
    // Unlimited mana unlocks the game even with only 3 held, and leaves those 3 untouched.
    setMana(3);
    config().setString("mana_unlimited_purchased", "1");
    touch("locked_quest");
    onlyBox().box->close(1);
    EXPECT_TRUE(unlocked("locked_quest"));
    EXPECT_EQ(mana().count(), 3u);
}

TEST_F(UnlockGameWidgetTest, ShortOfManaAsksForTheBankAndComesBackToUnlock) {
    config().setString("price_unlock_game_locked_quest", "120");
    // With 100 held against a price of 120, the device without in-app support gets only a CANCEL
    // box.
    setMana(100);
    touch("locked_quest");
    onlyBox().box->close(1);
    EXPECT_FALSE(unlocked("locked_quest"));
    QueuedBox box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "SHOP_NO_MANA") << "this device sells no mana";
    EXPECT_EQ(box.box->middleButton() + box.box->leftButton(), "MESSAGEBOX_CANCEL") << "its one button";

    world.dialogs.environment.device().flags["hasInAppSupport"] = true;
    touch("locked_quest");
    // Mana spent elsewhere while the offer was open leads to the bank too.
    setMana(20);
    onlyBox().box->close(1);
    box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "UNLOCK_TEST_BANK") << "the text of a missing key is its key";
    EXPECT_EQ(box.tag, UnlockGameWidget::kBankTag);
    // YES on the bank box requests the ShopMoney screen.
    box.box->close(1);
    EXPECT_EQ(world.app().getChangeWidgetController().pendingRequests().back().first, "ShopMoney");

    // Coming back with 150 unlocks the game at 120, leaving 30, and opens no box.
    setMana(150);
    sendEventByName("event_bank_finished", nullptr);
    EXPECT_TRUE(unlocked("locked_quest")) << "back from the bank with enough mana";
    EXPECT_EQ(mana().count(), 30u);
    EXPECT_TRUE(takeBoxes().empty()) << "silently";
}

TEST_F(UnlockGameWidgetTest, GamesThatAreNotSoldOnlyExplainThemselves) {
    // With kids-safe mode on, the adult quest gets only a pin-code box with CONTINUE. The
    // free-only quest explains itself and stays locked. A game the list lacks, or names no game at
    // all, opens nothing and spends nothing.
    config().setBool("options_kids_safe", true);
    touch("adult_quest");
    QueuedBox box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "PINCODE_TITLE");
    EXPECT_EQ(box.box->middleButton() + box.box->leftButton(), "MESSAGEBOX_CONTINUE");

    touch("free_quest");
    box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "UNLOCK_TEST_ONLY_FREE") << "a missing translation is its key, names and all";
    box.box->close(1);
    EXPECT_FALSE(unlocked("free_quest"));

    const uint32_t before = mana().count();
    touch("ghost_puzzle");
    EXPECT_TRUE(takeBoxes().empty()) << "a game the list lacks is never sold";
    touch("no_such_game");
    EXPECT_TRUE(takeBoxes().empty());
    EXPECT_EQ(mana().count(), before);
}

// The advert of a sold game comes from the language folder's layout, once a
// run of the program; its YES leads to the offer.
TEST_F(UnlockGameWidgetTest, TheAdvertShowsTheLanguagesLayoutOnceARunAndYesOffersTheGame) {
    // The clock stands 1000 s after the session began, inside the current run.
    seller->setClock([] { return int64_t(5000); });
    config().setUInt("social_net_session_begin", 4000);
    const std::string game = "locked_quest";
    sendEventByName("promote_game", nullptr, EventParameter::fromText(game));
    QueuedBox advert = onlyBox();
    ASSERT_NE(advert.box, nullptr);
    EXPECT_EQ(advert.tag, UnlockGameWidget::kAdvertTag);
    advert.box->loadPendingXml();
    EXPECT_TRUE(advert.box->isXmlLoaded()) << advert.box->layoutPath();
    EXPECT_NE(advert.box->findChild("advert_head", true), nullptr) << "the layout draws its own texts";

    sendEventByName("promote_game", nullptr, EventParameter::fromText(game));
    EXPECT_TRUE(takeBoxes().empty()) << "one advert per game and run";

    // YES on the advert opens the offer under kOfferTag, and the game stays locked until the offer
    // is accepted.
    advert.box->close(1);
    QueuedBox offer = onlyBox();
    ASSERT_NE(offer.box, nullptr);
    EXPECT_EQ(offer.tag, UnlockGameWidget::kOfferTag);
    EXPECT_FALSE(unlocked("locked_quest"));
}
