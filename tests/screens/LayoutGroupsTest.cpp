/*
 * Tests the hint flow of LayoutGroups in a FlowWorld stocked with three hint goods and two hints
 * of each level. Closing the hint dialog at a level gives a hint the player can use now, free at
 * level one and paid with one hint at levels two and three. A level with none left asks for the
 * shop instead, with no current game nothing is spent, and a hint paid by an advertisement reaches
 * the screen that opened the hints.
 */
#include "screens/LayoutGroups.h"

#include <gtest/gtest.h>

#include <string>

#include "game/AdHintListener.h"
#include "game/FlowWorld.h"
#include "shop/CommodityManager.h"

namespace {

class LayoutGroupsHints : public ::testing::Test {
protected:
    // The goods are loaded before the counts are set and the flow is started, and "Shop" is
    // registered so a request for it can be recorded.
    LayoutGroupsHints() : world(4, PK_DATA_DIR)
    {
        writeFileText(world.path("commodities.xml"),
                             "<Commodities><Commodity name=\"hint1\"/><Commodity name=\"hint2\"/>"
                             "<Commodity name=\"hint3\"/></Commodities>");
        world.app->getCommodityManager()->load(world.path("commodities.xml"));
        for (int level = 1; level <= 3; ++level)
            setHints(level, 2);
        world.flow().init();
        world.registerScreens({"Shop"});
    }

    // Sets both the stock of a level and its "_buy" value to 0 for that level.
    void setHints(int level, int32_t count)
    {
        world.config().setInt("initgame_params_hint" + std::to_string(level), count);
        world.config().setInt("initgame_params_hint" + std::to_string(level) + "_buy", 0);
    }
    // Every source of the hint is an element the player can combine now.
    bool hintIsPlayable(const LogicReactionInfo& hint)
    {
        Game* game = world.flow().getCurrentGame();
        if (hint.source.empty() || hint.result.empty())
            return false;
        for (const std::string& name : hint.source.names()) {
            if (!game->isElementOpened(name))
                return false;
        }
        return true;
    }

    FlowWorld world;
    EventRecorder hintUses{event_hint_use};
};

// Level one stays at 2 while two and three fall to 1; each of the three closings sends one
// hint-use event and none opens a screen.
TEST_F(LayoutGroupsHints, ChosenLevelGivesAHintAndPaysForLevelsTwoAndThree)
{
    world.flow().setCurrentGame("main_game_1");
    LayoutGroups screen;
    const struct {
        int level;
        uint32_t left;
    } cases[] = {{1, 2}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        screen.hintDialogClosed(c.level);
        EXPECT_TRUE(hintIsPlayable(screen.lastHint())) << c.level;
        EXPECT_EQ(getHintCount(c.level), c.left) << c.level;
    }
    EXPECT_EQ(hintUses.names.size(), 3u);
    EXPECT_TRUE(world.requestedScreens().empty());
}

// With nothing of level two in stock the screen asks for "Shop" with an empty parameter, gives no
// hint and sends no event.
TEST_F(LayoutGroupsHints, NoGoodOfTheLevelLeadsToTheShop)
{
    world.flow().setCurrentGame("main_game_1");
    setHints(2, 0);
    LayoutGroups screen;
    screen.hintDialogClosed(2);

    const auto requests = world.requestedScreens();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().first, "Shop");
    EXPECT_EQ(requests.front().second, "");
    EXPECT_TRUE(screen.lastHint().source.empty());
    EXPECT_TRUE(hintUses.names.empty());
}

// Without a current game there is nothing to hint, so level three keeps both hints.
TEST_F(LayoutGroupsHints, NothingToHintCostsNothing)
{
    LayoutGroups screen; // no game is current yet
    screen.hintDialogClosed(3);
    EXPECT_EQ(getHintCount(3), 2u);
    EXPECT_TRUE(hintUses.names.empty());
}

// toggleHints makes this screen the listener's delegate; when the screen is destroyed at the end
// of the block the delegate must be null again.
TEST_F(LayoutGroupsHints, HintPaidByAnAdvertisementIsGivenOnTheScreenThatOpenedTheHints)
{
    world.flow().setCurrentGame("main_game_1");
    setHints(3, 0);
    AdHintListener* listener = AdHintListener::instance();
    {
        LayoutGroups screen;
        screen.toggleHints();
        ASSERT_EQ(listener->delegate, &screen);

        std::string good = "hint3";
        EXPECT_TRUE(sendEventByName(event_ad_hint_return, nullptr, EventParameter::fromText(good)));
        EXPECT_TRUE(hintIsPlayable(screen.lastHint()));
        // The hint the advertisement added is the one spent.
        EXPECT_EQ(getHintCount(3), 0u);
        EXPECT_EQ(hintUses.names.size(), 1u);
    }
    EXPECT_EQ(listener->delegate, nullptr);
}

} // namespace
