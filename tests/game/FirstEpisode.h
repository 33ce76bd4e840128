#pragma once
// Where the copy of the world as it first shipped lies: tests that need its
// particular elements, scripts and episodes read it, whatever the shipped
// world becomes. Its first two main episodes make the games list
// data/pellix_morv.xml below it; data/whole_world.xml lists all six.

#include <initializer_list>
#include <string>
#include <vector>

inline std::string firstEpisodeFixture()
{
    return std::string(PK_TESTS_DIR) + "/game/fixtures/first_episode";
}

inline std::string firstWorldGamesList()
{
    return firstEpisodeFixture() + "/data/whole_world.xml";
}

// Reactions of the first episode, from its start set, that bring its "heat"
// to 5 (Lava +3, Glass +1, Brick +1), which makes its script open Volcano.
inline const std::vector<std::vector<std::string>>& reactionsToHeatFive()
{
    static const std::vector<std::vector<std::string>> reactions = {
        {"Stone", "Wind"}, {"Fire", "Stone"}, {"Fire", "Sand"}, {"Sand", "Water"}, {"Mud", "Stone"}, {"Clay", "Fire"}};
    return reactions;
}
