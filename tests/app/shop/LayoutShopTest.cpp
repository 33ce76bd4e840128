// The shop screen on a small fixture layout over the shipped dialogs, goods
// and fonts, frame by frame with the recording backend: the mana tag beside
// its label, the discount announcement, the purchase record, the flights to
// the status bar at 0, 250 and 500 ms and one after another, the highlight
// of the bought row, the items that have no row, and the optional rows of
// AdditionalControll.

#include "shop/LayoutShop.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

#include "app/QueuedBoxes.h"
#include "app/ShippedDialogWorld.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/WorldRecorders.h"
#include "shop/AdditionalControll.h"
#include "shop/CommodityManager.h"
#include "shop/PriceTag.h"
#include "shop/ShopItem.h"
#include "ui/Label.h"
#include "ui/ParticleWidget.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "utils/json/JsonDocument.h"

namespace {

// The rows sit at (100, 100) on the screen, the status bar at (0, 700): a
// row's "anim_icon" (96 x 80 at 10, 8 in its row) flies to "dotted" at
// (800, 708) on the screen, (700, 608) in the row; "pentagram_btn" (52
// wide) stands at (510, 706), (410, 406) in the second row.
const char kShop[] = R"(<Layout name="Shop" width="1024" height="768">
  <Text name="mana_amount_label" x="100" y="20" width="300" height="30" font="small" align="C" text="MANA"/>
  <PriceTag name="mana_amount_tag" x="0" y="20" width="120" height="30" font="small" lineHeight="30" align="W"/>
  <Widget name="status_bar" x="0" y="700" width="1024" height="64">
    <Widget name="pentagram" x="500" y="4" width="80" height="56">
      <Button name="pentagram_btn" x="10" y="2" width="52" height="52"/>
    </Widget>
    <Button name="dotted" x="800" y="8" width="48" height="48"/>
    <Button name="gray" x="860" y="8" width="48" height="48"/>
    <Button name="disable_repetitions" x="920" y="8" width="48" height="48"/>
    <Image name="wah" width="100" height="100"/>
  </Widget>
  <Widget name="rows" x="100" y="100" width="600" height="400">
    <Widget name="inapp_steam_dotted" width="600" height="96">
      <Button name="icon" x="10" y="8" width="80" height="80" color="0x80FF8040"/>
      <Image name="anim_icon" x="10" y="8" width="96" height="80"/>
    </Widget>
    <Widget name="inapp_steam_light1" y="200" width="600" height="96">
      <Button name="icon" x="10" y="8" width="80" height="80"/>
      <Image name="anim_icon" x="10" y="8" width="104" height="80"/>
    </Widget>
    <Widget name="inapp_steam_mana" y="300" width="600" height="96">
      <Image name="anim_icon" x="10" y="8" width="96" height="80"/>
    </Widget>
    <Widget name="inapp_steam_disable_repetitions" y="400" width="600" height="96">
      <Image name="anim_icon" x="10" y="8" width="0" height="80"/>
    </Widget>
  </Widget>
</Layout>)";

class ShopTest : public testing::Test {
protected:
    void SetUp() override {
        goods().load(app().resourcePath("shop/commodities.xml"));
        TiXmlDocument document;
        document.Parse(kShop);
        shop.loadFromXml("shop.xml", document.RootElement());
        shop.enter();
        frame(0.0);
    }
    void TearDown() override { shop.leave(); }

    Application& app() { return world.app(); }
    Config& config() { return *app().getConfig(); }
    CommodityManager& goods() { return *app().getCommodityManager(); }
    Widget* find(const std::string& path) {
        Widget* at = &shop;
        size_t from = 0;
        while (at && from <= path.size()) {
            const size_t dot = path.find('/', from);
            at = at->findChild(path.substr(from, dot - from), true);
            if (dot == std::string::npos) break;
            from = dot + 1;
        }
        return at;
    }
    void frame(double ms) {
        double elapsed = ms;
        shop.update(elapsed);
    }
    void buy(const std::string& id) {
        JsonDocument document("{\"id\": \"" + id + "\"}");
        sendEventByName(event_inapp_buy, nullptr, EventParameter::fromJson(document));
    }

    ShippedDialogWorld world;
    LayoutShop shop;
    EventRecorder events{play_wah_anim, pentagram_power_changed};
};

void expectFrame(Widget* widget, float x, float y, float w, float h, float alpha) {
    ASSERT_NE(widget, nullptr);
    const ofRectangle f = widget->getFrame();
    EXPECT_NEAR(f.x, x, 0.5f);
    EXPECT_NEAR(f.y, y, 0.5f);
    EXPECT_NEAR(f.width, w, 0.5f);
    EXPECT_NEAR(f.height, h, 0.5f);
    EXPECT_NEAR(widget->getAlpha(), alpha, 0.01f);
}

}  // namespace

TEST_F(ShopTest, TheManaTagShowsTheCountFiveUnitsRightOfTheLabelsText) {
    goods().addGood("mana", 250, false);
    frame(16.0);
    PriceTag* tag = shop.manaTag();
    ASSERT_NE(tag, nullptr);
    const std::string count = std::to_string(goods().countGood("mana"));
    EXPECT_EQ(tag->label().getText(), count);
    EXPECT_FALSE(tag->label().isLocalised());
    auto* label = dynamic_cast<Label*>(find("mana_amount_label"));
    ASSERT_NE(label, nullptr);
    const float textWidth = label->getTextSize().width;
    ASSERT_GT(textWidth, 0.0f);
    EXPECT_FLOAT_EQ(tag->getFrame().x, 100.0f + 150.0f + textWidth * 0.5f + 5.0f);
    EXPECT_FLOAT_EQ(tag->getFrame().y, 20.0f);

    goods().spendGood("mana", 50);
    frame(16.0);
    EXPECT_EQ(tag->label().getText(), std::to_string(goods().countGood("mana")));
}

TEST_F(ShopTest, TwoDiscountsAnnounceOnceUntilTheDiscountsAreGoneOnEntering) {
    config().setString(ConfigKey::price_shop_discounts, "hint1:10");
    config().setBool(ConfigKey::price_shop_discounts_announced, false);
    const std::string good = "hint1";
    for (int i = 0; i < 2; ++i) sendEventByName(e_shop_discount, nullptr, EventParameter::fromText(good));
    std::vector<QueuedBox> boxes = queuedBoxes(app());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->textKey(), "SHOP_DISCOUNTS_ANNOUNCE_MSG");
    EXPECT_EQ(boxes[0].delegate, nullptr);
    EXPECT_TRUE(config().getBool(ConfigKey::price_shop_discounts_announced));

    // Entering again with discounts still set keeps the announcement done;
    // with none set it is armed for the next ones.
    shop.leave();
    shop.enter();
    EXPECT_TRUE(config().getBool(ConfigKey::price_shop_discounts_announced));
    shop.leave();
    config().setString(ConfigKey::price_shop_discounts, "");
    shop.enter();
    EXPECT_FALSE(config().getBool(ConfigKey::price_shop_discounts_announced));

    // Not listening once it has left.
    shop.leave();
    sendEventByName(e_shop_discount, nullptr, EventParameter::fromText(good));
    EXPECT_EQ(queuedBoxes(app()).size(), 1u);
    shop.enter();
}

TEST_F(ShopTest, AnyPurchaseButTheLightsOwnMarksThatThePlayerHasBought) {
    struct Case {
        const char* id;
        bool made;
    };
    for (const Case& c : {Case{"inapp_pentagram", false}, Case{"mana3000", true}, Case{"dotted", true}}) {
        SCOPED_TRACE(c.id);
        config().setBool(ConfigKey::inapp_made, false);
        buy(c.id);
        EXPECT_EQ(config().getBool(ConfigKey::inapp_made), c.made);
    }
    config().setBool(ConfigKey::inapp_made, false);
    sendEventByName(event_inapp_buy, nullptr);
    EXPECT_TRUE(config().getBool(ConfigKey::inapp_made)) << "no parameter: an empty id";
}

TEST_F(ShopTest, ABoughtDottedFliesStraightOntoTheStatusBarAndComesHomeUnseen) {
    Widget* icon = find("inapp_steam_dotted/anim_icon");
    buy("dotted");
    EXPECT_EQ(shop.flights().size(), 5u) << "the flight, the fade, the size, the way home, the event";
    frame(0.0);
    expectFrame(icon, 10, 8, 96, 80, 1.0f);
    frame(250.0);
    // Half way: through the middle point (arc 0), three quarters of the size.
    expectFrame(icon, 700, (608 + 8) * 0.5f, 72, 60, 0.85f);
    frame(250.0);
    expectFrame(icon, 700, 608, 48, 40, 0.7f);
    EXPECT_TRUE(events.names.empty());
    frame(50.0);
    EXPECT_NEAR(icon->getAlpha(), 0.35f, 0.01f);
    frame(50.0);
    expectFrame(icon, 10, 8, 96, 80, 0.0f);
    EXPECT_EQ(events.names, std::vector<std::string>{play_wah_anim});
    EXPECT_TRUE(shop.flights().empty());

    // The "wah" stands centred on the target.
    expectFrame(find("status_bar/wah"), 800 - 26, 8 - 26, 100, 100, 1.0f);
}

TEST_F(ShopTest, ALightFliesInAnArcAfterTheFlightBeforeItAndPowersThePentagram) {
    Widget* dotted = find("inapp_steam_dotted/anim_icon");
    Widget* light = find("inapp_steam_light1/anim_icon");
    buy("dotted");
    buy("light1");
    frame(0.0);
    frame(250.0);
    expectFrame(light, 10, 8, 104, 80, 1.0f);
    frame(250.0);
    frame(100.0);
    expectFrame(dotted, 10, 8, 96, 80, 0.0f);
    EXPECT_EQ(events.names, std::vector<std::string>{play_wah_anim});

    // The second flight starts now: pentagram_btn is 52 wide, the icon 104.
    frame(0.0);
    expectFrame(light, 10, 8, 104, 80, 1.0f);
    frame(250.0);
    expectFrame(light, 410 + 100, (406 + 8) * 0.5f, 78, 60, 0.85f);
    frame(250.0);
    expectFrame(light, 410, 406, 52, 40, 0.7f);
    frame(100.0);
    expectFrame(light, 10, 8, 104, 80, 0.0f);
    EXPECT_EQ(events.names, (std::vector<std::string>{play_wah_anim, play_wah_anim, pentagram_power_changed}));
    // Centred on the pentagram button's parent (80 x 56 at 500, 4).
    expectFrame(find("status_bar/wah"), 500 - 10, 4 - 22, 100, 100, 1.0f);
}

TEST_F(ShopTest, AnItemWithoutAFlightPowersThePentagramAtOnce) {
    struct Case {
        const char* item;
        bool flies;
    };
    // "gray" lives on the bar but has no row; "mana" has a row but no place
    // on the bar; "nothing" has neither; "disable_repetitions" has an icon
    // without width, which no scale can bring to its target's.
    for (const Case& c : {Case{"gray", false}, Case{"mana", false}, Case{"nothing", false},
                          Case{"disable_repetitions", false}, Case{"dotted", true}}) {
        SCOPED_TRACE(c.item);
        events.clear();
        const size_t before = shop.flights().size();
        const std::string item = c.item;
        sendEventByName(event_shop_item_anim, nullptr, EventParameter::fromText(item));
        EXPECT_EQ(shop.flights().size() > before, c.flies);
        EXPECT_EQ(events.count(pentagram_power_changed), c.flies ? 0u : 1u);
    }
}

TEST_F(ShopTest, TheBoughtRowsIconFadesInWithABurstAboveItsSiblings) {
    auto* icon = find("inapp_steam_dotted/icon");
    buy("dotted");
    frame(0.0);
    EXPECT_EQ(icon->getColor(), 0x00FF8040u);
    Widget* row = find("inapp_steam_dotted");
    ParticleWidget* burst = nullptr;
    for (Widget* child : row->getChildren())
        if (auto* particles = dynamic_cast<ParticleWidget*>(child)) burst = particles;
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->file, LayoutShop::kBuyParticles);
    EXPECT_EQ(burst->getZ(), 2010);
    EXPECT_EQ(row->getChildren().back(), burst);
    EXPECT_NE(burst->getSystem(), nullptr) << "the shipped effect loads";
    EXPECT_FLOAT_EQ(burst->getPosition().x, 10.0f + 40.0f) << "at the icon's pivot";
    EXPECT_FLOAT_EQ(burst->getPosition().y, 8.0f + 40.0f);

    frame(350.0);
    // sin(pi/4) of the way.
    EXPECT_NEAR(static_cast<double>(icon->getColor() >> 24), 255.0 * 0.7071, 1.5);
    EXPECT_EQ(icon->getColor() & 0x00FFFFFFu, 0x00FF8040u);
    frame(350.0);
    EXPECT_EQ(icon->getColor(), 0xFFFF8040u);

    // A purchase without a row leaves nothing running.
    buy("inapp_pentagram");
    EXPECT_TRUE(shop.highlight().empty());
}

namespace {

const char kRows[] = R"(<AdditionalControll name="additional">
  <Widget name="add_pentagram_rm"/><Widget name="add_bonuspack_rm"/><Widget name="add_bonuspack"/>
</AdditionalControll>)";

}  // namespace

TEST(AdditionalControllTest, ShowsTheRowTheSettingNamesAndTellsTheScrollView) {
    ShippedDialogWorld world;
    struct Case {
        const char* setting;
        const char* shown;
    };
    // The paid build's light never runs out, so the light row gives way.
    const Case cases[] = {{"add_bonuspack", "add_bonuspack"},
                          {"add_pentagram_rm", "add_bonuspack_rm"},
                          {"add_bonuspack_rm", "add_bonuspack_rm"},
                          {"other", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        world.app().getConfig()->setString(ConfigKey::social_net_additional_commodity, c.setting);
        TiXmlDocument document;
        document.Parse(kRows);
        AdditionalControll rows;
        rows.loadFromXml("shop.xml", document.RootElement());
        EventRecorder measured{event_scrollview_content_changed};
        rows.enter();
        for (const char* name : {"add_pentagram_rm", "add_bonuspack_rm", "add_bonuspack"})
            EXPECT_EQ(rows.findChild(name, false)->isVisible(), name == std::string(c.shown)) << name;
        ASSERT_EQ(measured.names.size(), 1u);
        EXPECT_EQ(measured.senders[0], &rows);
        rows.leave();
    }
}

TEST(AdditionalControllTest, ABoughtLightShowsTheBonusPackInItsPlace) {
    ShippedDialogWorld world;
    world.app().getConfig()->setString(ConfigKey::social_net_additional_commodity, "add_bonuspack");
    TiXmlDocument document;
    document.Parse(kRows);
    AdditionalControll rows;
    rows.loadFromXml("shop.xml", document.RootElement());
    rows.enter();
    world.app().getConfig()->setString(ConfigKey::social_net_additional_commodity, "add_pentagram_rm");
    JsonDocument other(R"({"id": "mana3000"})");
    sendEventByName(event_inapp_buy, nullptr, EventParameter::fromJson(other));
    EXPECT_TRUE(rows.findChild("add_bonuspack", false)->isVisible()) << "another purchase changes nothing";
    JsonDocument light(R"({"id": "inapp_pentagram"})");
    sendEventByName(event_inapp_buy, nullptr, EventParameter::fromJson(light));
    EXPECT_TRUE(rows.findChild("add_bonuspack_rm", false)->isVisible());
    EXPECT_FALSE(rows.findChild("add_bonuspack", false)->isVisible());
    rows.leave();
}

// The shipped shop screens: each is a LayoutShop with the mana tag showing
// the lightning and the status bar's buttons. The mana shop sells its goods
// in cells "inapp_steam_<good>" with their icons, shows the optional row the
// default setting names, and flies a purchase of "dotted" to the bar and
// home; the money shop's product cells stay hidden while purchases cannot
// be paid.
TEST(ShippedShop, BothScreensShowTheTagTheBarAndTheRowsAndFlyAPurchase) {
    for (const char* name : {"Shop", "ShopMoney"}) {
        SCOPED_TRACE(name);
        const bool manaShop = std::string(name) == "Shop";
        ShippedDialogWorld world;
        world.app().getCommodityManager()->load(world.app().resourcePath("shop/commodities.xml"));
        EventRecorder landed{play_wah_anim};
        auto* shop = dynamic_cast<LayoutShop*>(world.app().acquireLayout(name));
        ASSERT_NE(shop, nullptr);
        shop->enter();
        for (double ms : {0.0, 16.0}) {
            double elapsed = ms;
            shop->update(elapsed);
        }
        ASSERT_NE(shop->manaTag(), nullptr);
        EXPECT_EQ(shop->manaTag()->getIconPath(), PriceTag::kDefaultIcon);
        EXPECT_NE(shop->manaTag()->icon()->getTexture(), nullptr);
        EXPECT_EQ(shop->manaTag()->label().getText(),
                  std::to_string(world.app().getCommodityManager()->countGood("mana")));
        Widget* bar = shop->findChild("status_bar", true);
        ASSERT_NE(bar, nullptr);
        for (const char* button : {"dotted", "gray", "disable_repetitions", "wah"})
            EXPECT_NE(bar->findChild(button, true), nullptr) << button;
        // A good's picture on the bar answers a click with the good's box:
        // its row's with the price where the screen sells it, else its
        // description.
        for (const char* good : {"dotted", "gray", "disable_repetitions"}) {
            SCOPED_TRACE(good);
            auto* picture = dynamic_cast<YButton*>(bar->findChild(good, true)->findChild("icon_off", true));
            ASSERT_NE(picture, nullptr);
            picture->performClick();
            const std::vector<QueuedBox> boxes = queuedBoxes(world.app());
            ASSERT_EQ(boxes.size(), 1u) << "no box";
            const Commodity* commodity = world.app().getCommodityManager()->findCommodity(good);
            EXPECT_EQ(boxes[0].box->textKey(), commodity->info().long_desc);
            if (manaShop) {
                EXPECT_NE(dynamic_cast<ShopItem*>(boxes[0].delegate), nullptr) << "the row's box";
            }
            while (world.app().getDialogManager().dequeue()) {}
        }
        if (!manaShop) {
            const std::pair<const char*, const char*> cells[] = {{"inapp_steam_mana200", "inapp1"},
                                                                 {"inapp_steam_mana30000", "inapp6"}};
            for (const auto& [cell, product] : cells) {
                Widget* found = shop->findChild(cell, true);
                ASSERT_NE(found, nullptr) << cell;
                EXPECT_NE(found->findChild(product, false), nullptr) << cell;
            }
            ASSERT_NE(shop->findChild("money", false), nullptr);
            EXPECT_FALSE(shop->findChild("money", false)->isVisible()) << "no payment address by default";
            EXPECT_EQ(shop->findChild("inapp_steam_dotted", true), nullptr);
            shop->leave();
            world.app().releaseLayout(name);
            continue;
        }
        // Goods that do nothing on this build are not sold: the element hint
        // and undo are free, nothing opens with a key, the slot machine does
        // not read the luck.
        for (const char* good : {"hint1", "undo1", "key", "luck"})
            EXPECT_EQ(shop->findChild(std::string("inapp_steam_") + good, true), nullptr) << good;
        for (const char* good : {"dotted", "gray", "disable_repetitions", "hint2", "hint3"}) {
            Widget* found = shop->findChild(std::string("inapp_steam_") + good, true);
            ASSERT_NE(found, nullptr) << good;
            EXPECT_NE(dynamic_cast<ShopItem*>(found->findChild(good, false)), nullptr) << good;
            EXPECT_NE(dynamic_cast<YImage*>(found->findChild("anim_icon", true)), nullptr) << good;
            EXPECT_NE(found->findChild("icon", true), nullptr) << good;
        }
        EXPECT_EQ(shop->findChild("inapp_steam_light1", true), nullptr) << "the light never runs out on this build";
        Widget* additional = shop->findChild("additional", true);
        ASSERT_NE(dynamic_cast<AdditionalControll*>(additional), nullptr);
        EXPECT_TRUE(additional->findChild("add_bonuspack", false)->isVisible());
        EXPECT_FALSE(additional->findChild("add_pentagram_rm", false)->isVisible());
        // The surprise pack's row sells the good for mana at the catalogue's price.
        auto* surprise = dynamic_cast<ShopItem*>(additional->findChild("bonuspack", true));
        ASSERT_NE(surprise, nullptr);
        auto* price = dynamic_cast<Label*>(surprise->findChild("price", true));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getText(), world.app().getConfig()->getString(ConfigKey::price_shop_bonuspack));
        EXPECT_TRUE(surprise->findChild("buy", true)->isVisible());

        JsonDocument bought(R"({"id": "dotted"})");
        sendEventByName(event_inapp_buy, nullptr, EventParameter::fromJson(bought));
        EXPECT_FALSE(shop->flights().empty());
        for (int i = 0; i < 40; ++i) {
            double elapsed = 16.0;
            shop->update(elapsed);
        }
        EXPECT_TRUE(shop->flights().empty());
        EXPECT_EQ(landed.count(play_wah_anim), 1u);
        shop->leave();
        world.app().releaseLayout(name);
    }
}

// The bar's perks are lit only while the player owns them, on both shop
// screens: bought, sold (or run out) and again after leaving and coming back.
TEST(ShippedShop, TheBarLightsAPerkOnlyWhileThePlayerOwnsIt) {
    for (const char* name : {"Shop", "ShopMoney"}) {
        SCOPED_TRACE(name);
        ShippedDialogWorld world;
        CommodityManager& goods = *world.app().getCommodityManager();
        goods.load(world.app().resourcePath("shop/commodities.xml"));
        auto* shop = dynamic_cast<LayoutShop*>(world.app().acquireLayout(name));
        ASSERT_NE(shop, nullptr);
        for (const char* good : {"dotted", "gray", "disable_repetitions"}) {
            SCOPED_TRACE(good);
            Commodity* perk = goods.findCommodity(good);
            ASSERT_NE(perk, nullptr);
            const struct {
                const char* step;
                bool owned;
                bool reenter;
            } steps[] = {{"never bought", false, false}, {"bought", true, false},   {"again", true, true},
                         {"sold", false, false},         {"sold, again", false, true}};
            shop->enter();
            for (const auto& step : steps) {
                SCOPED_TRACE(step.step);
                if (step.reenter) shop->leave();
                // The good announces each change itself.
                if (step.owned && perk->count() == 0) perk->add(static_cast<uint32_t>(perk->info().amount), true);
                if (!step.owned && perk->count() != 0) perk->spend(1);
                if (step.reenter) shop->enter();
                double elapsed = 16.0;
                shop->update(elapsed);
                Widget* item = shop->findChild("status_bar", true)->findChild(good, true);
                ASSERT_NE(item, nullptr);
                Widget* lit = item->findChild("icon_on", true);
                Widget* faint = item->findChild("icon_off", true);
                ASSERT_NE(lit, nullptr) << "the bar's picture has no lit form";
                ASSERT_NE(faint, nullptr) << "the bar's picture has no faint form";
                EXPECT_EQ(lit->isVisible(), step.owned);
                EXPECT_EQ(faint->isVisible(), !step.owned);
            }
            shop->leave();
        }
        world.app().releaseLayout(name);
    }
}

// Without purchases the money shop shows only its note where the rows would
// stand: alone on the screen, the note is centred on it, in the window's
// middle at every size, whatever the language's line lengths.
TEST(ShippedShop, TheMoneyShopsNoteStandsInTheMiddleOfTheScreen) {
    ShippedDialogWorld world;
    world.app().getCommodityManager()->load(world.app().resourcePath("shop/commodities.xml"));
    Layout* shop = world.app().acquireLayout("ShopMoney");
    ASSERT_NE(shop, nullptr);
    shop->enter();
    double elapsed = 0.0;
    shop->update(elapsed);
    auto* note = dynamic_cast<Label*>(shop->findChild("money_off", true));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible()) << "no payment address by default";
    ASSERT_EQ(note->getParent(), shop);
    const ofRectangle frame = note->getFrame();
    EXPECT_NEAR(frame.x + frame.width * 0.5f, shop->getFrame().width * 0.5f, 0.5f);
    shop->leave();
    world.app().releaseLayout("ShopMoney");
}
