#include "modes/planet/PlanetFiles.h"

#include <tinyxml.h>

#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

bool readPlanetLayerNames(const std::string& text, std::vector<std::string>& names) {
    names.clear();
    TiXmlDocument document;
    if (!xmlParseText(&document, paddedForTinyXml(text))) return false;
    for (const TiXmlElement* layer = document.FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        const char* name = layer->Attribute("name");
        names.push_back(name ? name : "");
    }
    return !names.empty();
}

bool readPlanetSave(const std::string& text, std::vector<std::pair<std::string, int32_t>>& shown) {
    shown.clear();
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (!xmlParseText(&document, paddedForTinyXml(text)) || !(root = document.RootElement())) return false;
    const TiXmlElement* list = root->FirstChildElement("Elements");
    for (const TiXmlElement* entry = list ? list->FirstChildElement("Element") : nullptr; entry;
         entry = entry->NextSiblingElement("Element")) {
        const char* id = entry->Attribute("id");
        if (!id) continue;
        const TiXmlElement* showed = entry->FirstChildElement("showed");
        const char* value = showed ? showed->GetText() : nullptr;
        bool ok = false;
        const int32_t time = value ? parseInt(value, ok) : 0;
        shown.emplace_back(id, ok ? time : 0);
    }
    return true;
}
