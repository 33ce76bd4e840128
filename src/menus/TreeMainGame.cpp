/*
 * Turns tile commands into episode actions. Playing opens an episode or reports it unavailable,
 * while a reset or a tap on a completed episode first asks for confirmation. The answer comes back
 * through dialogDidClose, which tells the two questions apart by tag. Both answers act on
 * m_pendingEpisode.
 */
#include "menus/TreeMainGame.h"

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "menus/EpisodeMenuSupport.h"
#include "menus/MenuServices.h"
#include "menus/PlayMenuLandscape.h"
#include "ui/Dialog.h"
#include "ui/UiServices.h"

namespace {

const char kMainGameScreen[] = "main game menu";
// The whole main game, resolved to the episode to play now.
const char kMainGame[] = "main_game";
const char kFirstMainEpisode[] = "main_game_1";

}  // namespace

using namespace episode_menu;

void TreeMainGame::enter() {
    Layout::enter();
    // The tiles address this screen as the play menu's pane does; shown on
    // its own, the screen answers to that name itself.
    if (!getParent()) getCommandHandlers()[PlayMenuLandscape::kSubLayoutHandler] = this;
    // The pending episode goes with the event as text.
    sendEventByName(event_maingamemenu_willappear, this, EventParameter::fromText(m_pendingEpisode));
}

void TreeMainGame::leave() {
    // Unregistered with this screen as the expected holder, whether or not it registered.
    unregisterCommandHandler(getCommandHandlers(), PlayMenuLandscape::kSubLayoutHandler, this);
    Layout::leave();
}

void TreeMainGame::startEpisode(const std::string& episode, const std::string& transition) {
    if (MenuServices* menus = menuServices()) menus->onFirstShowPlanet(episode);
    playEpisode(episode, transition);
}

bool TreeMainGame::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "show_reset") {
        toggleResetButtons();
        return true;
    }
    if (name == "reset") {
        if (params.empty()) return true;
        // "main_game" needs no lookup; any other unknown name is ignored but still answered.
        if (params[0] != kMainGame && !findEpisode(params[0], kMainGameScreen, "reset")) return true;
        ask(params[0], kResetTag, "MESSAGEBOX_RESET_CONFIRM");
        return true;
    }
    // From here on, every path returns false, even one that starts an episode.
    if (name != "play_episode" || params.empty()) return false;
    if (isCompleted(params[0])) {
        ask(params[0], kCompletedTag, "TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE");
        return false;
    }
    GameFlow* games = flow();
    if (!games) return false;
    // "main_game" is resolved by the flow to the episode that is due.
    const std::string episode = params[0] == kMainGame ? games->resolveStartGameName() : params[0];
    Game* game = findEpisode(episode, kMainGameScreen, "play_episode");
    if (!game) return false;
    if (game->canBeOpened())
        startEpisode(episode, params.size() > 1 ? params[1] : std::string());
    else
        onEpisodeUnavailable(episode);
    return false;
}

void TreeMainGame::resetMainGame() {
    GameFlow* games = flow();
    if (!games) return;
    // Resetting the whole main game restarts every "main" game that has an episode, then carries
    // on from the first main episode.
    if (m_pendingEpisode == kMainGame) {
        for (Game* game : games->getGames())
            if (game->episode() && game->gameType() == "main") restartEpisode(game->episode()->name);
        m_pendingEpisode = kFirstMainEpisode;
    }
    restartEpisode(m_pendingEpisode);
    games->setCurrentGame(m_pendingEpisode);
    // The episode is then played as if its tile had been tapped.
    handleCommand("play_episode", {m_pendingEpisode});
}

void TreeMainGame::dialogDidClose(Dialog* dialog, int32_t tag) {
    // The "no_mana" dialog is handled whatever its tag; a yes opens the shop.
    if (dialog && dialog->getName() == "no_mana") {
        if (answeredYes(dialog))
            if (UiServices* screens = uiServices()) screens->changeLayout("ShopMoney");
        return;
    }
    if (!answeredYes(dialog)) return;
    if (tag == kResetTag)
        resetMainGame();
    else if (tag == kCompletedTag)
        startEpisode(m_pendingEpisode, std::string());
}
