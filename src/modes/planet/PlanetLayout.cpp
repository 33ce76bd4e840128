#include "modes/planet/PlanetLayout.h"

void PlanetLayout::enter() {
    m_appearFinished = false;
    Layout::enter();
}

void PlanetLayout::didAppear() {
    Layout::didAppear();
    m_appearFinished = true;
}

void PlanetLayout::leave() {
    m_appearFinished = false;
    Layout::leave();
}
