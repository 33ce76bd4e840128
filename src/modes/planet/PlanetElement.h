#pragma once
// One planet element: an element of the main games that has a picture layer
// in the planet file. The planet model (PlanetLogic) makes and owns the
// records; the planet widget hands each its picture.

#include <cstdint>
#include <string>

#include "modes/planet/PlanetImage.h"
#include "ui/Widget.h"

class PlanetHost;
class TiXmlElement;

class PlanetElement {
public:
    explicit PlanetElement(const std::string& elementName) : name(elementName) {}
    virtual ~PlanetElement() = default;

    // Writes the attribute "id" (the name) and the child "showed" with the
    // shown time in decimal.
    void save(TiXmlElement* element) const;

    // When the element was shown on the planet, in seconds since 1970 cut to
    // 32 bits; 0 while it was not.
    int32_t showed = 0;
    // Opened in one of the games that count.
    bool opened = false;
    // Picked to appear next.
    bool chosen = false;
    // The lower-case element name, the "name" of its layer.
    std::string name;
    // The element's layer picture; it belongs to the planet widget, which the
    // planet screen may delete while the model lives on.
    WidgetHandle<PlanetImage> image;
    // A start element of the main game.
    bool base = false;
    // Where the picture lies around the planet centre: degrees in [0, 360)
    // and the distance.
    float angle = 0.0f;
    float distance = 0.0f;
};

// "planet_save.xml" in the player's folder and the planet file
// "/planet/planet.xml" of resolution set 0.
std::string planetSavePath(PlanetHost& host);
std::string planetFilePath(PlanetHost& host);
