/*
 * Marks each puzzle row by its completion and routes the row buttons' commands through the shared
 * episode-menu helpers. A reset, or replaying a solved puzzle, first asks by dialog.
 * dialogDidClose tells the two apart by tag and acts only on a yes.
 */
#include "menus/PuzzlesMenu.h"

#include "game/Game.h"
#include "game/GameFlow.h"
#include "menus/EpisodeMenuSupport.h"
#include "ui/YButton.h"

namespace {

const char kScreen[] = "puzzles menu";

}  // namespace

using namespace episode_menu;

void PuzzlesMenu::enter() {
    Layout::enter();
    refresh();
}

void PuzzlesMenu::refresh() {
    Widget* rows = findChild("puzzles", true);
    if (!rows) return;
    for (Widget* row : rows->getChildren()) {
        const std::string name = row->getValue("game", "");
        // A row with no "game" value, or naming no known episode, keeps its look.
        if (name.empty()) continue;
        Game* game = findEpisode(name, kScreen, "game");
        if (!game) continue;
        const bool completed = game->isCompleted();
        if (Widget* ready = row->findChild("ready", true)) ready->setVisible(completed);
        // A completed puzzle shows its "ready" mark and puts "play" in the "ready" state;
        // otherwise the mark is hidden and the state cleared.
        if (auto* play = dynamic_cast<YButton*>(row->findChild("play", true))) play->setState(completed ? "ready" : "");
    }
    if (GameFlow* games = flow()) games->clearNewFlag("puzzle");
}

void PuzzlesMenu::startPuzzle(const std::string& episode, const std::string& transition) {
    // The episode becomes the current game before it is played.
    if (GameFlow* games = flow()) games->setCurrentGame(episode);
    playEpisode(episode, transition);
}

bool PuzzlesMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "show_reset") {
        toggleResetButtons();
        return true;
    }
    if (name == "reset") {
        if (params.empty()) return false;
        // An unknown episode is consumed without a dialog.
        if (!findEpisode(params[0], kScreen, "reset")) return true;
        ask(params[0], kResetTag, "PUZ_MSG_RESET_CONFIRM");
        return true;
    }
    if (name == "play_episode") {
        if (params.empty()) return true;
        Game* game = findEpisode(params[0], kScreen, "play_episode");
        if (!game) return true;
        // A solved puzzle gets the kCompletedTag question instead of starting straight away.
        if (game->isCompleted()) {
            ask(params[0], kCompletedTag, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE");
            return true;
        }
        startPuzzle(params[0], params.size() > 1 ? params[1] : std::string());
        return true;
    }
    if (name == "refresh") enter();
    return false;
}

void PuzzlesMenu::dialogDidClose(Dialog* dialog, int32_t tag) {
    if (!answeredYes(dialog)) return;
    if (tag == kResetTag)
        restartAndPlay();
    else if (tag == kCompletedTag)
        startPuzzle(m_pendingEpisode, std::string());
}
