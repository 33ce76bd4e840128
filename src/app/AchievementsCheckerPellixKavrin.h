#pragma once
// This edition's rules for its "grp." achievements: progress in the first
// main episode, one discovery or reaction per quest, and reactions with the
// criminal and with the police over every game. The achievements manager
// makes one through the factory key "achievements_checker" for every check;
// it reads the games through the application's flow controller.

#include <string>

#include "game/IAchievementsChecker.h"

class AchievementsCheckerPellixKavrin : public IAchievementsChecker {
public:
    // Unlocks every achievement whose rule holds; unlocking one twice changes
    // nothing, so a check may run after every reaction. elements are the
    // current game's opened ones, read by every rule that asks for an opened
    // element, whichever game the rule is about. text and groups are not used.
    void check(AchievementsMng* manager, const std::string& text, const Game::ElementRefMap& elements,
               const Game::GroupMap& groups) override;
};
