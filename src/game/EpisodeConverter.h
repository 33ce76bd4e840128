#pragma once
// One step of bringing a game's saved state up to its episode's version.
// Converters are made by the object factory under "episode_converter_<name>_
// <version>" or "episode_converter_<name>"; without one the default step
// marks the start list initial. A converter must change the game's episode
// version, since the upgrade runs until it equals the episode's.

#include <memory>
#include <string>

#include "core/FactoryObject.h"

class Game;

class EpisodeConverter : public im::FactoryObject {
public:
    ~EpisodeConverter() override = default;

    // The default step: each start-list element the game has that is not
    // initial yet becomes initial (and is opened when the player holds none);
    // then the game takes the episode's version.
    virtual void convert(Game& game);

    // The registered converter for the step from `version` of the episode,
    // else the default one. Never null; owned by the caller.
    static std::unique_ptr<EpisodeConverter> find(int version, const std::string& episodeName);
};
