// Mana-shop rows over the shipped goods and the real dialog queue: discounts
// (own and clamped), light bought at its missing power, unlimited mana, a
// sale back for mana, the timer and no-mana boxes by build and device, the
// info box a message asks for, the icon's flash and burst, and the light
// row's downgrade question and description.

#include "shop/ShopItem.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "RewardWorld.h"
#include "core/Command.h"
#include "core/ConfigKeys.h"
#include "core/EventNames.h"
#include "ui/Label.h"
#include "ui/ParticleWidget.h"

namespace {

// Each handled command is kept as its name, with ":" and its first parameter appended when it has
// parameters (for example "show_bank:crossfade"); every command is reported as handled.
struct ShopItemCommandRecorder : CommandHandler {
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        commands.push_back(name + (params.empty() ? std::string() : ":" + params[0]));
        return true;
    }
    std::vector<std::string> commands;
};

class ShopItemRows : public testing::Test {
protected:
    void SetUp() override {
        // These three prices are the values the tests below work from: 100 mana for a hint, 100
        // for the full light, and 200 for the no-repeat row.
        world.config().setUInt(ConfigKey::price_shop_hint1, 100);
        world.config().setUInt(ConfigKey::price_shop_no_repeat, 200);
        world.config().setUInt(ConfigKey::price_shop_light1, 100);
    }
    void TearDown() override {
        // A row still entered at the end is left here. The handler saved by recordCommands is put
        // back under the "" key, so no later test reaches this fixture's recorder.
        if (row) row->leave();
        if (previousHandler) getCommandHandlers()[""] = previousHandler;
    }

    // The fixture row for the good, read and entered like the shop's.
    template <class Row = ShopItem>
    Row& makeRow(const std::string& good, const char* qty = nullptr, const char* desc = nullptr,
                 const char* qtyText = nullptr) {
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(std::string(PK_TESTS_DIR) + "/shop/fixtures/rows/shop_item.xml"));
        TiXmlElement* root = document.RootElement();
        // The fixture file gives the row's layout, and these attributes point it at the good under
        // test. The optional attributes are set only when given, so the fixture's own values stand
        // otherwise.
        root->SetAttribute("commodity", good);
        root->SetAttribute("buy_message", "SHOP_BUY_MESSAGE");
        root->SetAttribute("sell_message", "SHOP_SELL_MESSAGE");
        if (qty) root->SetAttribute("qty", qty);
        if (desc) root->SetAttribute("desc", desc);
        if (qtyText) root->SetAttribute("qty_text", qtyText);
        auto made = std::make_unique<Row>();
        // The reference is taken before the unique_ptr moves into row; it stays valid because row
        // then owns the same object. Assigning row drops any previous row without leaving it,
        // which is why the loops leave and reset first.
        Row& result = *made;
        made->loadFromXml("shop_item.xml", root);
        made->enter();
        row = std::move(made);
        return result;
    }
    void frame(double ms = 16.0) {
        double elapsed = ms;
        row->update(elapsed);
    }
    // The search covers the whole subtree, because the second argument is true.
    std::string text(const char* name) { return dynamic_cast<Label*>(row->findChild(name, true))->getText(); }
    bool visible(const char* name) { return row->findChild(name, true)->isVisible(); }
    void click(const char* name) { row->buttonClicked(dynamic_cast<YButton*>(row->findChild(name, true))); }
    // The boxes are in queue order, and answerOldestBox answers the first of them.
    std::vector<QueuedBox> boxes() { return queuedBoxes(world.app()); }
    void recordCommands() {
        previousHandler = getCommandHandlers()[""];
        getCommandHandlers()[""] = &commands;
    }
    Commodity& mana() { return world.good("mana"); }
    // Whatever mana was held is spent, so the count ends at exactly the given amount.
    void setMana(uint32_t amount) {
        mana().spend(mana().count());
        mana().add(amount, false);
    }

    RewardWorld world;
    std::unique_ptr<ShopItem> row;
    ShopItemCommandRecorder commands;
    CommandHandler* previousHandler = nullptr;
    // This records the row's six events by name; the tests read count, names and texts.
    EventRecorder rowEvents{e_shop_discount, event_shop_item_click, event_shop_item_buy,
                            event_shop_item_buy_statistic, event_shop_item_sold, event_shop_item_anim};
};

} // namespace

TEST_F(ShopItemRows, DiscountsTakeTheStrongerOfOwnAndOfferAndStayBetweenFreeAndNothing) {
    struct Case {
        const char* discounts;
        uint32_t price, before;
    };
    // The cases trace as follows. With {"hint1":-25} the price is 75 and the old price 100. A
    // positive 10 and a key for another good are both ignored. -20.7 gives 80. -150 clamps to 0.
    // Unparsable JSON leaves 100. A before of 0 means "no discount shown".
    const Case cases[] = {
        {R"({"hint1":-25})", 75, 100}, {R"({"hint1":10})", 100, 0},  {R"({"hint1":-20.7})", 80, 100},
        {R"({"hint1":-150})", 0, 100}, {R"({"other":-50})", 100, 0}, {"broken", 100, 0},
    };
    setMana(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discounts);
        world.config().setString(ConfigKey::price_shop_discounts, c.discounts);
        ShopItem& item = makeRow("hint1");
        EXPECT_EQ(item.price(), c.price);
        EXPECT_EQ(item.priceBeforeDiscount(), c.before);
        // The events sent while the row was made are dropped, so only the two frames below are
        // counted.
        rowEvents.clear();
        frame();
        frame();
        const bool discounted = c.before != 0;
        EXPECT_EQ(visible("discount"), discounted);
        EXPECT_EQ(visible("price"), !discounted);
        // Two frames give two events when a discount is shown, and none otherwise.
        EXPECT_EQ(rowEvents.count(e_shop_discount), discounted ? 3u - 1u : 0u) << "one per frame";
        if (discounted) {
            EXPECT_EQ(text("d_price"), std::to_string(c.price));
            EXPECT_EQ(text("d_old_price"), "100");
        } else {
            EXPECT_EQ(text("price"), "100");
        }
        // The row leaves before it is reset, so the next makeRow never replaces an entered row and
        // TearDown finds nothing to leave.
        row->leave();
        row.reset();
    }
}

TEST_F(ShopItemRows, LightIsSoldAtItsMissingPowerWhenTheRowGivesNoQuantity) {
    // Light type 1 at power 40 with a row quantity of "0" gives a confirmation price of 60. YES
    // then takes 500 mana down to 440 and sets light1 to 100.
    world.config().setInt(ConfigKey::initgame_params_light_type, 1);
    world.config().setInt(ConfigKey::initgame_params_light_power, 40);
    setMana(500);
    makeRow("light1", "0");
    click("buy");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].tag, ShopItem::kBuyTag);
    EXPECT_EQ(shown[0].box->priceText, "60");
    EXPECT_EQ(shown[0].box->leftButton(), "MESSAGEBOX_YES");
    EXPECT_EQ(shown[0].box->rightButton(), "MESSAGEBOX_NO");
    EXPECT_EQ(rowEvents.count(event_shop_item_click), 1u);
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(mana().count(), 440u);
    EXPECT_EQ(world.good("light1").count(), 100u);
}

// A negative amount from a pack or from the row must not wrap to billions:
// the row sells one hint as if it named no amount.
TEST_F(ShopItemRows, ANegativeAmountSellsAsIfTheRowNamedNone) {
    // In the first case the pack alone carries the negative amount; in the second the row's qty
    // does. Both cases end with quantity() at 0, one hint more, and 300 mana down to 200.
    const struct {
        const char* pack;
        const char* qty;
    } cases[] = {
        {R"({"name": "hint1", "items": [{"name": "hint1", "amount": -5}]})", nullptr},
        {nullptr, "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack ? c.pack : c.qty);
        if (c.pack) world.pack(c.pack);
        setMana(300);
        const uint32_t before = world.good("hint1").count();
        makeRow("hint1", c.qty);
        EXPECT_EQ(row->quantity(), 0);
        click("buy");
        answerOldestBox(world.app(), YMessageBox::kLeft);
        EXPECT_EQ(world.good("hint1").count(), before + 1);
        EXPECT_EQ(mana().count(), 200u);
        // The pack is removed so it cannot carry into the next case; in the second case there is
        // no pack to remove.
        world.goods().removeBonusPack("hint1");
        row->leave();
        row.reset();
    }
}

// A badge says "+N" of what one purchase adds; a row may word it with the
// unit it counts (the frames are sold by the hour), in the player's language.
TEST_F(ShopItemRows, TheAmountsBadgeSaysWhatItCounts) {
    // A good sold by the day, such as "gray", shows its amount "+24" without a unit. A qty_text
    // key with no translation falls back to that plain form.
    const struct {
        const char* good;
        const char* qtyText;
        const char* shown;
    } cases[] = {
        {"dotted", "SHOP_QTY_HOURS", "+24 h"},
        {"gray", nullptr, "+24"},
        {"hint2", nullptr, "+1"},
        {"gray", "NO_SUCH_TEXT", "+24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.good) + " " + (c.qtyText ? c.qtyText : "-"));
        makeRow(c.good, nullptr, nullptr, c.qtyText);
        EXPECT_EQ(text("qty"), c.shown);
        row->leave();
        row.reset();
    }
}

TEST_F(ShopItemRows, UnlimitedManaBuysAtNoManaAndSaysSoInTheStatistic) {
    // With mana at 0 the buy button still shows, because the unlimited flag replaces the mana
    // check. The statistic text records zero free and paid mana and unlimited_mana=1.
    setMana(0);
    world.config().setBool(ConfigKey::mana_unlimited_purchased, true);
    const uint32_t hints = world.good("hint1").count();
    makeRow("hint1");
    frame();
    EXPECT_TRUE(visible("buy"));
    click("buy");
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(mana().count(), 0u);
    EXPECT_EQ(world.good("hint1").count(), hints + 1);
    ASSERT_EQ(rowEvents.count(event_shop_item_buy_statistic), 1u);
    for (size_t i = 0; i < rowEvents.names.size(); ++i)
        if (rowEvents.names[i] == event_shop_item_buy_statistic) {
            EXPECT_EQ(rowEvents.texts[i], "hint1&free_mana=0&paid_mana=0&unlimited_mana=1");
        }
    EXPECT_EQ(rowEvents.count(event_shop_item_anim), 1u);
}

TEST_F(ShopItemRows, APurchaseSpendsFreeManaFirstAndFlashesTheIconFiveTimes) {
    // Buying spends 100 of the 300 mana.
    setMana(300);
    makeRow("hint1");
    click("buy");
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(mana().count(), 200u);
    Widget* icon = row->findChild("icon", true);
    ParticleWidget* burst = nullptr;
    // The burst is the last ParticleWidget among the icon's siblings.
    for (Widget* child : icon->getParent()->getChildren())
        if (auto* particles = dynamic_cast<ParticleWidget*>(child)) burst = particles;
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->file, "shop/win8_buy_in_shop.ps");
    EXPECT_EQ(burst->getZ(), 2010);
    // 700 ms of |sin 5 pi t|: full at 70 ms, gone at 140 ms.
    frame(70.0);
    // The icon's alpha is the top byte of its colour: fully opaque after 70 ms and at most 1 after
    // 140 ms.
    EXPECT_EQ(icon->getColor() >> 24, 0xFFu);
    frame(70.0);
    EXPECT_LE(icon->getColor() >> 24, 1u);
    for (const char* name : {event_shop_item_buy, event_shop_item_buy_statistic, event_shop_item_anim})
        EXPECT_EQ(rowEvents.count(name), 1u) << name;
}

TEST_F(ShopItemRows, TooLittleManaAtTheConfirmationGoesToTheBankInstead) {
    setMana(300);
    recordCommands();
    makeRow("hint1");
    click("buy");
    // Mana falls to 50 between the click and the YES. The confirmation must check the price again,
    // so nothing is spent and only "show_bank:crossfade" is recorded.
    setMana(50);
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(mana().count(), 50u);
    EXPECT_EQ(commands.commands, std::vector<std::string>{"show_bank:crossfade"});
    EXPECT_EQ(rowEvents.count(event_shop_item_buy), 0u);
}

TEST_F(ShopItemRows, SellingGivesTheProgressShareOfThePriceToFreeMana) {
    setMana(0);
    // One owned disable_repetitions shows the sell button and its glow. The sale box says 100, and
    // YES puts 100 into baseCount and empties the good.
    world.good("disable_repetitions").add(1, true);
    makeRow("disable_repetitions");
    frame();
    EXPECT_TRUE(visible("sell"));
    EXPECT_TRUE(visible("glow"));
    click("sell");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box->priceText, "100");
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(mana().baseCount(), 100u);
    EXPECT_EQ(world.good("disable_repetitions").count(), 0u);
    EXPECT_EQ(rowEvents.count(event_shop_item_sold), 1u);
}

TEST_F(ShopItemRows, TheTimerBoxOnlyDismisses) {
    setMana(1000);
    makeRow("hint1");
    click("timer");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The box has only a middle DISMISS button. Answering it spends nothing, and no buy event
    // follows.
    EXPECT_EQ(shown[0].box->textKey(), "SHOP_ALREADY_BOUGHT");
    EXPECT_EQ(shown[0].box->middleButton(), "DISMISS");
    EXPECT_EQ(shown[0].box->rightButton(), "");
    answerOldestBox(world.app(), YMessageBox::kMiddle);
    EXPECT_EQ(mana().count(), 1000u);
    EXPECT_TRUE(rowEvents.names.empty() || rowEvents.count(event_shop_item_buy) == 0);
}

TEST_F(ShopItemRows, TheNoManaBoxDependsOnTheBuildAndTheDevice) {
    struct Case {
        bool onlyPaid;
        int gameType;
        bool inApps, noQuery;
        const char *left, *right;
        bool bank;
    };
    // The cases trace as follows. A paid-only build of game type 1 offers CANCEL alone, while type
    // 4 offers MORE and CANCEL. A free build offers MORE and CANCEL. With the bank question
    // disabled and in-app support present, no box opens and one command goes straight out. Without
    // in-app support the CANCEL-only box returns.
    const Case cases[] = {
        {true, 1, true, false, "MESSAGEBOX_CANCEL", "", false},
        {true, 4, true, false, "MESSAGEBOX_MORE", "MESSAGEBOX_CANCEL", false},
        {false, 1, true, false, "MESSAGEBOX_MORE", "MESSAGEBOX_CANCEL", false},
        {false, 1, true, true, nullptr, nullptr, true},
        {false, 1, false, true, "MESSAGEBOX_CANCEL", "", false},
    };
    setMana(10);
    recordCommands();
    auto& device = world.dialogs.environment.device();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onlyPaid << c.gameType << c.inApps << c.noQuery);
        world.config().setBool("shop_money_only_paid_version", c.onlyPaid);
        device.numbers["getGameType"] = c.gameType;
        device.flags["hasInAppSupport"] = c.inApps;
        world.config().setBool(ConfigKey::disable_query_show_bank, c.noQuery);
        commands.commands.clear();
        makeRow("hint1");
        frame();
        EXPECT_TRUE(visible("disabled"));
        EXPECT_FALSE(visible("buy"));
        click("disabled");
        auto shown = boxes();
        if (!c.left) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].box->textKey(), "SHOP_NO_MANA");
            // A box with no right button keeps its one button in the middle slot; otherwise the
            // first button is the left one.
            const std::string first = std::string(c.right).empty() ? shown[0].box->middleButton() : shown[0].box->leftButton();
            EXPECT_EQ(first, c.left);
            EXPECT_EQ(shown[0].box->rightButton(), c.right);
            // The right button is CANCEL in the two-button cases, and the command count below
            // confirms that it does not lead to the bank.
            answerOldestBox(world.app(), YMessageBox::kRight);
        }
        EXPECT_EQ(commands.commands.size(), c.bank ? 1u : 0u);
        row->leave();
        row.reset();
    }
}

TEST_F(ShopItemRows, AShowIconMessageOpensTheInfoBoxOnEntering) {
    setMana(1000);
    // The message is queued before the row enters. Entering opens the good's long description
    // under kBuyTag and consumes the message.
    world.app().getMessageQueue().addMessage("shop_item_hint1", R"({"cmd":"show_icon"})");
    makeRow("hint1");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].tag, ShopItem::kBuyTag);
    EXPECT_EQ(shown[0].box->textKey(), world.good("hint1").info().long_desc);
    EXPECT_FALSE(world.app().getMessageQueue().hasMessage("shop_item_hint1") &&
                 !world.app().getMessageQueue().popMessage("shop_item_hint1").empty());
}

TEST_F(ShopItemRows, AWeakerLightAsksFirstAndOpensTheBuyBoxOnTheNextFrame) {
    // Light type 2 at power 50 counts as a downgrade, so the purchase asks first and no click
    // event is sent yet. After YES the buy box waits for the next frame, comes with tag 0 and YES,
    // and is queued only once.
    world.config().setInt(ConfigKey::initgame_params_light_type, 2);
    world.config().setInt(ConfigKey::initgame_params_light_power, 50);
    setMana(1000);
    auto& item = makeRow<SPentagramItem>("light1", "0");
    EXPECT_FALSE(item.isNotDowngrade());
    click("buy");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].tag, SPentagramItem::kDowngradeTag);
    EXPECT_EQ(shown[0].box->textKey(), "SHOP_CONFIRM_PURCHASE_WORST_PENTAGRAM");
    EXPECT_EQ(rowEvents.count(event_shop_item_click), 0u);
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_TRUE(boxes().empty()) << "not before the next frame";
    frame();
    shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].tag, 0);
    EXPECT_EQ(shown[0].box->leftButton(), "MESSAGEBOX_YES");
    frame();
    EXPECT_EQ(boxes().size(), 1u) << "asked once";
}

TEST_F(ShopItemRows, TheLightDescriptionCountsReactionsOfTheFullMaximum) {
    // The description takes 300 / 10 = 30 for its %s.
    world.config().setUInt(ConfigKey::lightpower_max_power, 300);
    world.config().setUInt(ConfigKey::lightpower_inc_by_regular_new, 10);
    makeRow<SPentagramItem>("light1", nullptr, "untranslated %s reactions");
    EXPECT_EQ(text("description"), "untranslated 30 reactions");
}
