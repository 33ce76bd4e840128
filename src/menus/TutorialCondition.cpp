/*
 * Subclasses put their drawing in showStep and call listenTo, usually from their constructors.
 * Each event they hear clears shown, so the next check clears the popup and draws the step again.
 * Only the step is written to the save; shown is cleared on load, so the loaded step is drawn on
 * the next check.
 */
#include "menus/TutorialCondition.h"

#include "core/EventManager.h"

#include <tinyxml.h>

#include <cstdlib>
#include <string>

TutorialCondition::~TutorialCondition() {
    popup.clear();
    // Checking isAlive first keeps the destructor from reaching an event manager that has already
    // been destroyed.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void TutorialCondition::listenTo(std::initializer_list<const char*> events) {
    EventManager* bus = EventManager::instance();
    if (!bus) return;
    for (const char* name : events) bus->addListener(name, this);
}

void TutorialCondition::saveState(TiXmlElement* element) {
    if (element) element->SetAttribute("state", step);
}

void TutorialCondition::loadState(const TiXmlElement* element) {
    const char* state = element ? element->Attribute("state") : nullptr;
    if (!state) return;
    char* end = nullptr;
    const unsigned long value = std::strtoul(state, &end, 10);
    // The first character must be a digit and the whole string must be used, so values such as
    // "-1", " 5" or "12x" read as 0.
    const bool number = *state >= '0' && *state <= '9' && end && *end == '\0';
    step = number ? int(value) : 0;
    shown = false;
}

void TutorialCondition::reset() {
    step = 0;
    shown = false;
}

void TutorialCondition::complete() {
    step = kFinished;
    shown = true;
}

bool TutorialCondition::isComplete() const { return step == kFinished; }

bool TutorialCondition::check() {
    if (!shown) {
        // The earlier step's arrows are cleared before the current step draws its own.
        popup.clear();
        showStep();
    }
    return step == kFinished;
}

bool TutorialCondition::onEvent(Event* event) {
    (void)event;
    shown = false;
    return false;
}
