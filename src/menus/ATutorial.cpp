#include "menus/ATutorial.h"

#include <tinyxml.h>

ATutorial::ATutorial(const std::string& screenName, const std::string& id) : m_screenName(screenName), m_id(id) {}

void ATutorial::saveState(TiXmlElement* element) const {
    if (element) element->SetAttribute("complete", complete ? 1 : 0);
}

void ATutorial::loadState(const TiXmlElement* element) {
    int value = 0;
    if (element && element->QueryIntAttribute("complete", &value) == TIXML_SUCCESS) complete = value != 0;
}

void ATutorial::reset() {
    complete = false;
    active = false;
}
