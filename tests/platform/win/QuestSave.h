#pragma once
// A saved "quest_1" one reaction short of its end, played through the game
// flow on the shipped data (reactions taken in table order, as a patient
// player would, up to the one that opens the last quest element) and copied into a player's data folder: the window tests of
// a quest's end start from it and make the last reaction by hand.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "core/BackgroundWriter.h"
#include "game/GameFlow.h"
#include "game/ReactionInfo.h"

namespace quest {

inline const char kQuest[] = "quest_1";
inline const char kSaveName[] = "quest_1_save.xml";

// The pair that ends the quest, with each element's group.
struct LastPair {
    std::string first, firstGroup, second, secondGroup;
};

namespace detail {

// Lets the commands that wait for a screen finish, as showing it would.
inline void showScreens(GameFlow& flow) {
    for (int shown = 0; shown < 16 && flow.getPendingCommand(); ++shown) {
        flow.finishPendingCommand();
        flow.update(0);
    }
}

// The quest elements not yet opened.
inline std::vector<std::string> missingQuestElements(Game& game) {
    std::vector<std::string> missing;
    for (const auto& entry : game.visibleElements())
        if (entry.second->quest && !game.isElementOpened(entry.first)) missing.push_back(entry.first);
    return missing;
}

}  // namespace detail

// False when the flow did not reach that state or the copy failed. With a
// target, the save stops one reaction short of opening it instead.
inline bool writeSaveOneReactionShort(const std::string& dataFolder, LastPair& last,
                                      const std::string& target = std::string()) {
    FlowWorld world(4, PK_DATA_DIR);
    GameFlow& flow = world.flow();
    flow.init();
    flow.unlockGame(kQuest, true);
    flow.setCurrentGame(kQuest);
    detail::showScreens(flow);
    Game* game = flow.getCurrentGame();
    if (!game || flow.getCurrentGameName() != kQuest) return false;
    // Reactions in table order, up to the one that would open the last
    // quest element (or the target).
    LogicReactionInfo ending;
    for (size_t step = 0; step < 500 && ending.source.empty(); ++step) {
        const std::vector<std::string> missing = detail::missingQuestElements(*game);
        if (missing.empty()) return false;
        LogicReactionInfo next;
        for (const LogicReactionInfo& record : game->getReactionTable()) {
            bool held = !game->isReactionDone(record);
            for (const std::string& source : record.source.names()) held = held && game->isElementOpened(source);
            if (held) {
                next = record;
                break;
            }
        }
        if (next.source.empty()) return false;
        const auto& results = next.result.names();
        const std::string& awaited = target.empty() ? missing[0] : target;
        const bool due = target.empty() ? missing.size() == 1 : !game->isElementOpened(target);
        if (due && std::find(results.begin(), results.end(), awaited) != results.end()) {
            ending = next;
            break;
        }
        flow.performReaction(next.source, next.result);
        flow.update(0);
        detail::showScreens(flow);
    }
    if (ending.source.empty() || game->isCompleted()) return false;
    const auto& sources = ending.source.names();
    last.first = sources.front();
    last.second = sources.back();
    Game::ElementInfo* first = game->findElement(last.first);
    Game::ElementInfo* second = game->findElement(last.second);
    if (!first || !second) return false;
    last.firstGroup = first->group;
    last.secondGroup = second->group;
    game->save();
    world.app->getWriter().flush();
    std::error_code error;
    std::filesystem::copy_file(world.path(kSaveName), dataFolder + "/" + kSaveName,
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace quest
