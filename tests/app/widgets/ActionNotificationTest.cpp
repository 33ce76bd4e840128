// The offer window's keeper over the shipped data: one per screen however
// often the screen loads, both boxes built from the shipped layouts,
// "e_show_action" heard only when the in-app description has a root element,
// recorded without opening a dialog or stopping other listeners; and the
// light tutorials, which add nothing to the screens that ask for them.

#include "widgets/ActionNotification.h"
#include "app/QueuedBoxes.h"

#include <gtest/gtest.h>

#include <string>

#include "core/EventManager.h"
#include "ui/YMessageBox.h"
#include "shop/GlowTutorial.h"
#include "app/widgets/PlayHelpersWorld.h"

namespace {

class Hears : public EventListener {
public:
    Hears() { EventManager::instance()->addListener("e_show_action", this); }
    ~Hears() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event*) override {
        ++heard;
        return false;
    }
    int heard = 0;
};

class ActionNotificationTest : public testing::Test {
protected:
    void serveInApp(const std::string& text) {
        world.device().served[world.app->resourcePath(ActionNotification::kInAppFile)] = text;
    }
    bool showAction() { return sendEventByName("e_show_action", nullptr); }

    PlayHelpersWorld world{PK_DATA_DIR};
};

}  // namespace

// Three loads of the same screen and a call with a null parent still leave one keeper. Creating on
// an outer widget whose tree already holds a keeper adds nothing, so the lookup searches
// descendants and not just direct children.
TEST_F(ActionNotificationTest, OneKeeperPerScreenWithBothBoxesBuiltFromTheirLayouts) {
    Widget screen;
    for (int load = 0; load < 3; ++load) ActionNotification::create(&screen);
    ActionNotification::create(nullptr);
    ASSERT_EQ(screen.getChildren().size(), 1u);
    Widget outer;
    outer.addChild(&screen, 0, true);
    ActionNotification::create(&outer);
    EXPECT_EQ(outer.getChildren().size(), 1u) << "searched in the whole tree";
    screen.detachFromParent();
    // The false argument limits the lookup to the screen's direct children, which is where the
    // keeper was put.
    auto* keeper = dynamic_cast<ActionNotification*>(screen.findChild("ActionNotification", false));
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->getZ(), 0);
    EXPECT_TRUE(keeper->isOwned());

    // Both boxes must have loaded their layout before their named parts can be looked up below.
    ASSERT_TRUE(keeper->bankBox()->isXmlLoaded());
    ASSERT_TRUE(keeper->shopBox()->isXmlLoaded());
    for (const char* part : {"slot_0", "slot_1", "mana", "bag", "new_price", "old_price", "line", "left", "close"})
        EXPECT_NE(keeper->bankBox()->findChild(part, true), nullptr) << part;
    for (const char* part : {"icon", "img", "qty", "price", "discount", "discount_percent", "left", "close"})
        EXPECT_NE(keeper->shopBox()->findChild(part, true), nullptr) << part;
}

// Every case builds a fresh screen and keeper, because the in-app description is read when the
// keeper is created. The served map is never cleared, so "missing" must stay first: every later
// case overwrites the entry left by the one before.
TEST_F(ActionNotificationTest, ListensOnlyWithAnInAppDescription) {
    struct Case {
        const char* what;
        const char* text;  // null: the shipped data has no such file
        bool listens;
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"broken", "<InApps><InApp id=", false},
        {"comment only", "<!-- nothing -->", false},
        {"a root", R"(<InApps><InApp id="mana_1"><icon>shop/bag.png</icon></InApp></InApps>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) serveInApp(c.text);
        Widget screen;
        ActionNotification::create(&screen);
        auto* keeper = static_cast<ActionNotification*>(screen.findChild("ActionNotification", false));
        // The screen enters before the other listener is made, so the keeper is registered first
        // and still cannot stop the event reaching it.
        screen.enter();
        Hears other;
        // In every case, listening or not, the event is left unconsumed and the other listener
        // hears it exactly once. The request is only recorded: no dialog opens and no box is
        // queued.
        EXPECT_FALSE(showAction()) << "never consumed";
        EXPECT_EQ(other.heard, 1);
        EXPECT_EQ(keeper->showRequested(), c.listens);
        EXPECT_TRUE(world.app->openDialogs().empty());
        EXPECT_TRUE(queuedBoxes(*world.app).empty());

        // Leaving and re-entering resets the recorded request. After the final leave, a new event
        // does not set it again.
        screen.leave();
        screen.enter();
        EXPECT_FALSE(keeper->showRequested()) << "cleared on enter";
        screen.leave();
        showAction();
        EXPECT_FALSE(keeper->showRequested()) << "deaf once left";
    }
}

// The game id is checked first because the expectation holds for this edition's data. Neither
// entry point adds a child or a named step, even after the screens enter, and neither fails on a
// null screen.
TEST(GlowTutorial, AddsNoStepToTheScreensThatAskForIt) {
    PlayHelpersWorld world{PK_DATA_DIR};
    ASSERT_EQ(getDevice()->getShortGameID(), "pk");
    Widget play;
    Widget shop;
    GlowTutorial::start(&play);
    GlowTutorial::startTwoAHalf(&shop);
    GlowTutorial::start(nullptr);
    GlowTutorial::startTwoAHalf(nullptr);
    play.enter();
    shop.enter();
    for (Widget* screen : {&play, &shop}) {
        EXPECT_TRUE(screen->getChildren().empty());
        for (const char* step : {"GlowTutorialOne", "GlowTutorialTwoAHalf", "GlowTutorialThree"})
            EXPECT_EQ(screen->findChild(step, true), nullptr) << step;
    }
}
