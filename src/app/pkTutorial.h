#pragma once
// The edition's own tutorial: once the player has made a reaction with the
// "criminal" element, two short arrow popups point at the police-points
// counter of the status bar, half a second after the screen appears and a
// second apart; the arrow goes a second after the second. It counts as
// complete from the first popup on.

#include "menus/ATutorial.h"
#include "menus/TutorialPopup.h"

#include <cstdint>

class pkTutorial : public ATutorial {
public:
    static constexpr char kScreen[] = "GroupsKavrin";
    static constexpr char kId[] = "tut_kavrin";
    static constexpr char kTriggerElement[] = "criminal";
    static constexpr char kTextKeyPrefix[] = "TUT_POLICE_KAVRIN_POINTS_";

    pkTutorial();

    // Armed (500 ms) only when the player has a reaction with "criminal".
    void start() override;
    // A late tick shortens the wait by all of its time.
    void tick(double* elapsedMs) override;

    const TutorialPopup& popup() const { return m_popup; }

    double delayMs = 0.0;
    int32_t step = 0;

private:
    void showNextPopup();

    TutorialPopup m_popup;
};
