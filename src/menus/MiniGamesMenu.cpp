/*
 * Fills and drives the mini-games screen from a fixed table of rows. refresh writes each game's
 * score, shows its play button or its lock sign, and hides the row's reset button. enter runs
 * refresh and subscribes to unlock events, which run it again; willDisappear and the destructor
 * unsubscribe. A "reset" command keeps the button's "game" value and asks a yes/no question.
 * dialogDidClose restores the animations and, on yes, restarts that game and opens its screen.
 */
#include "menus/MiniGamesMenu.h"

#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "menus/EpisodeMenuSupport.h"
#include "ui/Label.h"
#include "ui/UiServices.h"
#include "ui/YMessageBox.h"
#include "utils/StringUtils.h"

namespace {

struct MiniGameRow {
    const char* game;
    const char* scoreLabel;
    const char* playButton;
    const char* lockedSign;
    const char* resetButton;  // hidden on every refresh; null for none
};

// Each row names a game of the flow and the widgets that belong to it.
const MiniGameRow kRows[] = {
    {"dizirorev", "mt_score_value", "play_dizirorev", "locked_dizirorev", "btn_reset_mt"},
    {"zevudura", "bej_score_value", "play_zevudura", "locked_zevudura", nullptr},
};

}  // namespace

MiniGamesMenu::~MiniGamesMenu() {
    // Unsubscribes only while the event manager still exists.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void MiniGamesMenu::enter() {
    Layout::enter();
    refresh();
    EventManager::instance()->addListener(e_game_unlocked, this);
}

void MiniGamesMenu::willDisappear() {
    Layout::willDisappear();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void MiniGamesMenu::refresh() {
    GameFlow* games = episode_menu::flow();
    for (const MiniGameRow& row : kRows) {
        Game* game = games ? games->getGame(row.game) : nullptr;
        // With no flow or no game, the row counts as locked and its score label is left as it was.
        bool unlocked = false;
        if (game) {
            if (auto* score = dynamic_cast<Label*>(findChild(row.scoreLabel, true)))
                score->setText(false, std::to_string(readUserDataScore(game)));
            unlocked = GameFlow::isUnlocked(game);
        }
        Widget* play = findChild(row.playButton, true);
        Widget* locked = findChild(row.lockedSign, true);
        // Both widgets must be found; if either is missing, neither is changed.
        if (play && locked) {
            play->setVisible(unlocked);
            locked->setVisible(!unlocked);
        }
        if (row.resetButton)
            if (Widget* reset = findChild(row.resetButton, true)) reset->setVisible(false);
    }
}

bool MiniGamesMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    UiServices* screens = uiServices();
    if (name == "layout" || name == "play") {
        if (params.empty()) return false;
        // Only "layout" takes a transition, from its second parameter; "play" always uses the
        // default.
        const std::string transition = name == "layout" && params.size() > 1 ? params[1] : std::string();
        if (screens) screens->changeLayout(params[0], transition);
        return true;
    }
    if (name == "reset") {
        if (params.empty()) return false;
        Widget* button = findChild(params[0], true);
        // A missing button still consumes the command, but no question is asked.
        if (!button) return true;
        m_pendingGame = button->getValue("game", "");
        episode_menu::askYesNo(this, 0, button->getValue("msg", ""));
        return true;
    }
    return false;
}

void MiniGamesMenu::dialogDidClose(Dialog* dialog, int32_t tag) {
    (void)tag;
    // Only message boxes count; other dialogs leave the animations and the pending game alone.
    if (!dynamic_cast<YMessageBox*>(dialog)) return;
    dispatchCommand(getCommandHandlers(), Command("hide", {}, "reset_anim"));
    dispatchCommand(getCommandHandlers(), Command("show", {}, "leader_anim"));
    if (episode_menu::answeredYes(dialog)) {
        // The restart takes the lowercased name, and the screen change takes the name as stored,
        // so "Dizirorev" restarts "dizirorev" and opens "Dizirorev".
        episode_menu::restartEpisode(toLower(m_pendingGame));
        handleCommand("play", {m_pendingGame});
    }
    // Cleared whichever answer was given.
    m_pendingGame.clear();
}

bool MiniGamesMenu::onEvent(Event* event) {
    if (event && event->name == e_game_unlocked) refresh();
    // Returning false leaves the event to other listeners as well.
    return false;
}
