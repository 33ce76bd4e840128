#pragma once
// What a Game and the save converters ask of the controller that owns every
// game (the flow controller). The controller installs itself with
// setGameHost while it lives; without a host a game behaves as if it were
// alone: no other games, no progress over the games, light never limited.

#include <cstdint>
#include <string>
#include <vector>

class Game;
class LogicReactionInfo;

class GameHost {
public:
    virtual ~GameHost() = default;

    // The game of a package, null for an empty or unknown name.
    virtual Game* getGame(const std::string& name) = 0;
    // Every game, in ascending package-name order.
    virtual std::vector<Game*> getGames() = 0;
    // The current game, null when none is current.
    virtual Game* getCurrentGame() = 0;
    // Elements opened over the games as the progress count gives them; sets
    // how long a new ghost stays one.
    virtual uint32_t countOpenedElements() = 0;
    // Hands over a reaction done in a game of type "main" for the record of
    // the current chain; a record already there is kept.
    virtual void addMainDoneReaction(const LogicReactionInfo& record) = 0;
    // The light-power budget, as unsigned bytes.
    virtual uint8_t getLightPower() = 0;
    virtual uint8_t getLightPowerStep() = 0;
    // Queues the social network's "complete" story of the kind ("episode",
    // "puzzle", "quest") for the object id.
    virtual void postOpenGraphComplete(const std::string& kind, const std::string& objectId) = 0;
};

// The installed host, null when none is. The pointer does not own it.
// Setting one also makes the device's "currGameIsOver" ask the host.
GameHost* getGameHost();
void setGameHost(GameHost* host);
