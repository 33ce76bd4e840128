#pragma once
// The puzzles sub-screen ("PuzzlesMenu"): one row per puzzle in its
// descendant "puzzles", each naming its episode in the property "game", with
// a "ready" mark and a "play" button that show whether the puzzle is solved.
// Its buttons send "show_reset", "reset" and "play_episode"; a solved puzzle
// is played again only after a question, and a reset is confirmed first.
// Made and owned by the screen registry; main thread only.

#include <string>
#include <vector>

#include "menus/EpisodeMenuSupport.h"

class PuzzlesMenu : public EpisodeMenu {
public:
    static constexpr int kResetTag = 1;
    static constexpr int kCompletedTag = 2;

    // The base enter, then the rows; the puzzles are no longer new.
    void enter() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Marks each row by whether its puzzle is completed.
    void refresh();

private:
    void startPuzzle(const std::string& episode, const std::string& transition);
};
