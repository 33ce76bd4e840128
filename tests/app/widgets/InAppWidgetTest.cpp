// Money-shop rows over the shipped goods and dialogs with a purchase manager
// fed by the test: store texts cleaned for display, the sale percentage
// (64-bit for big packs), the price, old price and badge by the state of the
// price list, the buy box a layout command opens and the command it runs,
// the "use" button, the box that switches purchases on, and the no-ads
// product on a paid build.

#include "widgets/InAppWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/ConfigKeys.h"
#include "core/EventNames.h"
#include "shop/InAppManager.h"
#include "shop/InappTimer.h"
#include "shop/PriceFormat.h"
#include "shop/PriceTable.h"
#include "app/shop/RewardWorld.h"
#include "ui/Label.h"

namespace {

struct InAppRowCommands : CommandHandler {
    // Joins the name and each parameter with "|", so a nameless command with two empty parameters
    // is recorded as "||".
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& param : params) line += "|" + param;
        commands.push_back(line);
        return true;
    }
    std::vector<std::string> commands;
};

class InAppRows : public testing::Test {
protected:
    void SetUp() override {
        // Purchases are enabled and the price list state starts at 0; one test later sets it to 1,
        // the state in which the list is still being filled.
        world.dialogs.environment.device().flags["isInAppEnabled"] = true;
        world.dialogs.environment.device().numbers["isPriceListRetrived"] = 0;
        // Each product setting maps a row key to a store id and to the pack that decides its
        // contents, for example inapp4 to mana3000.
        world.config().setString("inapp1", R"({"id":"mana200","what":"mana200"})");
        world.config().setString("inapp4", R"({"id":"mana3000","what":"mana3000"})");
        world.config().setString("inapp_hints", R"({"id":"hint1","what":"mana200"})");
        world.app().setInAppManager(std::make_unique<InAppManager>());
        purchases().requestProducts();
        purchases().setProducts({{"mana200", "$0.99", ""}, {"mana3000", "$9.99", ""}, {"hint1", "$1.99", ""}});
        // mana200 is made the cheapest mana product; its row, inapp1, is the reference the sale
        // badges are measured against.
        cheapestManaProductId = "mana200";
    }
    // Leaves the row before destroying it, gives back the nameless command handler that
    // recordCommands replaced, and removes the purchase manager so the next test starts without
    // one.
    void TearDown() override {
        if (row) row->leave();
        row.reset();
        if (previousHandler) getCommandHandlers()[""] = previousHandler;
        world.app().setInAppManager(nullptr);
    }

    InAppManager& purchases() { return *world.app().getInAppManager(); }
    // Reuses one fixture row file. The name attribute becomes the product key, and a commodity
    // attribute is added only when a good is given.
    InAppWidget& makeRow(const std::string& key, const std::string& good = std::string()) {
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(std::string(PK_TESTS_DIR) + "/widgets/fixtures/inapp_row.xml"));
        TiXmlElement* root = document.RootElement();
        root->SetAttribute("name", key);
        if (!good.empty()) root->SetAttribute("commodity", good);
        row = std::make_unique<InAppWidget>();
        row->loadFromXml("inapp_row.xml", root);
        row->enter();
        return *row;
    }
    std::string text(const char* name) { return dynamic_cast<Label*>(row->findChild(name, true))->getText(); }
    bool visible(const char* name) { return row->findChild(name, true)->isVisible(); }
    // Goes straight to buttonClicked instead of simulating a touch.
    void click(const char* name) { row->buttonClicked(dynamic_cast<YButton*>(row->findChild(name, true))); }
    void recordCommands() {
        previousHandler = getCommandHandlers()[""];
        getCommandHandlers()[""] = &commands;
    }

    RewardWorld world;
    std::unique_ptr<InAppWidget> row;
    InAppRowCommands commands;
    CommandHandler* previousHandler = nullptr;
};

} // namespace

TEST(InAppPriceText, CleansStoreTextsForTheRows) {
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"1 299,00 RUB", "1 299p."}, {"$4.00", "$4"},        {"10,00 €", "10 €"},  {"4.005", "4.005"},
        {"10,005", "10,005"},        {"99 руб.", "99 p."},   {"$4.99", "$4.99"},   {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizePriceText(c.in), c.out) << c.in;
}

TEST_F(InAppRows, SalePercentAgainstTheReferenceProduct) {
    // The reference pack, 200 mana for 99 cents, would price 3000 mana at 1485 cents. 999 * 100 /
    // 1485 is 67 after truncation, so the saving is 100 - 67 = 33. The reference against itself
    // gives 0, as do a pack without mana and a store id without a price.
    EXPECT_EQ(InAppWidget::salePercent("inapp1", world.config().getString("inapp4"), "mana3000", "mana"), 33);
    EXPECT_EQ(InAppWidget::salePercent("inapp1", world.config().getString("inapp1"), "mana200", "mana"), 0);
    EXPECT_EQ(InAppWidget::salePercent("inapp1", R"({"id":"mana3000","what":"no_pack"})", "mana3000", "mana"), 0);
    EXPECT_EQ(InAppWidget::salePercent("inapp1", world.config().getString("inapp4"), "not_in_store", "mana"), 0);
    // 20000 x 99999 x 100 passes 32 bits on the way.
    world.pack(R"({"name":"big_ref","items":[{"name":"mana","amount":20000}]})");
    world.pack(R"({"name":"big_row","items":[{"name":"mana","amount":3000000}]})");
    world.config().setString("inapp_big_ref", R"({"id":"big_ref","what":"big_ref"})");
    purchases().setProducts({{"big_ref", "$99.99", ""}, {"big_row", "$999.99", ""}});
    // The expected value comes out as 200000000000 / 3000000 = 66666, then / 9999 = 6, giving 94.
    EXPECT_EQ(InAppWidget::salePercent("inapp_big_ref", R"({"id":"big_row","what":"big_row"})", "big_row", "mana"),
              100 - 200000000000LL / 3000000 / 9999);
}

TEST_F(InAppRows, PriceOldPriceAndBadgeFollowThePriceList) {
    InAppWidget& inapp4 = makeRow("inapp4");
    EXPECT_EQ(text("price"), "$9.99");
    EXPECT_EQ(text("manna"), "3000");
    // 3000 mana at 99 per 200: 1485 digits, above the row's 999.
    EXPECT_TRUE(visible("old_price"));
    EXPECT_TRUE(visible("cross_out"));
    // The old price is 1485 cents written in the format of "$9.99" and then cleaned like the other
    // texts.
    EXPECT_EQ(text("old_price"), normalizePriceText(PriceTable::instance().formatPrice(PriceFormat::parse("$9.99"), 1485)));
    ASSERT_NE(inapp4.findChild("stars", true), nullptr);
    EXPECT_NE(text("text_star").find("33"), std::string::npos) << text("text_star");

    // The list is still being filled: no price, no old price.
    world.dialogs.environment.device().numbers["isPriceListRetrived"] = 1;
    // The refresh event makes the row re-read the list state, and the state that is still being
    // filled hides every price.
    sendEventByName(e_update_inapp_widget, nullptr);
    EXPECT_EQ(text("price"), "---");
    EXPECT_FALSE(visible("old_price"));
    EXPECT_FALSE(visible("cross_out"));
}

TEST_F(InAppRows, ARowWithoutProductSettingOrOfTheReferenceShowsNoBadge) {
    struct Case {
        const char* key;
        const char* price;
    };
    // A key without a product setting shows "---". The reference row shows its own price. Neither
    // shows a badge or an old price.
    for (const Case& c : {Case{"no_such_product", "---"}, Case{"inapp1", "$0.99"}}) {
        SCOPED_TRACE(c.key);
        InAppWidget& made = makeRow(c.key);
        EXPECT_EQ(text("price"), c.price);
        EXPECT_EQ(made.findChild("stars", true), nullptr);
        EXPECT_FALSE(visible("old_price"));
        row->leave();
        row.reset();
    }
}

TEST_F(InAppRows, TheLayoutsBuyCommandAsksAndRunsItsCommandOnYes) {
    recordCommands();
    InAppWidget& made = makeRow("inapp4");
    // The quoted pairs of the second parameter become the JSON object held as the pending command;
    // "T" is the text key of the box.
    Command ask("msg_box_buy_inapp", {"T", "'a':'b'"}, InAppWidget::kBuyCommand);
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), ask));
    EXPECT_EQ(made.pendingCommand(), R"({"a":"b"})");
    auto shown = queuedBoxes(world.app());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box->textKey(), "T");
    EXPECT_EQ(shown[0].box->leftButton(), "SHOP_SCR_BUY");
    EXPECT_EQ(shown[0].box->rightButton(), "DISMISS");
    answerOldestBox(world.app(), YMessageBox::kLeft);
    // Without a cmd_buy pair, the yes answer still runs a command with an empty name and two empty
    // parameters.
    EXPECT_EQ(commands.commands, std::vector<std::string>{"||"}) << "no cmd_buy: a nameless command";

    commands.commands.clear();
    dispatchCommand(getCommandHandlers(),
                    Command("msg_box_buy_inapp", {"T", "'cmd_buy':'buy_energy'", "'param_buy':'inapp4'", "'param_type':'mana'"},
                            InAppWidget::kBuyCommand));
    // The right answer runs nothing; only a second box, answered on the left, runs the named
    // command with its two parameters.
    answerOldestBox(world.app(), YMessageBox::kRight);
    EXPECT_TRUE(commands.commands.empty()) << "no";
    dispatchCommand(getCommandHandlers(),
                    Command("msg_box_buy_inapp", {"T", "'cmd_buy':'buy_energy'", "'param_buy':'inapp4'", "'param_type':'mana'"},
                            InAppWidget::kBuyCommand));
    answerOldestBox(world.app(), YMessageBox::kLeft);
    EXPECT_EQ(commands.commands, std::vector<std::string>{"buy_energy|inapp4|mana"});
}

TEST_F(InAppRows, UseSendsTheGoodAndStockShowsTheUseButton) {
    world.good("hint1").add(2, true);
    makeRow("inapp_hints", "hint1");
    // The count shown is read from the good itself, since add may change it in ways the test does
    // not fix.
    EXPECT_EQ(text("remain"), std::to_string(world.good("hint1").count()));
    EXPECT_TRUE(visible("use"));
    EXPECT_FALSE(visible("use_d"));
    EventRecorder used{event_artifact_use_hint};
    click("use");
    ASSERT_EQ(used.names.size(), 1u);
    EXPECT_EQ(used.texts[0], "hint1");
    // The use event carries the name of the row's good as text and the row as sender.
    EXPECT_EQ(used.senders[0], static_cast<void*>(row.get()));
}

TEST_F(InAppRows, TheAvoidBoxSwitchesPurchasesOnAndTheRowsRefresh) {
    world.config().setBool(ConfigKey::steam_inapp_enable, false);
    makeRow("inapp4");
    // With the store switch off, the row shows the button that opens the switch box instead of the
    // buy button.
    EXPECT_FALSE(visible("buy"));
    EXPECT_TRUE(visible("buy_msgbox"));
    EventRecorder changes{event_inapp_config_change};
    click("buy_msgbox");
    auto shown = queuedBoxes(world.app());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].tag, InAppWidget::kAvoidInappsTag);
    // The queued box is shown on the overlay, and its yes button is found among the overlay's
    // children.
    world.showNext();
    Widget* yes = nullptr;
    for (Widget* child : world.app().overlay.getChildren())
        if (Widget* found = child->findChild("yes", true)) yes = found;
    ASSERT_NE(yes, nullptr);
    world.dialogs.tap(yes);
    world.finish();
    // Answering yes turns the switch on and sends exactly one change event; the row then swaps
    // back to the real buy button.
    EXPECT_TRUE(world.config().getBool(ConfigKey::steam_inapp_enable));
    EXPECT_EQ(changes.names.size(), 1u);
    EXPECT_TRUE(visible("buy"));
    EXPECT_FALSE(visible("buy_msgbox"));
}

TEST_F(InAppRows, NoAdsIsNeverOfferedOnAPaidBuild) {
    world.config().setString(ConfigKey::inappNoAds, R"({"id":"noads"})");
    purchases().setProducts({{"noads", "$2.99", ""}});
    // The device reports the game type this test treats as a paid build.
    world.dialogs.environment.device().numbers["getGameType"] = 4;
    EXPECT_FALSE(shouldOfferNoAds());
    NoAdsInappControl control;
    auto* product = new Widget();
    product->setOwned(true);
    product->setName("inappNoAds");
    control.addChild(product, 0, true);
    // On entering, the control hides itself and its child named after the no-ads setting.
    control.enter();
    EXPECT_FALSE(control.isVisible());
    EXPECT_FALSE(product->isVisible());
    control.leave();
}

TEST_F(InAppRows, TheSaleHidesInTheFrameItsBonusEndsAndBuysOnTheBoxsMiddleButton) {
    // The bonus ends 60 s after the world's clock.
    world.config().setString("inapp_sale",
                             R"({"id":"sale_pack","what":"mana200","bonus":"mana200","bonusEndTime":)" +
                                 std::to_string(RewardWorld::kNow + 60) + "}");
    purchases().requestProducts();
    purchases().setProducts({{"mana200", "$0.99", ""}, {"mana3000", "$9.99", ""}, {"sale_pack", "$1.99", ""}});
    SaleInAppWidget sale;
    auto* timer = new InappTimer();
    timer->setOwned(true);
    timer->setName("timer");
    sale.addChild(timer, 0, true);
    auto* buy = new YButton();
    buy->setOwned(true);
    buy->setName("buy");
    sale.addChild(buy, 0, true);
    sale.enter();
    EXPECT_EQ(sale.storeId(), "sale_pack");
    EXPECT_TRUE(sale.isVisible());
    EXPECT_EQ(timer->endTime(), RewardWorld::kNow + 60);

    double ms = 16.0;
    // At the end time the sale is still shown; one second later, an update alone hides it.
    world.app().now = RewardWorld::kNow + 60;
    sale.update(ms);
    EXPECT_TRUE(sale.isVisible());
    world.app().now = RewardWorld::kNow + 61;
    sale.update(ms);
    EXPECT_FALSE(sale.isVisible()) << "hidden before any refresh";

    // The confirmation box holds a row named after the product; its middle
    // button buys.
    sale.buttonClicked(buy);
    auto shown = queuedBoxes(world.app());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box->layoutPath(), SaleInAppWidget::kConfirmLayout);
    Widget* row = shown[0].box->findChild("sale_pack", true);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(dynamic_cast<InAppWidget*>(row), nullptr);
    auto& calls = world.dialogs.environment.device().calls;
    answerOldestBox(world.app(), YMessageBox::kRight);
    // Answering on the right buys nothing; a second box answered on the middle button sends
    // exactly one purchase to the store.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "buyInApp"), 0);
    sale.buttonClicked(buy);
    answerOldestBox(world.app(), YMessageBox::kMiddle);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "buyInApp"), 1) << "the purchase went to the store";
    sale.leave();
}
