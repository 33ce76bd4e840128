/*
 * Shows the element carried by e_planet_cinema_show_element in the panel's "element" child, and
 * listens only between enter and leave.
 */
#include "modes/PlanetCinemaElement.h"

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/LogicElementInfo.h"
#include "widgets/ElementWidget.h"

PlanetCinemaElement::~PlanetCinemaElement() {
    // The check skips removal once the event manager no longer exists, for example at process
    // exit.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void PlanetCinemaElement::enter() { EventManager::instance()->addListener(e_planet_cinema_show_element, this); }

void PlanetCinemaElement::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

bool PlanetCinemaElement::onEvent(Event* event) {
    if (!event || event->name != e_planet_cinema_show_element) return false;
    const LogicElementInfo* info = event->parameter.asObject<LogicElementInfo>();
    auto* element = dynamic_cast<ElementWidget*>(findChild("element", true));
    // A missing payload or child leaves the panel as it was.
    if (!info || !element) return false;
    element->setElementName(info->name);
    element->enter();
    return false;
}
