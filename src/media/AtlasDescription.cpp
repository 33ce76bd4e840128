/*
 * Reads a parsed atlas description into maps. readAtlasDescription places every "Layer" on a grid
 * of equal cells sized by the one "Size" of the first "Background", and optionally collects their
 * background colours. readAtlasRegions separately gathers named rectangles of sheets from the
 * first "Regions". The two readers share no state, so a caller may run either or both on the same
 * document.
 */
#include "media/AtlasDescription.h"

#include <tinyxml.h>

#include <cmath>

#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

AtlasLayerMap& readAtlasDescription(const TiXmlNode& document, AtlasLayerMap& layers, AtlasColorMap* colors) {
    // Cleared before any early return, so a document without "Background" or "Size" hands back an
    // empty map, not the caller's old contents.
    layers.clear();
    const TiXmlElement* background = document.FirstChildElement("Background");
    if (!background) return layers;
    const TiXmlElement* size = background->FirstChildElement("Size");
    if (!size) return layers;
    const float width = static_cast<float>(xmlGetInt(size, "width", 0));
    const float height = static_cast<float>(xmlGetInt(size, "height", 0));
    const float margin = static_cast<float>(xmlGetInt(size, "margin", 0));
    const float spacing = static_cast<float>(xmlGetInt(size, "spacing", 0));

    for (const TiXmlElement* layer = background->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        const std::string name = xmlGetString(layer, "name", std::string());
        // Grid positions are truncated: x="4.7" becomes column 4, and x="-0.5" becomes 0.
        const float column = std::trunc(xmlGetFloat(layer, "x", 0.0f));
        const float row = std::trunc(xmlGetFloat(layer, "y", 0.0f));
        // operator[] creates the path and name entries on first sight, so a later layer with the
        // same path and name overwrites the earlier rectangle and addition.
        AtlasLayer& entry = layers[xmlGetString(layer, "path", std::string())][name];
        // With width 64, spacing 2 and margin 1, column 4 and row 0 give x = 1 + 4 * 66 = 265 and
        // y = 1, size 64x64.
        entry.rect = ofRectangle(margin + column * (width + spacing), margin + row * (height + spacing), width, height);
        entry.addition = xmlGetString(layer, "addition", std::string());

        // Without a colour map, bgcolor is not even read.
        if (!colors) continue;
        const std::string color = xmlGetString(layer, "bgcolor", std::string());
        if (color.empty()) continue;
        bool whole = false;
        const uint32_t value = parseHexUInt(color, whole);
        // Colours are keyed by layer name alone, so a name used under two paths keeps the colour
        // of the later layer that has one.
        if (whole) (*colors)[name] = value;
    }
    return layers;
}

AtlasRegionMap readAtlasRegions(const TiXmlNode& document) {
    AtlasRegionMap regions;
    const TiXmlElement* list = document.FirstChildElement("Regions");
    if (!list) return regions;
    for (const TiXmlElement* region = list->FirstChildElement("Region"); region;
         region = region->NextSiblingElement("Region")) {
        const std::string name = xmlGetString(region, "name", std::string());
        const std::string path = xmlGetString(region, "path", std::string());
        const int width = xmlGetInt(region, "width", 0);
        const int height = xmlGetInt(region, "height", 0);
        // A region needs a name, a sheet path and a positive width and height; x and y default to
        // 0 and are taken as written.
        if (name.empty() || path.empty() || width <= 0 || height <= 0) continue;
        regions[name] = AtlasRegion{path, ofRectangle(static_cast<float>(xmlGetInt(region, "x", 0)),
                                                      static_cast<float>(xmlGetInt(region, "y", 0)),
                                                      static_cast<float>(width), static_cast<float>(height))};
    }
    return regions;
}
