#pragma once
// The edition's rules for which achievements a game situation earns. The
// achievements manager makes one through the factory key
// "achievements_checker" for every check, calls check once and deletes it.
// Until the edition registers its own class, the key gives a checker that
// earns nothing.

#include <string>

#include "core/FactoryObject.h"
#include "game/Game.h"

class AchievementsMng;

class IAchievementsChecker : public im::FactoryObject {
public:
    ~IAchievementsChecker() override = default;

    // text tells what happened ("Mana,<amount>", "Fan Club Member\n", a
    // reaction's names, ...); elements and groups are the current game's
    // opened visible ones, empty without a current game. Calls
    // AchievementsMng::unlock for every achievement found earned.
    virtual void check(AchievementsMng* manager, const std::string& text, const Game::ElementRefMap& elements,
                       const Game::GroupMap& groups) = 0;
};

class NullAchievementsChecker : public IAchievementsChecker {
public:
    void check(AchievementsMng*, const std::string&, const Game::ElementRefMap&, const Game::GroupMap&) override {}
};
