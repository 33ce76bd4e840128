#pragma once
// The portrait play menu ("PlayMenu"): a column of entries, the direct
// children of its descendant "content_widget", that fall into place from
// above when the screen opens and fly apart when one of their buttons is
// clicked. An entry belongs to the button named after it without its
// "widget_" prefix. A "PLAY_MENU" message naming an entry makes that one
// rise from the corner while the others close in around it. Made and owned
// by the screen registry; main thread only.

#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

class PlayMenu : public Layout, public YButtonDelegate {
public:
    // The base enter, then the fly-in: the menu answers every button under
    // "content_widget" and each entry starts from outside the screen (or, as
    // the selected entry, from the corner) and moves to where the layout
    // puts it. Without "content_widget" nothing moves.
    void enter() override;
    // The base leave, then the running moves are dropped where they are.
    void leave() override;
    // The screen, then the moves.
    void update(double& elapsedMs) override;
    // "main_game" [layout, transition]: the layout when the main game (the
    // games list's first package) is unlocked, else that game's episode.
    // "play_episode" [episode, ...]: the planet's first showing when the
    // episode asks for one, then the application's "play_episode". Both
    // answer true; every other command false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // The fly-out: the clicked entry to the corner, the entries above it up
    // and the others down, all at once. "main_game" flies nothing.
    void buttonClicked(YButton* button) override;

    // The moves running now; owned.
    const EffectorGroup& moves() const { return m_moves; }

private:
    // The design screen's height.
    float screenHeight() const;
    // The entry named by the oldest "PLAY_MENU" message, taken from the
    // queue; null when there is none or it names no entry.
    Widget* takeSelectedEntry(Widget* content);
    void startMove(Widget* entry, const ofPoint& to, double delayMs, EasingFunction curve);

    EffectorGroup m_moves;
};
