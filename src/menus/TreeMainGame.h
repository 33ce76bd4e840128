#pragma once
// The main game's sub-screen of the play menu ("MainGameMenu", class
// "TreeMainGame"): a tile per main episode whose buttons send
// "play_episode", "reset" and "show_reset". A finished episode is played
// again only after a question; resetting "main_game" starts the whole main
// game anew from its first episode. Entering announces
// "event_maingamemenu_willappear". Its buttons address it as
// "cur_sublayout", the name the play menu's pane gives it; shown as a screen
// of its own it takes that name while it is shown. Made and owned by the
// screen registry; main thread only.

#include <string>
#include <vector>

#include "menus/EpisodeMenuSupport.h"
#include "ui/YButton.h"

class TreeMainGame : public EpisodeMenu, public YButtonDelegate {
public:
    static constexpr int kResetTag = 1;
    static constexpr int kCompletedTag = 2;

    void enter() override;
    void leave() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // The questions of this screen, and the "no_mana" box: YES opens the shop.
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    void buttonClicked(YButton* button) override { (void)button; }
    // An episode that exists but cannot be opened yet; nothing here.
    virtual void onEpisodeUnavailable(const std::string& episode) { (void)episode; }

private:
    void startEpisode(const std::string& episode, const std::string& transition);
    void resetMainGame();
};
