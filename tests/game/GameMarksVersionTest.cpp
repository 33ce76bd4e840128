// The marks version element pictures follow: every path of the game that
// can change an element's ghost time, final or has-pair mark moves it, and
// what changes no mark leaves it where it was.

#include "game/ElementMarks.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "game/Game.h"
#include "game/GameWorld.h"

namespace {

class GameMarksVersion : public testing::Test {
protected:
    // Whether the step moved the version.
    template <class Step>
    static bool moves(Step step)
    {
        const uint64_t before = elementMarksVersion();
        step();
        return elementMarksVersion() != before;
    }

    GameWorld world;
};

} // namespace

TEST_F(GameMarksVersion, EveryPathThatChangesAMarkMovesIt)
{
    Game* game = world.started("main_game_1");
    EXPECT_TRUE(moves([&] { game->openElement("Coal", 0, false); }));
    EXPECT_TRUE(moves([&] { game->openElement("Ore", 0, false); }));
    // Coal and Ore together make a pair: Coal's has-pair mark turns on.
    EXPECT_FALSE(game->findElement("Coal")->hasPair);
    EXPECT_TRUE(moves([&] { game->updateElementFlags(); }));
    EXPECT_TRUE(game->findElement("Coal")->hasPair);

    EXPECT_TRUE(moves([&] { game->openElement("Tree", 4000000000u, false); }));
    EXPECT_NE(game->findElement("Tree")->ghostTime, 0);
    EXPECT_TRUE(moves([&] { game->revealGhost("Tree"); }));
    EXPECT_EQ(game->findElement("Tree")->ghostTime, 0);

    // A save read back may bring other marks.
    EXPECT_TRUE(moves([&] {
        Game::ElementInfo record;
        TiXmlElement entry("Element");
        record.load(&entry);
    }));
}

TEST_F(GameMarksVersion, WhatChangesNoMarkLeavesItAlone)
{
    Game* game = world.started("main_game_1");
    game->openElement("Coal", 0, false);
    game->openElement("Ore", 0, false);
    game->updateElementFlags();

    EXPECT_FALSE(moves([&] { game->updateElementFlags(); }));
    EXPECT_FALSE(moves([&] { game->openElement("Coal", 0, true); })); // held once more
    EXPECT_FALSE(moves([&] { game->revealGhost("Pipe"); }));           // not held
    EXPECT_FALSE(moves([&] { game->update(16.0); }));                  // no ghost waiting
}
