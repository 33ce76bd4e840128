/*
 * Registers the factory keys for the game kinds and the episode conditions, and builds a game from
 * a key. "Game" and "main" both make a plain Game. createGame falls back to a default Game when
 * the registry makes nothing, so its callers always get a game they can use without a null check.
 */
#include "game/GameCreators.h"

#include "game/Conditions.h"
#include "game/Game.h"
#include "game/IAchievementsChecker.h"

void offerGameCreators(FactoryOffers& offers) {
    offers.offer("Game", &createFactoryObject<Game>);
    offers.offer("main", &createFactoryObject<Game>);

    using namespace Conditions;
    offers.offer("initial", &createFactoryObject<Initial>);
    offers.offer("check_elements", &createFactoryObject<CheckElements>);
    offers.offer("check_reaction", &createFactoryObject<CheckReaction>);
    offers.offer("count_elements", &createFactoryObject<CountElements>);
    offers.offer("all_elements", &createFactoryObject<AllElements>);
    offers.offer("quest_elements", &createFactoryObject<QuestElements>);
    offers.offer("any_element", &createFactoryObject<AnyElement>);
    offers.offer("any_element_reaction", &createFactoryObject<AnyElementReaction>);
    offers.offer("progress_percents", &createFactoryObject<ProgressPercents>);
    offers.offer("check_rection_property", &createFactoryObject<CheckReactionPropertyValue>);

    // Earns nothing; holds the key until the edition offers its own checker.
    offers.offerStandIn("achievements_checker", &createFactoryObject<NullAchievementsChecker>);
}

std::unique_ptr<Game> createGame(const std::string& key) {
    // An episode's gameType that nothing offered ends up here, and a plain Game takes its place,
    // so GameFlow::createGame can dereference the result directly.
    std::unique_ptr<Game> game(FactoryRegistry::create<Game>(key));
    if (!game) game = std::make_unique<Game>();
    return game;
}
