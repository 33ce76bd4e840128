/*
 * Keeps a tutorial's screen list free of empty and repeated names, and writes and reads its
 * completion flag as XML attributes; the active flag is never saved or loaded.
 */
#include "menus/ATutorial.h"

#include <tinyxml.h>

#include <algorithm>

ATutorial::ATutorial(const std::string& screenName, const std::string& id) : m_id(id) { addScreen(screenName); }

void ATutorial::addScreen(const std::string& name) {
    // The duplicate check keeps screens() at one entry per name, whatever the constructor and
    // later calls pass.
    if (name.empty() || matches(name)) return;
    m_screens.push_back(name);
}

bool ATutorial::matches(const std::string& name) const {
    return std::find(m_screens.begin(), m_screens.end(), name) != m_screens.end();
}

void ATutorial::saveState(TiXmlElement* element) const {
    if (!element) return;
    element->SetAttribute("id", m_id);
    element->SetAttribute("complete", complete ? 1 : 0);
}

void ATutorial::loadState(const TiXmlElement* element) {
    int value = 0;
    // A missing element or attribute leaves value at 0, so loading clears complete rather than
    // keeping its old value.
    if (element) element->QueryIntAttribute("complete", &value);
    complete = value != 0;
}

bool ATutorial::reset() {
    complete = false;
    active = false;
    return false;
}
