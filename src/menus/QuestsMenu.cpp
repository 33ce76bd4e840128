/*
 * Routes the quests sub-screen's buttons through the shared episode-menu helpers. A reset, or
 * replaying a finished quest, waits for a yes in a dialog, and dialogDidClose tells them apart by
 * tag.
 */
#include "menus/QuestsMenu.h"

#include "game/Game.h"
#include "game/GameFlow.h"
#include "menus/EpisodeMenuSupport.h"

namespace {

const char kQuestsScreen[] = "quests menu";

}  // namespace

using namespace episode_menu;

void QuestsMenu::enter() {
    Layout::enter();
    if (GameFlow* games = flow()) games->clearNewFlag("quest");
}

bool QuestsMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "show_reset") {
        toggleResetButtons();
        return true;
    }
    if (name == "reset") {
        if (params.empty()) return false;
        if (!findEpisode(params[0], kQuestsScreen, "reset")) return true;
        // A second parameter replaces the default confirmation text key.
        ask(params[0], kResetTag, params.size() > 1 ? params[1] : std::string("MESSAGEBOX_RESET_CONFIRM_QUEST"));
        return true;
    }
    if (name == "play_episode") {
        if (params.empty()) return false;
        Game* game = findEpisode(params[0], kQuestsScreen, "play_episode");
        if (!game) return false;
        if (game->isCompleted()) {
            ask(params[0], kCompletedTag,
                game->gameType() == "puzzle" ? "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE"
                                             : "QUEST_GAME_CLICKED_COMPLETED_EPISODE");
            return false;
        }
        playEpisode(params[0], params.size() > 1 ? params[1] : std::string());
        return false;
    }
    if (name == "refresh") enter();
    return false;
}

void QuestsMenu::dialogDidClose(Dialog* dialog, int32_t tag) {
    if (!answeredYes(dialog)) return;
    // The reset tag restarts the episode. The completed tag replays the pending episode without a
    // transition.
    if (tag == kResetTag)
        restartAndPlay();
    else if (tag == kCompletedTag)
        playEpisode(m_pendingEpisode, std::string());
}
