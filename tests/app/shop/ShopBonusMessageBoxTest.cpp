// The reward box of the shipped layout, filled by the bonus checker and shown
// by the dialog queue: the bought and bonus packs merged into the box's own
// copy, the goods spread evenly down "bonus_content", the position events,
// the free pack's header line, unlimited mana, and the descriptions of the
// goods with texts of their own.

#include "shop/ShopBonusMessageBox.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/ScriptableDevice.h"
#include "media/Localization.h"
#include "app/ShippedStrings.h"
#include "app/shop/RewardWorld.h"
#include "shop/CommodityFrame.h"
#include "ui/Label.h"
#include "ui/YImage.h"

namespace {

// A good of the catalogue's kinds that this build does not sell: only its
// description matters here.
class StandInGood : public Commodity {
public:
    StandInGood(const std::string& name, const std::string& shortDescription) {
        info().name = name;
        info().short_desc = shortDescription;
    }
    uint32_t count() override { return 0; }
    void add(uint32_t, bool) override {}
    void spend(uint32_t) override {}
    uint32_t baseCount() override { return 0; }
    uint32_t boughtCount() override { return 0; }
};

// Each test gets a fresh RewardWorld. The helpers below find widgets by name in the shown box, so
// they depend on the shipped layout's widget names.
class ShopBonusMessageBoxTest : public testing::Test {
protected:
    // Searches the whole tree for "bonus_content". Every position lookup goes through it, so a
    // layout without that widget fails in every helper.
    Widget* content(ShopBonusMessageBox& box) { return box.findChild("bonus_content", true); }
    // Builds the numbered name under the content, e.g. i = 2 looks for "pos_2"; the unlimited
    // picture is "pos_unlim" and has no number.
    Widget* position(ShopBonusMessageBox& box, int i) {
        return content(box)->findChild("pos_" + std::to_string(i), true);
    }
    std::string label(Widget* position, const char* name) {
        auto* text = dynamic_cast<Label*>(position->findChild(name, false));
        if (!text) return "<none>";
        // As the label shows it: a text key is looked up when drawn.
        return text->isLocalised() ? Localization::instance()->getText(text->getText()) : text->getText();
    }
    // Four flags in a fixed order: the three numbered positions, then "pos_unlim". For example,
    // {true, true, false, false} means two goods were laid out.
    std::vector<bool> visiblePositions(ShopBonusMessageBox& box) {
        std::vector<bool> shown;
        for (int i = 1; i <= 3; ++i) shown.push_back(position(box, i)->isVisible());
        shown.push_back(content(box)->findChild("pos_unlim", true)->isVisible());
        return shown;
    }
    // The checker queues the box, and showNext lets the dialog queue put it up. Only then does
    // shownBox find it, so calling shownBox before showNext would see nothing.
    ShopBonusMessageBox* show(const BonusPack* bought, const BonusPack* bonus, const std::string& text) {
        world.checker->showReward(bought, bonus, text, nullptr);
        world.showNext();
        return world.shownBox();
    }

    RewardWorld world;
};

}  // namespace

// A bought pack of 1000 mana and a bonus of 200 mana plus one hint merge into two items: the mana
// amounts add up to 1200 in the first, and the hint comes second.
TEST_F(ShopBonusMessageBoxTest, APurchaseWithABonusShowsTheMergedGoodsOnEvenlySpacedPositions) {
    auto bought = world.pack(R"({"name": "mana1000", "items": [{"name": "mana", "amount": 1000}]})");
    auto bonus = world.pack(
        R"({"name": "extra", "items": [{"name": "mana", "amount": 200}, {"name": "hint1", "amount": 1}]})");
    // Cleared so the counts below see only what this showing sends.
    world.events.clear();
    ShopBonusMessageBox* box = show(bought.get(), bonus.get(), "SHOP_INAPP_SUCCESS_MESSAGE");
    ASSERT_NE(box, nullptr);

    ASSERT_NE(box->pack(), nullptr);
    ASSERT_EQ(box->pack()->items.size(), 2u);
    EXPECT_EQ(box->pack()->items[0].amount, 1200);
    EXPECT_EQ(box->pack()->items[1].good, &world.good("hint1"));
    EXPECT_TRUE(box->giveToBought());
    // The merge works on the box's own copy; the bought pack passed in still holds its single
    // 1000-mana item.
    ASSERT_EQ(bought->items.size(), 1u) << "the caller's packs stay as they were";
    EXPECT_EQ(bought->items[0].amount, 1000);

    EXPECT_EQ(visiblePositions(*box), (std::vector<bool>{true, true, false, false}));
    // The centre of position i sits at height * i / (goods + 1). With two goods the centres fall
    // at 1/3 and 2/3 of the content height.
    const float height = content(*box)->getFrame().height;
    for (int i = 1; i <= 2; ++i) {
        const ofRectangle frame = position(*box, i)->getFrame();
        EXPECT_FLOAT_EQ(frame.y + frame.height * 0.5f, height * static_cast<float>(i) / 3.0f) << i;
    }
    Widget* mana = position(*box, 1);
    EXPECT_EQ(label(mana, "pos_amount"), "1200");
    EXPECT_EQ(label(mana, "pos_desc"), Localization::instance()->getText("COMMODITY_MANA_SHORT"));
    EXPECT_NE(static_cast<YImage*>(mana)->getTexture(), nullptr) << "the good's icon";
    EXPECT_EQ(label(position(*box, 2), "pos_amount"), "1");
    auto* message = dynamic_cast<Label*>(box->findChild("message", true));
    ASSERT_NE(message, nullptr);
    // Break marks are stripped before the localised English text is compared.
    EXPECT_EQ(stripBreakMarks(message->getText()), "Thank you for your purchase!");

    // The bonus event carries only the bonus part of the mana, 200, not the merged 1200.
    EXPECT_EQ(world.events.count("event_mana_bonus_received"), 1u);
    for (size_t i = 0; i < world.events.names.size(); ++i)
        if (world.events.names[i] == "event_mana_bonus_received") {
            EXPECT_EQ(world.events.parameters[i].asNumber().value_or(0), 200);
        }
    // Position 1's animation is expected twice and position 2's once; nothing is sent for the
    // empty third position.
    EXPECT_EQ(world.events.count("play_pos_1_anim"), 2u);
    EXPECT_EQ(world.events.count("play_pos_2_anim"), 1u);
    EXPECT_EQ(world.events.count("play_pos_3_anim"), 0u);
}

// Four goods but only three numbered positions: the fourth good, the key, gets no position.
TEST_F(ShopBonusMessageBoxTest, FourItemsFillTheThreePositions) {
    auto four = world.pack(R"({"name": "four", "items": [{"name": "hint1", "amount": 1}, {"name": "hint2",
        "amount": 2}, {"name": "hint3", "amount": 3}, {"name": "key", "amount": 4}]})");
    ShopBonusMessageBox* box = show(nullptr, four.get(), "DISMISS");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(visiblePositions(*box), (std::vector<bool>{true, true, true, false}));
    // The divisor counts all four goods, not the three shown: step = height / 5, so the third
    // centre sits at 3/5 of the height, not at 3/4.
    const float step = content(*box)->getFrame().height / 5.0f;
    const ofRectangle third = position(*box, 3)->getFrame();
    EXPECT_FLOAT_EQ(third.y + third.height * 0.5f, 3.0f * step);
    EXPECT_EQ(label(position(*box, 3), "pos_amount"), "3");
}

// A plain header goes on its own line above the text. A text key is looked up first. An empty
// header leaves the text alone. Here the text key becomes "A gift for you!".
TEST_F(ShopBonusMessageBoxTest, AFreePacksHeaderStandsOnItsOwnLineAboveTheText) {
    struct Case {
        const char* header;
        const char* message;
    };
    const Case cases[] = {
        {"Install Game", "Install Game\nA gift for you!"},
        {"BONUS_PACK_HEADER", nullptr},
        {"", "A gift for you!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The header is spliced straight into the pack's JSON, so the empty case yields "header":
        // "".
        auto free = world.pack(std::string(R"({"name": "free", "header": ")") + c.header +
                               R"(", "items": [{"name": "hint1", "amount": 1}]})");
        // Built directly instead of through the dialog queue. With no bought pack, the goods are
        // not credited to a purchase.
        ShopBonusMessageBox box;
        box.setRewards("BONUS_PACK_GIFT", nullptr, free.get());
        // A null message marks the case whose header is itself a text key; its expected line is
        // that key's localised text.
        const std::string expected = c.message ? c.message
                                               : Localization::instance()->getText(c.header) + "\nA gift for you!";
        EXPECT_EQ(box.messageText(), expected);
        EXPECT_FALSE(box.giveToBought());
    }
}

// The shipped unlimited-mana pack is shown as a bought pack, once for a plain store and once for
// the partner store.
TEST_F(ShopBonusMessageBoxTest, UnlimitedManaShowsItsPictureAloneAndLeavesThePartnerStoresPurchases) {
    auto unlimited = world.goods().findBonusPack("mana_unlimited");
    ASSERT_NE(unlimited, nullptr);
    struct Case {
        const char* store;
        bool partner;
    };
    for (const Case& c : {Case{"steam", false}, Case{"Durven", true}}) {
        SCOPED_TRACE(c.store);
        // Reset on each pass, so the check below sees only what this showing set: the flag turns
        // on only for the partner store.
        world.config().setBool("durven_inapp_disable", false);
        world.dialogs.environment.device().texts["getStore"] = c.store;
        ShopBonusMessageBox* box = show(unlimited.get(), nullptr, "BONUS_PACK_UNLIMITED");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isUnlimited());
        // Only the unlimited picture shows; all three numbered positions stay hidden.
        EXPECT_EQ(visiblePositions(*box), (std::vector<bool>{false, false, false, true}));
        EXPECT_EQ(world.config().getBool("durven_inapp_disable"), c.partner);
        box->dismiss();
        EXPECT_EQ(box->pack(), nullptr) << "the copy goes with the dismissal";
        // Closes the box through the queue before the next case shows a new one.
        world.finish();
    }
}

TEST_F(ShopBonusMessageBoxTest, GoodsWithTextsOfTheirOwnAreDescribedSo) {
    Localization& texts = *Localization::instance();
    StandInGood noRepeat("disable_repetitions", "COMMODITY_NO_REPEAT_SHORT");
    StandInGood dotted("dotted", "COMMODITY_DOTTED_SHORT");
    StandInGood gray("gray", "SHOP_GRAY_DESC");
    Commodity& hint = world.good("hint1");
    const std::string noRepeatText = texts.getText("COMMODITY_NO_REPEAT_SHORT");
    const std::string hintText = texts.getText("COMMODITY_HINT1_SHORT");
    struct Case {
        Commodity* good;
        int32_t amount;
        bool showAmount;
        std::string description;
        std::string amountText;
    };
    // Goods without repetitions show their amount as hours with a coloured colon, e.g. 24 becomes
    // "24:00", but only when showAmount is set. The frames spell their hours in the description. A
    // hint with amount -1 or showAmount false leaves the amount label empty.
    const Case cases[] = {
        {&noRepeat, 24, true, noRepeatText + " (24{{color=ffffffff}}:{{/color}}00)", ""},
        {&noRepeat, 24, false, noRepeatText, ""},
        {&dotted, 24, true, "Dotted frame", ""},
        {&gray, 12, true, "Gray frame for 12 hours", "12"},
        {&hint, -1, true, hintText, ""},
        {&hint, 5, false, hintText, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.good->name() << " " << c.amount << " " << c.showAmount);
        // A one-item pack built by hand. needApply is cleared, and only the lines are checked, not
        // any counts.
        BonusPack one;
        one.items.push_back(BonusPackItem{c.good, c.amount, c.showAmount});
        one.needApply = false;
        ShopBonusMessageBox* box = show(nullptr, &one, "DISMISS");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(label(position(*box, 1), "pos_desc"), c.description);
        EXPECT_EQ(label(position(*box, 1), "pos_amount"), c.amountText);
        box->dismiss();
        // Each case's box is dismissed and the queue finished, so the next show finds a new box
        // rather than this one.
        world.finish();
    }
}

// With neither pack, the copy stays null, every position is hidden, and only the message text is
// set.
TEST_F(ShopBonusMessageBoxTest, WithoutAPackOnlyTheTextShows) {
    ShopBonusMessageBox* box = show(nullptr, nullptr, "BONUS_PACK_GIFT");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pack(), nullptr);
    EXPECT_EQ(visiblePositions(*box), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(box->messageText(), "A gift for you!");
}

// Every pack of the shipped catalogue, opened as a gift: each good is given
// in full (a frame's time runs that many hours longer) and its line says what
// it is; the gray frame's line tells its hours.
TEST_F(ShopBonusMessageBoxTest, EveryShippedPackGivesAndNamesEachOfItsGoods) {
    std::vector<std::shared_ptr<BonusPack>> packs;
    // An empty prefix matches every pack name, so all shipped packs are collected.
    ASSERT_TRUE(world.goods().collectPacksWithPrefix(packs, ""));
    for (const auto& pack : packs) {
        if (!pack->needApply) continue;  // unlimited mana marks a setting instead
        SCOPED_TRACE(pack->name);
        struct Before {
            uint32_t count;
            int64_t expiry;
        };
        std::vector<Before> before;
        for (const BonusPackItem& item : pack->items) {
            ASSERT_NE(item.good, nullptr);
            auto* frame = dynamic_cast<CommodityFrame*>(item.good);
            // The frame's clock is pinned to kNow, so the expiry below is exact arithmetic rather
            // than wall-clock time.
            if (frame) frame->setClock([] { return RewardWorld::kNow; });
            before.push_back({item.good->count(), frame ? static_cast<int64_t>(frame->expiryTime()) : 0});
        }
        ShopBonusMessageBox* box = show(nullptr, pack.get(), pack->text);
        ASSERT_NE(box, nullptr);
        // Only the first three items are checked, since only three positions exist to describe
        // them.
        for (size_t i = 0; i < pack->items.size() && i < 3; ++i) {
            const BonusPackItem& item = pack->items[i];
            SCOPED_TRACE(item.good->name());
            if (auto* frame = dynamic_cast<CommodityFrame*>(item.good)) {
                // The new expiry counts from the later of the old expiry and now, plus amount
                // hours. For example, an expired frame given 24 hours ends at kNow + 86400.
                EXPECT_EQ(static_cast<int64_t>(frame->expiryTime()),
                          std::max(before[i].expiry, RewardWorld::kNow) + int64_t{item.amount} * 3600);
            } else if (item.good->name() == "disable_repetitions") {
                // This good reads 1 after the gift, whatever the amount.
                EXPECT_EQ(item.good->count(), 1u);
            } else if (item.good->name().rfind("light", 0) != 0 && item.good->name() != "noads_com") {
                EXPECT_EQ(item.good->count(), before[i].count + static_cast<uint32_t>(item.amount));
            }
            // Item i is described on position i + 1.
            const std::string line = label(position(*box, static_cast<int>(i) + 1), "pos_desc");
            EXPECT_NE(line, "");
            if (item.good->name() == "gray") {
                EXPECT_EQ(line, "Gray frame for " + std::to_string(item.amount) + " hours");
            }
        }
        box->dismiss();
        world.finish();
    }
}

// The box's title is the pack's header on a line of its own above the text:
// each is a whole sentence, so the two never read as one broken off.
TEST(ShippedRewardTitles, EachLineOfARewardBoxsTitleIsAWholeSentence) {
    // Two fixed keys are checked along with every header and text key the catalogue's BonusPack
    // elements name.
    std::vector<std::string> keys = {"SHOP_INAPP_SUCCESS_MESSAGE", "TEASER_Q2_FIN_CAPTION"};
    TiXmlDocument catalogue;
    ASSERT_TRUE(catalogue.LoadFile((std::string(PK_DATA_DIR) + "/shop/commodities.xml").c_str()));
    for (const TiXmlElement* pack = catalogue.RootElement()->FirstChildElement("BonusPack"); pack;
         pack = pack->NextSiblingElement("BonusPack"))
        for (const char* attribute : {"header", "text"})
            if (const char* key = pack->Attribute(attribute)) keys.push_back(key);
    // Each key is checked in both shipped languages, English and Russian.
    for (const char* language : {"EN", "RU"})
        for (const std::string& key : keys) {
            const std::string text = shippedString(language, key);
            SCOPED_TRACE(std::string(language) + " " + key + ": " + text);
            ASSERT_FALSE(text.empty());
            // The string is known to be non-empty here, so back() is valid; the last character
            // must be '.', '!' or '?'.
            EXPECT_NE(std::string(".!?").find(text.back()), std::string::npos) << "a line broken off";
        }
}
