#pragma once
// Where the copy of the first two main episodes, as they first shipped, lies:
// tests that need their particular elements and scripts read it, whatever
// the shipped world becomes. Its games list is data/pellix_morv.xml below it.

#include <initializer_list>
#include <string>
#include <vector>

inline std::string firstEpisodeFixture()
{
    return std::string(PK_TESTS_DIR) + "/game/fixtures/first_episode";
}

// Reactions of the first episode, from its start set, that bring its "heat"
// to 5 (Lava +3, Glass +1, Brick +1), which makes its script open Volcano.
inline const std::vector<std::vector<std::string>>& reactionsToHeatFive()
{
    static const std::vector<std::vector<std::string>> reactions = {
        {"Stone", "Wind"}, {"Fire", "Stone"}, {"Fire", "Sand"}, {"Sand", "Water"}, {"Mud", "Stone"}, {"Clay", "Fire"}};
    return reactions;
}
