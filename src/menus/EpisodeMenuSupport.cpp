/*
 * Thin helpers over the current game flow, the message boxes and the menu services, each doing
 * nothing when its service is missing, plus the EpisodeMenu steps built on them. ask stores the
 * episode before showing the question, so that restartAndPlay, run after the answer, restarts and
 * then plays that stored episode.
 */
#include "menus/EpisodeMenuSupport.h"

#include "core/Command.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "menus/MenuServices.h"
#include "shop/BoxServices.h"
#include "ui/YMessageBox.h"
#include "utils/ofLog.h"

namespace episode_menu {

GameFlow* flow() {
    return currentGameFlow();
}

Game* findEpisode(const std::string& name, const char* screen, const char* command) {
    GameFlow* games = flow();
    // A missing flow and an unknown name both give null, and both log the warning.
    Game* game = games ? games->getGame(name) : nullptr;
    if (!game)
        logMessage(OF_WARNING, "%s: \"%s\" names \"%s\", which the games list lacks; ignored", screen, command,
                   name.c_str());
    return game;
}

bool isCompleted(const std::string& name) {
    GameFlow* games = flow();
    Game* game = games ? games->getGame(name) : nullptr;
    return game && game->isCompleted();
}

void askYesNo(DialogDelegate* delegate, int32_t tag, const std::string& textKey) {
    logMessage(OF_NOTICE, "episode menu asks \"%s\"", textKey.c_str());
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(delegate, tag, textKey, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

bool answeredYes(Dialog* dialog) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Any other dialog type, or the right button, counts as no.
    return box && box->result == YMessageBox::kLeft;
}

void restartEpisode(const std::string& episode) {
    GameFlow* games = flow();
    if (!games) return;
    logMessage(OF_NOTICE, "episode menu: \"%s\" starts anew", episode.c_str());
    games->restartGame(episode);
}

void playEpisode(const std::string& episode, const std::string& transition) {
    if (MenuServices* menus = menuServices())
        menus->handleCommand("play_episode", {episode, transition, "1"});
}

}  // namespace episode_menu

void EpisodeMenu::toggleResetButtons() { dispatchCommand(getCommandHandlers(), Command("toggle", {}, "reset")); }

void EpisodeMenu::ask(const std::string& episode, int32_t tag, const std::string& textKey) {
    // Overwrites any earlier pending episode; only the last question's episode is kept.
    m_pendingEpisode = episode;
    episode_menu::askYesNo(this, tag, textKey);
}

void EpisodeMenu::restartAndPlay() {
    episode_menu::restartEpisode(m_pendingEpisode);
    // Passes only the episode, so the screen's handler gets no transition argument.
    handleCommand("play_episode", {m_pendingEpisode});
}
