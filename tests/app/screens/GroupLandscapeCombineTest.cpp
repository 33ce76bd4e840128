// The landscape combine over the fixture world ("land": a + b = c in the
// group alpha, beam + dune = zeal in the group zeta, not shown before): the
// message for the reaction screen with screen rectangles, the new-group
// mana, the failure shakes and their early end, the refusal for want of
// light, and the ghost purchase.

#include <gtest/gtest.h>

#include "LandscapeWorld.h"
#include "app/QueuedBoxes.h"
#include "core/Config.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "utils/json/JsonDocument.h"

namespace {

// The JSON of "event_element_reaction_failed", without white space.
class FailedPairs : public EventListener {
public:
    FailedPairs() { EventManager::instance()->addListener("event_element_reaction_failed", this); }
    ~FailedPairs() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        std::string text;
        // Spaces and newlines are stripped, including any inside values, so comparisons ignore
        // layout. A parameter that is not JSON is recorded as an empty string.
        if (JsonDocument* json = event->parameter.asJson())
            for (char ch : json->write())
                if (ch != ' ' && ch != '\n') text += ch;
        texts.push_back(text);
        return false;
    }
    std::vector<std::string> texts;
};

// The application's boxes asked for ("msg_box" to the handler ""), with
// the application's own handler put back afterwards.
class AskedBoxes : public CommandHandler {
public:
    // Keeps whatever sits under the handler "" and restores it on destruction, so the
    // application's own handler is back after the test.
    AskedBoxes() : m_previous(getCommandHandlers()[std::string()]) { getCommandHandlers()[std::string()] = this; }
    ~AskedBoxes() override { getCommandHandlers()[std::string()] = m_previous; }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        // Only msg_box commands are recorded, by their first parameter.
        if (name == "msg_box" && !params.empty()) boxes.push_back(params[0]);
        return true;
    }
    std::vector<std::string> boxes;

private:
    CommandHandler* m_previous;
};

class LandscapeCombine : public testing::Test {
protected:
    // The mana catalogue is loaded so that mana() can find it, and "Reaction" is registered so
    // that screen requests are recorded. Group alpha opens on both sides and runs to idle before
    // the icons are sized.
    LandscapeCombine() {
        writeFileText(world.world.path("commodities.xml"), "<Commodities><Commodity name=\"mana\"/></Commodities>");
        world.world.app->getCommodityManager()->load(world.world.path("commodities.xml"));
        world.world.registerScreens({"Reaction"});
        widget = makeLandscape<GroupLandscapeGameWidget>();
        widget->openGroupsOnBothSides("alpha", "alpha", true);
        runUntilIdle(*widget);
        sizeIcons();
    }

    // Side 0 is the left pane and 1 the right. .second is the elements pane and .first, per the
    // light test, the grid.
    BaseGroupLandscapeWidgetElements* pane(int side) { return widget->sidePanes()[side].second; }
    BaseElementImage* image(int side, const std::string& name) { return pane(side)->findElementImage(name); }
    // The fixture has no element pictures: the icons get their size here.
    void sizeIcons() {
        for (int side : {0, 1})
            for (Widget* icon : pane(side)->elementImages())
                if (dynamic_cast<BaseElementImage*>(icon)) icon->setFrame(ofRectangle(0, 0, 80, 100));
    }
    uint32_t mana() { return world.world.app->getCommodityManager()->findCommodity("mana")->count(); }

    LandscapeWorld world;
    std::unique_ptr<GroupLandscapeGameWidget> widget;
};

TEST_F(LandscapeCombine, ASuccessPostsThePairWithScreenRectanglesAndAsksForTheReactionScreen) {
    EventRecorder achievements{"event_check_achievement"};
    const uint32_t manaBefore = mana();
    // The x of b's slot is read before the reaction, to build the right side's expected rectangle.
    const float slotX = image(1, "b")->getParent()->getFrame().x;
    widget->performReaction(image(0, "a"), image(1, "b"));
    const std::string text = world.world.app->messageQueue.popMessage("REACTION_ELEMENTS");
    ASSERT_FALSE(text.empty());
    JsonDocument message(text);
    EXPECT_EQ(message.child("game").asString(), "land");
    // Pane (0 or 512, 0) + the slots (10, 160) + the slot; "a" is in the
    // first slot.
    EXPECT_EQ(message.child("elements").at(0).child("rect").asString(),
              "10.0000000,160.0000000,80.0000000,100.0000000");
    EXPECT_EQ(message.child("elements").at(1).child("rect").asString(),
              std::to_string(522 + static_cast<int>(slotX)) + ".0000000,160.0000000,80.0000000,100.0000000");
    EXPECT_EQ(message.child("results").at(0).child("name").asString(), "c");
    EXPECT_TRUE(message.child("results").at(0).child("new").asBool());
    EXPECT_EQ(achievements.texts, std::vector<std::string>{"a,b,c,\n"});
    EXPECT_EQ(world.world.requestedScreens(),
              (std::vector<std::pair<std::string, std::string>>{{"Reaction", ""}}));
    EXPECT_EQ(mana(), manaBefore) << "c falls into a group already shown";
}

TEST_F(LandscapeCombine, ANewGroupIsRewardedWithManaInTheMainGameOnly) {
    world.world.config().setInt("initgame_params_new_group_reward", 5);
    struct Case {
        const char* type;
        uint32_t mana;
    };
    // Each case builds its own world and repeats the reward setting there. beam + dune gives zeal
    // in group zeta, not shown before, so the reward applies: 5 mana in "main" and none in
    // "quest".
    for (const Case& c : {Case{"quest", 0}, Case{"main", 5}}) {
        SCOPED_TRACE(c.type);
        LandscapeWorld fresh;
        writeFileText(fresh.world.path("commodities.xml"), "<Commodities><Commodity name=\"mana\"/></Commodities>");
        fresh.world.app->getCommodityManager()->load(fresh.world.path("commodities.xml"));
        fresh.world.config().setInt("initgame_params_new_group_reward", 5);
        fresh.game().episode()->gameType = c.type;
        auto screen = makeLandscape<GroupLandscapeGameWidget>();
        screen->openGroupsOnBothSides("beta", "delta", true);
        runUntilIdle(*screen);
        BaseElementImage* beam = screen->sidePanes()[0].second->findElementImage("beam");
        BaseElementImage* dune = screen->sidePanes()[1].second->findElementImage("dune");
        ASSERT_TRUE(beam && dune);
        Commodity* mana = fresh.world.app->getCommodityManager()->findCommodity("mana");
        const uint32_t before = mana->count();
        screen->performReaction(beam, dune);
        EXPECT_TRUE(fresh.game().isElementOpened("zeal"));
        EXPECT_EQ(mana->count() - before, c.mana);
    }
}

TEST_F(LandscapeCombine, AFailedPairSwingsApartAndATouchPutsBothBackAtOnce) {
    FailedPairs failures;
    // After one failed pair the count goes from 3 to 2, one decrement per failure.
    world.world.config().setInt("voice_no_count", 3);
    BaseElementImage* a = image(0, "a");
    BaseElementImage* c = image(1, "a");  // a + a gives nothing
    const float aX = a->getFrame().x;
    const float cX = c->getFrame().x;
    widget->performReaction(a, c);
    EXPECT_EQ(failures.texts, std::vector<std::string>{R"({"aspect":"portrait","element1":"a","element2":"a"})"})
        << "the landscape sends the portrait's text as it stands";
    EXPECT_EQ(world.world.config().getUInt("voice_no_count"), 2u);
    // A failed pair posts the failure event but no reaction message.
    EXPECT_TRUE(world.world.app->messageQueue.popMessage("REACTION_ELEMENTS").empty());

    // After one frame the two images have moved in opposite directions.
    frames(*widget, 1);
    EXPECT_GT(a->getFrame().x, aX) << "the first swings right first";
    EXPECT_LT(c->getFrame().x, cX) << "the second swings left first";
    // 18 frames in all make 288 ms, so each frame advances 16 ms, and both images are back at
    // their start.
    frames(*widget, 17);  // 288 ms: past the two swings of 267 ms
    EXPECT_FLOAT_EQ(a->getFrame().x, aX);
    EXPECT_FLOAT_EQ(c->getFrame().x, cX);

    widget->performReaction(a, c);
    frames(*widget, 2);
    ASSERT_NE(a->getFrame().x, aX);
    // A new touch on another element ends both shakes at once and removes the "wrong_1" effect.
    widget->elementTouchBegan(image(0, "b"), ofPoint());  // a new touch
    EXPECT_FLOAT_EQ(a->getFrame().x, aX);
    EXPECT_FLOAT_EQ(c->getFrame().x, cX);
    EXPECT_EQ(widget->effects().find("wrong_1"), nullptr);
    // Ends the touch that was begun, so no gesture stays open.
    widget->elementTouchEnded(image(0, "b"), ofPoint(500, 0));
}

TEST_F(LandscapeCombine, TooLittleLightRefusesThePairUnblocksTheScreenAndReturnsBothSidesToTheirGrids) {
    // On the variant that limits light, with light type 1, a reaction needs
    // a whole step of four.
    const struct {
        int light;
        bool performed;
    } cases[] = {{3, false}, {0, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.light);
        LandscapeWorld fresh;
        // Game type 16 selects the variant that limits light.
        fresh.world.device().numbers["getGameType"] = 16;
        fresh.world.config().setInt("initgame_params_light_type", 1);
        fresh.world.config().setInt("lightpower_inc_by_regular_new", 4);
        fresh.world.config().setInt("lightpower_max_power", 100);
        fresh.world.config().setInt("initgame_params_light_power", c.light);
        fresh.world.registerScreens({"Reaction"});
        auto screen = makeLandscape<GroupLandscapeGameWidget>();
        screen->openGroupsOnBothSides("alpha", "alpha", true);
        runUntilIdle(*screen);
        ASSERT_FALSE(screen->isShowingGrids());
        Widget cover;
        // The blocker is given a parent so the test can see whether the reaction detaches it; only
        // a refusal does.
        cover.addChild(&screen->blocker(), 2000);
        // The count of "a" before the attempt, to show a refusal spends no source.
        const int aCount = fresh.game().visibleElements().at("a")->count;
        AskedBoxes asked;
        EventRecorder achievements{"event_check_achievement"};

        screen->performReaction(screen->sidePanes()[0].second->findElementImage("a"),
                                screen->sidePanes()[1].second->findElementImage("b"));

        const std::string posted = fresh.world.app->messageQueue.popMessage("REACTION_ELEMENTS");
        EXPECT_EQ(fresh.game().isElementOpened("c"), c.performed);
        EXPECT_EQ(!posted.empty(), c.performed);
        EXPECT_EQ(achievements.texts.size(), c.performed ? 1u : 0u);
        if (c.performed) {
            EXPECT_TRUE(asked.boxes.empty());
            EXPECT_EQ(screen->blocker().getParent(), &cover) << "only a refusal unblocks";
            EXPECT_TRUE(screen->requests().empty());
            // Detached before cover is destroyed at the end of the iteration.
            screen->blocker().detachFromParent();
            continue;
        }
        EXPECT_EQ(asked.boxes, std::vector<std::string>{"no_enough_light"});
        // The refusal leaves the light power at its old value.
        EXPECT_EQ(fresh.world.config().getUInt("initgame_params_light_power"), static_cast<uint32_t>(c.light));
        EXPECT_EQ(fresh.game().visibleElements().at("a")->count, aCount) << "no source is spent";
        EXPECT_TRUE(fresh.world.requestedScreens().empty());
        EXPECT_EQ(screen->blocker().getParent(), nullptr);
        EXPECT_FALSE(screen->requests().empty()) << "the return waits for idle frames";
        // Running idle frames carries out the queued return: each side shows its grid and hides
        // its elements pane.
        runUntilIdle(*screen);
        EXPECT_TRUE(screen->isShowingGrids());
        for (int side : {0, 1}) {
            EXPECT_TRUE(screen->sidePanes()[side].first->isVisible()) << side;
            EXPECT_FALSE(screen->sidePanes()[side].second->isVisible()) << side;
        }
    }
}

TEST_F(LandscapeCombine, AGhostIsOfferedAtAPriceThatGrowsWithTheGhostsBought) {
    Config& config = world.world.config();
    config.setInt("price_ghost_elem", 30);
    const struct {
        int unlocks;
        const char* price;
    } cases[] = {{0, "30"}, {1, "30"}, {2, "60"}, {3, "60"}, {4, "90"}, {5, "90"}, {6, "150"}, {10, "150"}};
    Game::ElementInfo* b = world.game().visibleElements().at("b");
    for (const auto& c : cases) {
        config.setInt("ghost_element_unlocks_count", c.unlocks);
        widget->askBuyGhostElement(b);
        const std::vector<QueuedBox> boxes = queuedBoxes(*world.world.app);
        ASSERT_EQ(boxes.size(), 1u) << c.unlocks;
        EXPECT_EQ(boxes[0].box->priceText, c.price) << c.unlocks;
        EXPECT_EQ(boxes[0].box->leftButton(), "MESSAGEBOX_YES");
        // The right button refuses, so each offer leaves the bought count at the value the case
        // set; after the loop it is 10.
        answerOldestBox(*world.world.app, YMessageBox::kRight);
    }
    EXPECT_EQ(config.getUInt("ghost_element_unlocks_count"), 10u) << "a refused offer buys nothing";

    // ghostTime is set to FlowWorld::kNow + 3600 and the count reset to 0, so the price is the
    // base 30.
    b->ghostTime = FlowWorld::kNow + 3600;
    config.setInt("ghost_element_unlocks_count", 0);
    const uint32_t before = mana();
    widget->askBuyGhostElement(b);
    // The left button is yes: it buys the ghost for 30 mana and raises the bought count to 1.
    answerOldestBox(*world.world.app, YMessageBox::kLeft);
    EXPECT_EQ(before - mana(), 30u) << "yes buys it with mana";
    EXPECT_EQ(config.getUInt("ghost_element_unlocks_count"), 1u);
}

}  // namespace
