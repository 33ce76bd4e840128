/*
 * Switches between the hints button and the next-episode button by whether the current game is
 * completed, and leads the player on. While entered, it is the command handler under kHandlerName
 * and listens for kEvent. Both the command "next" and the event run goToNextEpisode. Only the
 * event then refreshes the buttons, shows the switched-to message and sends kAfterEvent, after
 * checking the widget still exists.
 */
#include "widgets/NextEpisodeWidget.h"

#include "core/Command.h"
#include "core/EventManager.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "ui/UiServices.h"

namespace {

GameFlow* gameFlow() { return currentGameFlow(); }

}  // namespace

void NextEpisodeWidget::enter() {
    Widget::enter();
    updateButtons();
    // Plain map assignment, so a handler registered under the same name is overwritten.
    getCommandHandlers()[kHandlerName] = this;
    EventManager::instance()->addListener(kEvent, this);
}

void NextEpisodeWidget::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    // Passes itself, so the unregistering is tied to this widget.
    unregisterCommandHandler(getCommandHandlers(), kHandlerName, this);
    Widget::leave();
}

bool NextEpisodeWidget::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)params;
    // Any other command is reported as unhandled; params are never read.
    if (name != "next") return false;
    goToNextEpisode();
    return true;
}

bool NextEpisodeWidget::onEvent(Event* event) {
    if (!event || event->name != kEvent) return false;
    // Taken before the dispatch, because the commands it sends may destroy this widget.
    const LivenessToken alive = livenessToken();
    goToNextEpisode();
    // Leading on may change the screen and take this widget with it.
    if (!alive.isAlive()) return false;
    updateButtons();
    if (GameFlow* flow = gameFlow()) flow->showSwitchedToEpisodeMessage();
    sendEventByName(kAfterEvent, nullptr);
    return false;
}

void NextEpisodeWidget::updateButtons() {
    GameFlow* flow = gameFlow();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;
    // The default child names are "hints" and "next_episode" unless the widget properties "base"
    // and "next" say otherwise.
    Widget* base = findChild(getValue("base", "hints"), true);
    Widget* next = findChild(getValue("next", "next_episode"), true);
    if (!base || !next) return;
    base->setVisible(!game->isCompleted());
    next->setVisible(game->isCompleted());
}

void NextEpisodeWidget::goToNextEpisode() {
    GameFlow* flow = gameFlow();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;
    const std::string next = flow->gameList().getNext(flow->getCurrentGameName());
    if (!next.empty()) {
        // Starts the next episode of the games list with the parameters "crossfade" and "1".
        dispatchCommand(getCommandHandlers(), Command("play_episode", {next, "crossfade", "1"}, std::string()));
    } else if (game->gameType() == "main") {
        // The main game has no next entry, so the player goes to the "GameOver" layout.
        if (UiServices* screens = uiServices()) screens->changeLayout("GameOver", std::string());
    } else {
        // Any other game type with no successor sends "back" aimed at "cur_layout".
        dispatchCommand(getCommandHandlers(), Command("back", {std::string()}, "cur_layout"));
    }
}
