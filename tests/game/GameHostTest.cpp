/*
 * Checks that a scriptable device's "currGameIsOver" query answers "true" only while the game
 * host's current game is marked completed, and "false" with no host, no current game or an open
 * game. A minimal host answers only the current game, from a pointer the test sets, and returns
 * empty or zero values elsewhere. The test installs this host, flips the game's completion both
 * ways, then uninstalls it.
 */
#include "game/GameHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptableDevice.h"
#include "game/Game.h"

namespace {

// Stands in for the game flow, which installs itself as the games' host.
class CurrentGameHost : public GameHost {
public:
    Game* getGame(const std::string&) override { return nullptr; }
    std::vector<Game*> getGames() override { return {}; }
    Game* getCurrentGame() override { return current; }
    uint32_t countOpenedElements() override { return 0; }
    void addMainDoneReaction(const LogicReactionInfo&) override {}
    uint8_t getLightPower() override { return 0; }
    uint8_t getLightPowerStep() override { return 1; }
    void postOpenGraphComplete(const std::string&, const std::string&) override {}
    Game* current = nullptr;
};

TEST(GameHost, DevicesCurrGameIsOverAnswersWhetherTheCurrentGameIsCompleted) {
    ScriptableDevice device;
    EXPECT_EQ(device.query("currGameIsOver"), "false") << "no game flow yet";

    CurrentGameHost host;
    setGameHost(&host);
    Game game;
    EXPECT_EQ(device.query("currGameIsOver"), "false") << "no current game";
    host.current = &game;
    EXPECT_EQ(device.query("currGameIsOver"), "false") << "an open game";
    game.setCompleted(true);
    EXPECT_EQ(device.query("currGameIsOver"), "true");
    game.setCompleted(false);
    EXPECT_EQ(device.query("currGameIsOver"), "false") << "a completed game started anew";
    // Unsets the global host before the stack-held host and game it points at go out of scope.
    setGameHost(nullptr);
}

} // namespace
