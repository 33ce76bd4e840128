#pragma once
// A saved "puzzle_safecracker" one reaction short of its end ("clean_hands"
// open, the game not completed), or won, made through the game flow on the
// shipped data and copied into a player's data folder: the window tests of
// the puzzle screens start from it.

#include <filesystem>
#include <string>

#include "app/FlowWorld.h"
#include "core/BackgroundWriter.h"
#include "game/GameFlow.h"
#include "game/ReactionInfo.h"

namespace safecracker {

inline const char kPuzzle[] = "puzzle_safecracker";
inline const char kSaveName[] = "puzzle_safecracker_save.xml";

// False when the flow did not reach that state or the copy failed. With
// `solved`, the last pair is dropped too and the puzzle is won.
inline bool writeSaveOneReactionShort(const std::string& dataFolder, bool solved = false) {
    FlowWorld world(4, PK_DATA_DIR);
    GameFlow& flow = world.flow();
    flow.init();
    flow.unlockGame(kPuzzle, true);
    flow.setCurrentGame(kPuzzle);
    if (flow.getCurrentGameName() != kPuzzle) return false;
    const struct {
        const char* first;
        const char* second;
        const char* result;
    } steps[] = {{"safe", "stethoscope", "click"},
                 {"safe", "stethoscope", "click"},
                 {"click", "click", "combination"},
                 {"combination", "gloves", "clean_hands"}};
    for (const auto& step : steps) flow.performReaction(ReactionSource{step.first, step.second}, ReactionResult{step.result});
    if (solved) flow.performReaction(ReactionSource{"clean_hands", "safe"}, ReactionResult{"open_safe"});
    Game* game = flow.getCurrentGame();
    // The winning pair uses "clean_hands" up.
    if (!game || game->isElementOpened("clean_hands") == solved || game->isCompleted() != solved) return false;
    game->save();
    world.app->getWriter().flush();
    std::error_code error;
    std::filesystem::copy_file(world.path(kSaveName), dataFolder + "/" + kSaveName,
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace safecracker
