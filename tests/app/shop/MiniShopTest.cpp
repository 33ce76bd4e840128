// The mini shop and the reward counter over the shipped goods and dialogs,
// read from the fixture layout "reward_widgets.xml": offers priced from the
// catalogue, the buy and bank questions answered through the boxes, and
// counts that give every "num" events and survive a restart.

#include "shop/MiniShop.h"
#include "shop/RewardCommodity.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/EventManager.h"
#include "core/WorldRecorders.h"
#include "app/shop/RewardWorld.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Read anew by every fixtureWidget call.
const std::string kFixture = std::string(PK_TESTS_DIR) + "/shop/fixtures/reward_widgets.xml";

// Loads the fixture file on every call and builds a T from the first top-level element whose name
// attribute matches. Returns null if the file fails to load or no element matches.
template <class T>
std::unique_ptr<T> fixtureWidget(const std::string& name) {
    TiXmlDocument document;
    if (!document.LoadFile(kFixture.c_str())) return nullptr;
    for (const TiXmlElement* child = document.RootElement()->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // Attribute gives null when the attribute is absent, and comparing a std::string with a
        // null pointer is undefined, so the check comes first.
        if (child->Attribute("name") && name == child->Attribute("name")) {
            auto widget = std::make_unique<T>();
            widget->loadFromXml(kFixture, child);
            return widget;
        }
    }
    return nullptr;
}

class BankRecorder : public CommandHandler {
public:
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        // Keeps only the first parameter: show_bank with {"crossfade", …} is stored as "show_bank
        // crossfade".
        commands.push_back(name + (params.empty() ? std::string() : " " + params.front()));
        return true;
    }
    std::vector<std::string> commands;
};

// Reads the money change while it is sent: its document lives only as long.
class MoneyChangeRecorder : public EventListener {
public:
    // Listens for money changes from construction until destruction.
    MoneyChangeRecorder() { EventManager::instance()->addListener("e_sm_changed_money", this); }
    ~MoneyChangeRecorder() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        // Parameters that are not JSON are skipped.
        if (JsonDocument* change = event->parameter.asJson()) changes.push_back(change->write());
        return false;
    }
    std::vector<std::string> changes;
};

class MiniShopTest : public testing::Test {
protected:
    void SetUp() override {
        // Catalogue amount 3 at price 30 makes one hint cost 10.
        Commodity& hints = world.good("hint1");
        hints.info().amount = 3;
        world.config().setUInt(hints.info().price, 30);
        // The shop is entered before the bank registration, so anything it sends on entering is
        // not recorded.
        shop = fixtureWidget<MiniShop>("mini_shop");
        ASSERT_NE(shop, nullptr);
        shop->enter();
        // Boxes answered in the tests send their commands under the empty name into bank.commands.
        getCommandHandlers()[""] = &bank;
    }
    void TearDown() override {
        unregisterCommandHandler(getCommandHandlers(), "", &bank);
        // The shop is null if SetUp's ASSERT failed.
        if (shop) shop->leave();
    }

    void offer(const std::string& json) {
        JsonDocument document(json);
        sendEventByName("e_mini_shop_offer", nullptr, EventParameter::fromJson(document));
    }
    // The one box queued since the last look, taken off the queue (the
    // box stays the box cache's).
    QueuedBox onlyBox() {
        // The list is snapshotted, then the queue is drained so the next call sees only boxes
        // queued after this one.
        const std::vector<QueuedBox> boxes = queuedBoxes(world.app());
        while (world.app().getDialogManager().dequeue()) {
        }
        EXPECT_EQ(boxes.size(), 1u);
        // An empty QueuedBox makes the caller's ASSERT_NE on box.box fail.
        return boxes.empty() ? QueuedBox() : boxes.front();
    }
    void setMana(uint32_t amount) {
        Commodity& mana = world.good("mana");
        // Spends the whole count first, so the count ends at exactly amount.
        mana.spend(mana.count());
        mana.add(amount, false);
    }

    RewardWorld world;
    std::unique_ptr<MiniShop> shop;
    BankRecorder bank;
};

}  // namespace

TEST(MiniShopPrice, OnePieceIsTheCataloguePriceOverItsAmountFirst) {
    struct Case {
        uint32_t price;
        int32_t amount;
        uint32_t quantity;
        bool sold;
        uint32_t expected;
    };
    // Divide first, then multiply: 30/3·5 = 50 and 30/4 = 7, ·2 = 14 (not 15). A quantity of 0
    // gives the catalogue price 30. Amount 0 sells only at quantity 0, and 2/3 = 0 gives 0.
    for (const Case c : {Case{30, 3, 5, true, 50}, Case{30, 4, 2, true, 14}, Case{30, 3, 0, true, 30},
                         Case{30, 0, 0, true, 30}, Case{30, 0, 2, false, 0}, Case{2, 3, 5, true, 0}}) {
        uint32_t price = 0;
        EXPECT_EQ(MiniShop::offerPrice(c.price, c.amount, c.quantity, price), c.sold) << c.price << "/" << c.amount;
        if (c.sold) {
            EXPECT_EQ(price, c.expected) << c.price << "/" << c.amount << "*" << c.quantity;
        }
    }
}

TEST_F(MiniShopTest, YesSpendsTheOffersPriceAndAddsTheGoodToItsFreePart) {
    setMana(100);
    Commodity& hints = world.good("hint1");
    // Base and bought parts are counted apart; only the base part should grow.
    const uint32_t freeHints = hints.baseCount();
    const uint32_t boughtHints = hints.boughtCount();
    offer(R"({"commodity": "hint1", "qty": 5, "msg": "MINI_SHOP_QUESTION"})");
    const QueuedBox box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "MINI_SHOP_QUESTION");
    EXPECT_EQ(box.box->leftButton(), "SHOP_SCR_BUY");
    // 10 per hint times 5.
    EXPECT_EQ(box.box->priceText, "50");
    // close(1) answers YES in these tests.
    box.box->close(1);
    EXPECT_EQ(world.good("mana").count(), 50u);
    EXPECT_EQ(hints.baseCount(), freeHints + 5);
    EXPECT_EQ(hints.boughtCount(), boughtHints);
}

TEST_F(MiniShopTest, ShortOfManaOffersTheBankAndASpentConfirmationAsksAgain) {
    // Enough when asked, but spent elsewhere before YES.
    setMana(60);
    offer(R"({"commodity": "hint1", "qty": 5})");
    // Mana 60 covers the price of 50 when the box is built.
    QueuedBox box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    // Without a msg key, the box shows the good's long description.
    EXPECT_EQ(box.box->textKey(), world.good("hint1").info().long_desc);
    // Mana drops below 50 before the answer.
    setMana(20);
    box.box->close(1);
    EXPECT_EQ(world.good("mana").count(), 20u) << "nothing is spent";
    box = onlyBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "SHOP_NO_MANA") << "this device sells no mana";
    box.box->close(1);
    // Answering the no-mana box with YES sends show_bank with crossfade.
    EXPECT_EQ(bank.commands, std::vector<std::string>{"show_bank crossfade"});

    offer(R"({"commodity": "no_such_good"})");
    EXPECT_TRUE(queuedBoxes(world.app()).empty());
    setMana(100);
    // Amount 0 with quantity 2 is not sold (see offerPrice), so no box is queued.
    world.good("hint1").info().amount = 0;
    offer(R"({"commodity": "hint1", "qty": 2})");
    EXPECT_TRUE(queuedBoxes(world.app()).empty()) << "no piece price without a catalogue amount";
}

TEST_F(MiniShopTest, LuckOnTheSlotMachineReportsTheCataloguePrice) {
    setMana(500);
    world.config().setUInt(world.good("luck").info().price, 40);
    MoneyChangeRecorder money;
    // The same offer is bought once on each screen.
    for (const char* screen : {"MainMenu", "SlotMachine"}) {
        world.app().getChangeWidgetController().switchNow(screen);
        offer(R"({"commodity": "luck", "qty": 4})");
        const QueuedBox box = onlyBox();
        ASSERT_NE(box.box, nullptr);
        box.box->close(1);
    }
    world.app().getChangeWidgetController().switchNow("MainMenu");
    ASSERT_EQ(money.changes.size(), 1u) << "only on the slot machine";
    JsonDocument change(money.changes.front());
    // The report carries the catalogue price 40, while the balance loses 80 per purchase: 40 for
    // every 2 luck, four bought.
    EXPECT_EQ(change.child("money").asInt(), 40) << "the catalogue price, whatever the quantity";
    EXPECT_EQ(change.child("operation").asString(), "-");
    EXPECT_EQ(world.good("mana").count(), 500u - 2 * 80u) << "40 for 2, four bought each time";
}

TEST_F(MiniShopTest, TheRewardCounterGivesEveryNumEventsAcrossARestart) {
    Commodity& hints = world.good("hint1");
    const uint32_t before = hints.baseCount();
    std::vector<uint32_t> gained;
    {
        // Judging by the counts below, this counter gives 3 hints on every third e_round_won.
        auto counter = fixtureWidget<RewardCommodity>("every_third");
        ASSERT_NE(counter, nullptr);
        counter->enter();
        for (int i = 1; i <= 9; ++i) {
            sendEventByName("e_round_won", nullptr);
            gained.push_back(hints.baseCount() - before);
        }
        // Rewards land on wins 3, 6 and 9.
        EXPECT_EQ(gained, (std::vector<uint32_t>{0, 0, 3, 3, 3, 6, 6, 6, 9}));
        // Two more wins leave the count at 2. After willDisappear, the third win is not counted.
        sendEventByName("e_round_won", nullptr);
        sendEventByName("e_round_won", nullptr);
        counter->willDisappear();
        sendEventByName("e_round_won", nullptr);
        EXPECT_EQ(hints.baseCount() - before, 9u) << "not counted off screen";
    }
    auto restarted = fixtureWidget<RewardCommodity>("every_third");
    restarted->enter();
    // The count of 2 is read back by a new widget.
    EXPECT_EQ(restarted->counter(), 2u);
    sendEventByName("e_round_won", nullptr);
    // One more win reaches 3 and pays 3 hints, and the stored count returns to 0.
    EXPECT_EQ(hints.baseCount() - before, 12u);
    EXPECT_EQ(world.config().getUInt("reward_hint1_e_round_won_count"), 0u);
    restarted->willDisappear();

    // This counter stores every e_round_lost (5) but never pays.
    auto never = fixtureWidget<RewardCommodity>("never");
    never->enter();
    for (int i = 0; i < 5; ++i) sendEventByName("e_round_lost", nullptr);
    never->willDisappear();
    EXPECT_EQ(hints.baseCount() - before, 12u);
    EXPECT_EQ(world.config().getUInt("reward_hint1_e_round_lost_count"), 5u);
}
