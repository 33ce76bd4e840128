#pragma once
// The planet mode's three screen tutorials. The first waits on the planet
// screen (1.5 s, or the second element show) and hands over to the second,
// which points at the screen's way back; the third points at the toolbar's
// planet button on "Groups" while new missions wait. Owned by TurorialMng;
// ticked and started by it on the main thread.

#include "core/EventListener.h"
#include "core/TimerListener.h"
#include "menus/ATutorial.h"
#include "menus/TutorialPopup.h"
#include "ui/DialogDelegate.h"

#include <cstdint>

class PlanetMissionMng;
class Widget;

// The arrow direction for a widget: its own "tutorial_direction" first; else
// a two-part direction in a corner (within a tenth of the design size on both
// axes), the nearer edge's direction elsewhere; left without a widget.
int planetTutorialDirection(Widget* widget);

class PlanetTutorialPopup : public ATutorial {
public:
    using ATutorial::ATutorial;

    // Not complete, not active, no arrows.
    bool reset() override;
    TutorialPopup& popup() { return m_popup; }

protected:
    TutorialPopup m_popup;
};

class PlanetTutorial01 : public ATutorial, public EventListener, public TimerListener, public DialogDelegate {
public:
    static constexpr float kWaitSeconds = 1.5f;

    PlanetTutorial01() : ATutorial("Planet", "tut_planet_1") {}
    ~PlanetTutorial01() override;

    void start() override;
    void stop() override;
    // Adds "elementShowedCount".
    void saveState(TiXmlElement* element) const override;
    void loadState(const TiXmlElement* element) override;
    bool reset() override;

    bool onEvent(Event* event) override;
    void onTimer(double& elapsed) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Element shows seen to their end (not the quick ones).
    int32_t elementShowedCount = 0;

private:
    void finish();
    void quiet();
};

class PlanetTutorial02 : public PlanetTutorialPopup, public EventListener {
public:
    PlanetTutorial02() : PlanetTutorialPopup("Planet", "tut_planet_2") {}
    ~PlanetTutorial02() override;

    void start() override;
    void stop() override;
    bool reset() override;
    bool onEvent(Event* event) override;

    TutorialPopup& hintPopup() { return m_secondPopup; }

private:
    TutorialPopup m_secondPopup;
};

class PlanetTutorial03 : public PlanetTutorialPopup {
public:
    static constexpr double kWaitMs = 1000.0;

    PlanetTutorial03() : PlanetTutorialPopup("Groups", "tut_planet_3") {}

    void start() override;
    void stop() override;
    void tick(double* elapsedMs) override;
    bool reset() override;

    // The missions asked for new ones; the process's manager when null.
    void setMissions(PlanetMissionMng* missions) { m_missions = missions; }
    TutorialPopup& arrowPopup() { return m_secondPopup; }

    // Milliseconds left before the arrow; 0 when none is due.
    double countdown = 0.0;

private:
    PlanetMissionMng* m_missions = nullptr;
    TutorialPopup m_secondPopup;
};
