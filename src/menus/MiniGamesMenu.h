#pragma once
// The screen of the two mini-games ("MiniGamesMenu"): each game's score, its
// play button or its lock by whether it is unlocked (refreshed when a game
// is unlocked while the screen shows), screens opened on command, and a
// mini-game reset after a question. Made and owned by the screen registry;
// main thread only.

#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"

class MiniGamesMenu : public Layout, public DialogDelegate, public EventListener {
public:
    ~MiniGamesMenu() override;

    // The base enter, the rows, then the screen hears "e_game_unlocked".
    void enter() override;
    void willDisappear() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    // "e_game_unlocked" refreshes the rows; never consumed.
    bool onEvent(Event* event) override;

    void refresh();
    const std::string& pendingGame() const { return m_pendingGame; }

private:
    std::string m_pendingGame;
};
