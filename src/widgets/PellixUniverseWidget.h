#pragma once
// The cross-promotion panel's timer and its gate. The panel alternates
// between a hidden phase and a shown phase of random lengths; it shows only
// while self-promotion is on in the settings, the player has opened enough
// elements and notifications are allowed, and otherwise tries again every
// frame. Showing and hiding are announced by events ("help_hide" then
// "universe_show", "help_show" then "universe_hide") that the layout's
// animations listen for; a click on the promotion hides the panel. Layout
// key "PellixUniverseWidget".
//
// PellixUniverseController is a plain container shown only once the player
// has opened enough elements. Layout key "PellixUniverseController".

#include "core/EventListener.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class PellixUniverseWidget : public Widget, public YButtonDelegate, public EventListener {
public:
    static constexpr char kHelpHide[] = "help_hide";
    static constexpr char kHelpShow[] = "help_show";
    static constexpr char kUniverseShow[] = "universe_show";
    static constexpr char kUniverseHide[] = "universe_hide";

    // Takes the clicks of the child "universe" and starts hidden with a
    // fresh wait; the time already spent in the phase is kept.
    void enter() override;
    void update(double& elapsedMs) override;
    void buttonClicked(YButton* button) override;
    // The panel registers for no event.
    bool onEvent(Event* event) override { (void)event; return false; }

    // Milliseconds: a draw from "promo_universe_timeout" (60 to 120 s
    // without it) and from "promo_universe_showtime" (10 s flat without it).
    static double randomDelay();
    static double randomShowTime();
    // Whether the settings and the player's progress allow the panel now.
    static bool promotionAllowed();

    void tryShow();
    void showPanel();
    void hidePanel();

    bool isShownPhase() const { return m_shownPhase; }
    double getElapsed() const { return m_elapsed; }
    double getHiddenTime() const { return m_hiddenTime; }
    double getShownTime() const { return m_shownTime; }

private:
    void announce(const char* first, const char* second);

    bool m_shownPhase = false;
    double m_elapsed = 0.0;
    double m_hiddenTime = 0.0;
    double m_shownTime = 0.0;
};

class PellixUniverseController : public Widget {
public:
    void enter() override;
};
