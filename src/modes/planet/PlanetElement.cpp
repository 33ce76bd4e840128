/*
 * Writes an element's save entry and builds the save and planet file paths through the host.
 */
#include "modes/planet/PlanetElement.h"

#include <tinyxml.h>

#include "modes/planet/PlanetHost.h"
#include "utils/XmlHelpers.h"

void PlanetElement::save(TiXmlElement* element) const {
    // A null element is skipped, so nothing is written.
    if (!element) return;
    element->SetAttribute("id", name);
    xmlAddText(xmlAddElement(element, "showed"), std::to_string(showed));
}

std::string planetSavePath(PlanetHost& host) { return host.dataPath("planet_save.xml"); }

std::string planetFilePath(PlanetHost& host) { return host.imagePath("/planet/planet.xml", 0); }
