#pragma once
// The game of a puzzle episode (factory keys "PuzzleGame" and "puzzle"): the
// player starts from the episode's start set held in counted copies; every
// reaction uses up one copy of each source and adds one of each result,
// whatever "Consumable" says; a group holds at most the limit the screens
// pass; making "targetElement" wins; no light is spent; progress and hints
// come from the owned PuzzleAnalyser, and the last reactions can be taken
// back one at a time. The flow controller owns it; main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"

class PuzzleAnalyser;

class PuzzleGame : public Game {
public:
    PuzzleGame();
    ~PuzzleGame() override;

    // --- Game operations with a puzzle's rules ---

    // The inherited start, then a new analyser run at once.
    void start(int mode) override;
    // The group's held elements, each as often as it is held; heldOnly is ignored.
    void listGroupElements(const std::string& group, bool heldOnly, std::vector<ElementInfo*>& out) override;
    void performReaction(const ReactionSource& sources) override;
    // Every reaction is kept, also one equal to the last; the oldest go past 100.
    void addToHistory(const LogicReactionInfo& record) override;
    // The analyser's (progress, total); the flags are ignored.
    Count countElements(Count& out, bool includeStart, bool includeReset, bool discoveredOnly) override;
    // The analyser's hint, or an empty record.
    LogicReactionInfo& findHintBySources(LogicReactionInfo& out) override;
    bool allowWasteLight() override { return false; }
    // False when a group that receives a result would hold more than limit
    // copies afterwards, the copies leaving it as sources credited.
    bool canPerformReaction(const ReactionSource& sources, const ReactionResult& result, int limit) override;
    // Every source known and held as often as the pair names it.
    bool hasEnoughSourceElements(const ReactionSource& sources) override;

    // --- The puzzle's own operations ---

    // The episode parameter "targetElement"; "" without one.
    std::string targetElement() const;
    // One copy fewer, never below 0; unknown and empty names are ignored.
    void consumeElement(const std::string& name);
    void markReactionDone(const LogicReactionInfo& reaction);
    void unmarkReactionDone(const LogicReactionInfo& reaction);
    // The copies held in the group; 0 for a group not held.
    int countInGroup(const std::string& group);
    // Gives the sources back and takes the results away.
    void revertReaction(const LogicReactionInfo& reaction);
    // Takes the last reaction back and posts it under "REACTION_ELEMENTS"
    // for the reaction screens, sources and results swapped, with "isUndo";
    // a win it made is taken back too. Nothing with an empty history.
    void undoLastReaction();
    size_t historySize() const { return history().size(); }

    // Null before the first start.
    PuzzleAnalyser* analyser() const { return m_analyser.get(); }

private:
    std::unique_ptr<PuzzleAnalyser> m_analyser;
};
