#pragma once
// The planet mode's three tutorials. The planet screens are not built yet, so
// each only takes its screen and id (and, for the popup kinds, its popups);
// starting one marks it active and nothing more.

#include "menus/ATutorial.h"
#include "menus/TutorialPopup.h"

#include <cstdint>

class PlanetTutorialPopup : public ATutorial {
public:
    using ATutorial::ATutorial;

protected:
    TutorialPopup m_popup;
};

class PlanetTutorial01 : public ATutorial {
public:
    PlanetTutorial01() : ATutorial("Planet", "tut_planet_1") {}

private:
    int32_t m_step = 0;
};

class PlanetTutorial02 : public PlanetTutorialPopup {
public:
    PlanetTutorial02() : PlanetTutorialPopup("Planet", "tut_planet_2") {}

private:
    TutorialPopup m_secondPopup;
};

class PlanetTutorial03 : public PlanetTutorialPopup {
public:
    PlanetTutorial03() : PlanetTutorialPopup("Groups", "tut_planet_3") {}

private:
    int32_t m_step = 0;
    TutorialPopup m_secondPopup;
};
