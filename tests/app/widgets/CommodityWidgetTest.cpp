// The goods widgets over the fixture catalogue and template: binding and the
// icon's cache reference, the light goods' direct "amount", the bonus-pack
// layouts, the doubled offer, and the live counter.

#include "widgets/CommodityWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/ScopedRecordingBackend.h"
#include "shop/BonusPack.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "widgets/CommodityQuantity.h"
#include "app/widgets/WidgetWorlds.h"

namespace {

// Each test gets its own fixture, so each starts from a fresh bonus_pack.xml layout in pack. Tests
// that try several packs reload it per case, because setupBonusPack and setupX2 change child
// visibility that would otherwise carry over.
class CommodityWidgetTest : public testing::Test {
protected:
    CommodityWidgetTest() { pack = loadWidget<Widget>("BonusPackWidget", "bonus_pack.xml"); }

    // Walks a slash-separated path one name at a time, searching only direct children at each
    // step, and a missing segment yields null. For "small/bonus", slash is 5, so the first lookup
    // is "small"; then start becomes 6, find returns npos and substr takes the rest, "bonus",
    // before the loop breaks.
    Widget* part(const std::string& path) {
        Widget* at = pack.get();
        size_t start = 0;
        while (at && start <= path.size()) {
            const size_t slash = path.find('/', start);
            at = at->findChild(path.substr(start, slash - start), false);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }
    // These helpers cast without checking, so the path must exist and name a Label, any widget, or
    // a CommodityWidget respectively.
    std::string text(const std::string& path) { return static_cast<Label*>(part(path))->getText(); }
    bool shown(const std::string& path) { return part(path)->isVisible(); }
    CommodityWidget& goods(const std::string& path) { return *static_cast<CommodityWidget*>(part(path)); }
    // Each name is resolved through the application's commodity manager, so items point at the
    // same catalogue goods that world.good returns and tests can compare pointers.
    BonusPack makePack(std::initializer_list<std::pair<const char*, int32_t>> items, const std::string& text = "") {
        BonusPack made;
        for (const auto& item : items) made.items.push_back({world.app().getCommodityManager()->findCommodity(item.first), item.second, true});
        made.text = text;
        return made;
    }

    // Members are built in declaration order, so the recording backend and goods world exist
    // before the constructor loads pack, and pack is destroyed before either of them.
    ScopedRecordingBackend backend;
    GoodsWorld world;
    std::unique_ptr<Widget> pack;
};

}  // namespace

TEST_F(CommodityWidgetTest, TheIconIsAcquiredOnceAndGivenBackOnLeave) {
    CommodityWidget& bonus = goods("small/bonus");
    bonus.bind(&world.good("hint1"), 3);
    // Refreshing twice must still leave a single cache reference on the icon; leave then gives it
    // back and clears the texture, the bound good and the children's appeared state.
    bonus.refresh();
    bonus.refresh();
    EXPECT_EQ(world.references("icons/hint.png"), 1);
    EXPECT_NE(static_cast<YImage*>(bonus.findChild("img", true))->getTexture(), nullptr);
    EXPECT_EQ(static_cast<Label*>(bonus.findChild("amount", true))->getText(), "3");

    bonus.leave();
    EXPECT_EQ(world.references("icons/hint.png"), 0);
    EXPECT_EQ(static_cast<YImage*>(bonus.findChild("img", true))->getTexture(), nullptr);
    EXPECT_EQ(bonus.getCommodity(), nullptr);
    EXPECT_FALSE(bonus.findChild("img", true)->hasAppeared()) << "the children leave too";

    // Rebinding after leave works, and a good with no catalogue icon leaves the image without a
    // texture.
    bonus.bind(&world.good("hint2"), 1);  // no icon in the catalogue
    bonus.refresh();
    EXPECT_EQ(static_cast<YImage*>(bonus.findChild("img", true))->getTexture(), nullptr);
}

TEST_F(CommodityWidgetTest, LightGoodsTakeOnlyADirectAmountLabel) {
    std::unique_ptr<CommodityWidget> nested = loadWidget<CommodityWidget>("CommodityWidget", "nested_amount.xml");
    Label& amount = *static_cast<Label*>(nested->findChild("amount", true));
    // One standalone commodity is renamed on each pass. The fixture nests its amount label, so the
    // three light names leave it empty while catalogue hint1 still writes "5".
    std::unique_ptr<Commodity> light = CommodityManager::createCommodity("hint1");
    for (const char* name : {"light1", "light2", "light3"}) {
        light->info().name = name;
        nested->bind(light.get(), 5);
        nested->refresh();
        EXPECT_EQ(amount.getText(), "") << name;
    }
    nested->bind(&world.good("hint1"), 5);
    nested->refresh();
    EXPECT_EQ(amount.getText(), "5");
    // An amount of -1 is written as an unsigned 32-bit number, 2^32 - 1.
    nested->bind(&world.good("hint1"), -1);
    nested->refresh();
    EXPECT_EQ(amount.getText(), "4294967295") << "written unsigned";
}

TEST_F(CommodityWidgetTest, OneItemPacksShowTheSmallVariant) {
    struct Case {
        BonusPack pack;
        const char* manaText;
        bool bonusShown;
    };
    // A lone mana item writes "+amount" into small/mana, and -1 writes "?". A lone other good
    // writes the pack's text there when it has one; otherwise small/bonus shows in place of the
    // mana label.
    const Case cases[] = {
        {makePack({{"mana", 50}}), "+50", false},
        {makePack({{"mana", -1}}), "?", false},
        {makePack({{"hint1", 2}}, "A GIFT"), "A GIFT", false},
        {makePack({{"hint1", 2}}), "", true},
    };
    for (const Case& c : cases) {
        pack = loadWidget<Widget>("BonusPackWidget", "bonus_pack.xml");
        CommodityWidget::setupBonusPack(pack.get(), &c.pack, true);
        SCOPED_TRACE(c.manaText);
        EXPECT_TRUE(pack->isVisible());
        EXPECT_TRUE(shown("small"));
        EXPECT_FALSE(shown("big"));
        EXPECT_EQ(text("small/mana"), c.manaText);
        EXPECT_EQ(shown("small/bonus"), c.bonusShown);
        EXPECT_EQ(shown("small/mana"), !c.bonusShown);
    }
    // After the loop pack holds the last case, a lone hint1 item of 2 bound into small/bonus.
    EXPECT_EQ(goods("small/bonus").getCommodity(), &world.good("hint1"));
    EXPECT_EQ(goods("small/bonus").getAmount(), 2);
}

TEST_F(CommodityWidgetTest, TwoItemPacksShowTheBigVariant) {
    BonusPack goodsOnly = makePack({{"hint1", 2}, {"hint2", 4}});
    // Two goods choose the big variant with its mana label hidden and bind the items in order to
    // bonus1 and bonus2.
    CommodityWidget::setupBonusPack(pack.get(), &goodsOnly, false);
    EXPECT_FALSE(shown("small"));
    EXPECT_TRUE(shown("big"));
    EXPECT_FALSE(shown("big/mana"));
    EXPECT_EQ(goods("big/bonus1").getCommodity(), &world.good("hint1"));
    EXPECT_EQ(goods("big/bonus2").getCommodity(), &world.good("hint2"));
    EXPECT_EQ(goods("big/bonus2").getAmount(), 4);

    pack = loadWidget<Widget>("BonusPackWidget", "bonus_pack.xml");
    // With mana among two items, its amount goes to big/mana and bonus1 hides, yet bonus2 is still
    // bound to the second item, which here is the mana good itself.
    BonusPack withMana = makePack({{"hint1", 2}, {"mana", 30}});
    CommodityWidget::setupBonusPack(pack.get(), &withMana, false);
    EXPECT_EQ(text("big/mana"), "+30");
    EXPECT_FALSE(shown("big/bonus1"));
    EXPECT_EQ(goods("big/bonus2").getCommodity(), &world.good("mana")) << "the second item, whatever it is";
}

TEST_F(CommodityWidgetTest, AnEmptyPackHidesTheContainerOrShowsABareSmallVariant) {
    BonusPack empty;
    // A null pack and a pack with no items behave alike. With the flag set the whole container
    // hides; without it only the small variant shows, with both its children hidden.
    for (const BonusPack* nothing : {static_cast<const BonusPack*>(nullptr), static_cast<const BonusPack*>(&empty)}) {
        pack = loadWidget<Widget>("BonusPackWidget", "bonus_pack.xml");
        CommodityWidget::setupBonusPack(pack.get(), nothing, true);
        EXPECT_FALSE(pack->isVisible());

        pack = loadWidget<Widget>("BonusPackWidget", "bonus_pack.xml");
        CommodityWidget::setupBonusPack(pack.get(), nothing, false);
        EXPECT_TRUE(pack->isVisible());
        EXPECT_TRUE(shown("small"));
        EXPECT_FALSE(shown("small/mana"));
        EXPECT_FALSE(shown("small/bonus"));
        EXPECT_FALSE(shown("big"));
    }
    // A null widget must also be accepted; the test only needs this call to return.
    CommodityWidget::setupBonusPack(nullptr, nullptr, true);
}

TEST_F(CommodityWidgetTest, TheDoubledOfferShowsOnlyItsBox) {
    // The doubled offer hides both pack variants and writes "+120" into its own box; with the flag
    // off the whole widget hides.
    CommodityWidget::setupX2(pack.get(), true, 120);
    EXPECT_FALSE(shown("small"));
    EXPECT_FALSE(shown("big"));
    EXPECT_TRUE(shown("x2box"));
    EXPECT_EQ(text("x2box/x2mana"), "+120");
    CommodityWidget::setupX2(pack.get(), false, 120);
    EXPECT_FALSE(pack->isVisible());
}

TEST_F(CommodityWidgetTest, AQuantityFollowsItsGoodAndAnUnknownGoodShowsNothing) {
    std::unique_ptr<CommodityQuantity> hints = loadWidget<CommodityQuantity>("CommodityQuantity", "quantity.xml");
    // The count is set before enter, so enter itself must read it. Later changes reach the label
    // only while the counter is entered.
    world.setCount("hint1", 4);
    hints->enter();
    Label& value = *static_cast<Label*>(hints->findChild("value", true));
    EXPECT_EQ(value.getText(), "4");
    world.setCount("hint1", 9);
    EXPECT_EQ(value.getText(), "9");
    hints->leave();
    world.setCount("hint1", 1);
    EXPECT_EQ(value.getText(), "9") << "a left counter listens to nothing";

    // This fixture names a good the catalogue lacks, so no commodity is found and the label keeps
    // the text the fixture gave it.
    std::unique_ptr<CommodityQuantity> gems = loadWidget<CommodityQuantity>("CommodityQuantity", "quantity_unknown.xml");
    EXPECT_EQ(gems->getCommodity(), nullptr);
    gems->enter();
    world.setCount("hint1", 2);
    EXPECT_EQ(static_cast<Label*>(gems->findChild("value", true))->getText(), "UNCHANGED");
}
