// The flow arrangement of a container's children and the sale badges of shop
// items named after in-app products.

#include "widgets/WidgetArrange.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/Config.h"
#include "core/EventManager.h"
#include "app/FlowWorld.h"
#include "shop/InAppManager.h"

namespace {

// Creates a named child with the given frame and attaches it to the parent. The tests keep only
// raw pointers to these children and never delete them. Each child is marked owned before it is
// attached.
Widget* addChild(Widget* parent, const std::string& name, const ofRectangle& frame = ofRectangle()) {
    auto* child = new Widget(name);
    child->setOwned(true);
    child->setFrame(frame);
    parent->addChild(child, 0, false);
    return child;
}

// A screen holding the arrangement and, further down, its container.
struct Shop {
    // The arrangement is read from an element that names its container "items" and, when given,
    // sets the spring attribute. The container sits inside a "panel" widget, so it is not a direct
    // sibling of the arrangement. It starts 10 high, and the first test expects arrange() to
    // replace that with the height of its rows.
    explicit Shop(const char* spring, float width = 250.0f) {
        TiXmlElement element("WidgetArrange");
        element.SetAttribute("container", "items");
        if (spring) element.SetAttribute("spring", spring);
        arrange = new WidgetArrange;
        arrange->loadFromXml("", &element);
        arrange->setOwned(true);
        screen.addChild(arrange);
        Widget* panel = addChild(&screen, "panel");
        container = addChild(panel, "items", ofRectangle(0, 0, width, 10));
    }
    Widget screen{"shop"};
    WidgetArrange* arrange;
    Widget* container;
};

ofPoint at(Widget* w) { return w->getPosition(); }

TEST(WidgetArrange, ItemsFlowInRowsWithTheSpringGaps) {
    struct Case {
        const char* spring;
        float x1, x2, y2;  // the second item's x, the third's x and y
    };
    // Three 100 x 40 items in 250: two fit a row, the third wraps and the
    // row below starts at the wrapping item's height plus the gap (none
    // without "spring": packed edge to edge).
    const Case cases[] = {{"10,5", 110, 0, 45}, {nullptr, 100, 0, 40}, {"0,0", 100, 0, 40}};
    // With "10,5" the second item starts at 100 + 10 = 110 and ends at 210. The third would end at
    // 220 + 100 = 320, past 250, so it wraps to x 0, y 40 + 5 = 45. Without a spring the third
    // would end at 300 and wraps to y 40.
    for (const Case& c : cases) {
        Shop shop(c.spring);
        Widget* items[3];
        // Each item starts at (7, 7), so every expected position shows that arrange() moved it.
        for (int i = 0; i < 3; ++i)
            items[i] = addChild(shop.container, "item" + std::to_string(i), ofRectangle(7, 7, 100, 40));
        shop.arrange->arrange();
        const char* name = c.spring ? c.spring : "(no spring)";
        EXPECT_EQ(at(items[0]), ofPoint(0, 0)) << name;
        EXPECT_EQ(at(items[1]), ofPoint(c.x1, 0)) << name;
        EXPECT_EQ(at(items[2]), ofPoint(c.x2, c.y2)) << name;
        // The container height is the last row's y plus the item height: 45 + 40 = 85 with "10,5".
        EXPECT_FLOAT_EQ(shop.container->getFrame().height, c.y2 + 40) << "the container fits its items";
    }
}

// By the wrapping rule above, the 300-wide child wraps from y 0 to 0 + 40 + 5 = 45, although
// nothing comes before it. The next child would start at 300 + 10 = 310, so it wraps again to 45 +
// 40 + 5 = 90.
TEST(WidgetArrange, ChildWiderThanTheContainerStartsARowEvenFirst) {
    Shop shop("10,5", 250);
    Widget* wide = addChild(shop.container, "wide", ofRectangle(0, 0, 300, 40));
    Widget* next = addChild(shop.container, "next", ofRectangle(0, 0, 100, 40));
    shop.arrange->arrange();
    EXPECT_EQ(at(wide), ofPoint(0, 45)) << "the first row stays empty";
    EXPECT_EQ(at(next), ofPoint(0, 90));
}

// Items must stay where they were in two cases: an arrangement with no parent, and one reloaded to
// name a container that does not exist. The repeated call shows that a second arrange() does
// nothing either.
TEST(WidgetArrange, WithoutParentOrContainerNothingMoves) {
    WidgetArrange alone;
    alone.arrange();
    Shop shop("10,5");
    Widget* item = addChild(shop.container, "item", ofRectangle(7, 7, 100, 40));
    TiXmlElement element("WidgetArrange");
    element.SetAttribute("container", "nowhere");
    shop.arrange->loadFromXml("", &element);
    shop.arrange->arrange();
    shop.arrange->arrange();
    EXPECT_EQ(at(item), ofPoint(7, 7));
}

// Badges over the settings' products, with the starter kit's sale over.
class WidgetArrangeBadges : public testing::Test {
protected:
    // Enables in-app purchases and stores two products, inapp1 with a bonus and inapp2 without,
    // and marks the starter kit bought. The manager is installed on the application before
    // requestProducts and loadHandlers are called on it.
    WidgetArrangeBadges() : world(4) {
        world.device().flags["isInAppEnabled"] = true;
        Config& config = world.config();
        config.setString("inapp1", R"({"id": "mana200", "what": "mana200", "bonus": "extra"})");
        config.setString("inapp2", R"({"id": "mana450", "what": "mana450"})");
        config.setBool("social_net_starter_kit_bought", true);
        world.app->setInAppManager(std::make_unique<InAppManager>());
        manager().requestProducts();
        manager().loadHandlers();
    }
    InAppManager& manager() { return *world.app->getInAppManager(); }
    // An item with both badges; returns the item.
    Widget* item(Widget* parent, const std::string& name) {
        Widget* w = addChild(parent, name, ofRectangle(0, 0, 100, 40));
        addChild(w, "is_action", ofRectangle(0, 0, 10, 10));
        addChild(w, "default", ofRectangle(0, 0, 10, 10));
        return w;
    }
    // The lookup result is dereferenced without a check, so the badge name must be one that item()
    // created.
    static bool shows(Widget* item, const char* badge) { return item->findChild(badge, false)->isVisible(); }

    FlowWorld world;
};

// Only inapp1, whose stored product has a bonus, shows is_action in place of default. inapp2,
// which has no bonus, and a name that matches no product both keep the default badge.
TEST_F(WidgetArrangeBadges, SaleBadgeFollowsTheTimedBonus) {
    Shop shop("0,0");
    Widget* onSale = item(shop.container, "inapp1");
    Widget* plain = item(shop.container, "inapp2");
    Widget* unknown = item(shop.container, "not_a_product");
    shop.arrange->arrange();
    EXPECT_TRUE(shows(onSale, "is_action"));
    EXPECT_FALSE(shows(onSale, "default"));
    for (Widget* w : {plain, unknown}) {
        EXPECT_FALSE(shows(w, "is_action")) << w->getName();
        EXPECT_TRUE(shows(w, "default")) << w->getName();
    }
}

// With the starter kit bought, its slot is expected to show the sale badges of the inapp1 item
// nested inside it.
TEST_F(WidgetArrangeBadges, StarterKitOffSaleShowsTheBadgesOfTheManaOffer) {
    Shop shop("0,0");
    Widget* kit = item(shop.container, "inappStarterKit");
    Widget* inner = item(kit, "inapp1");
    shop.arrange->arrange();
    EXPECT_TRUE(shows(inner, "is_action")) << "the kit's place shows the mana200 product";
    EXPECT_FALSE(shows(inner, "default"));
    EXPECT_TRUE(shows(kit, "is_action")) << "the kit's own badges are left alone";
}

// No arrange() call follows the config change. event_inapp_buy alone must refresh the badge and
// place the child added after the first arrangement, which left the container 40 high.
TEST_F(WidgetArrangeBadges, PurchaseArrangesAgainEvenWhenNotEntered) {
    Shop shop("0,0");
    Widget* w = item(shop.container, "inapp2");
    shop.arrange->arrange();
    ASSERT_FALSE(shows(w, "is_action"));
    world.config().setString("inapp2", R"({"id": "mana450", "what": "mana450", "bonus": "extra"})");
    Widget* added = addChild(shop.container, "late", ofRectangle(0, 0, 100, 40));
    sendEventByName(event_inapp_buy, nullptr);
    EXPECT_TRUE(shows(w, "is_action"));
    // The container was fitted to the one item it held, so the new one wraps.
    EXPECT_EQ(at(added), ofPoint(0, 40));
}

} // namespace
