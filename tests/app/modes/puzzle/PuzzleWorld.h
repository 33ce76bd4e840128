#pragma once
// The application over the puzzles of fixtures/ (the flow controller made,
// "vault" current), with the combine as the play screens run it: the light,
// source and slot checks with their boxes, then the flow controller's
// reaction.

#include <string>

#include "app/FlowWorld.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "modes/puzzle/PuzzleGame.h"
#include "screens/CombineSteps.h"

class PuzzleWorld {
public:
    static std::string fixture() { return std::string(PK_TESTS_DIR) + "/modes/puzzle/fixtures"; }

    explicit PuzzleWorld(const std::string& game = "vault") : world(4, fixture())
    {
        world.flow().init();
        world.flow().setCurrentGame(game);
    }

    PuzzleGame& game() { return *dynamic_cast<PuzzleGame*>(world.flow().getCurrentGame()); }
    PuzzleGame* puzzle(const std::string& name) { return dynamic_cast<PuzzleGame*>(world.flow().getGame(name)); }

    // What a drop of one element onto the other does; false when a check
    // refused it or the pair gives nothing.
    bool combine(const std::string& first, const std::string& second)
    {
        Game& played = *world.flow().getCurrentGame();
        const ReactionSource sources{first, second};
        const ReactionResult result = combine::lookupResult(played, sources, combine::mayReact(played, sources));
        if (result.empty() || !combine::checkLight(played) || !combine::checkSourcesAndSlots(played, sources, result))
            return false;
        world.flow().performReaction(sources, result);
        return true;
    }

    uint32_t held(const std::string& name) { return game().findElement(name)->count; }
    bool opened(const std::string& name) { return game().openedElements().count(name) > 0; }

    FlowWorld world;
};
