/*
 * Parses and writes the planet's XML texts with TinyXML. Each reader clears its output, pads the
 * text for the parser, parses it and walks the named child elements in document order, taking
 * defaults for missing attributes. The boolean readers return false when parsing fails, the save
 * readers also when there is no root, and the layer readers also when no layer is found. The
 * mission save functions build on the single-record reader and writer, which keep endTime in 32
 * bits.
 */
#include "modes/planet/PlanetFiles.h"

#include <tinyxml.h>

#include <utility>

#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

bool readPlanetLayerNames(const std::string& text, std::vector<std::string>& names) {
    // Cleared first, so a failed parse leaves no names from an earlier call.
    names.clear();
    TiXmlDocument document;
    if (!xmlParseText(&document, paddedForTinyXml(text))) return false;
    for (const TiXmlElement* layer = document.FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        const char* name = layer->Attribute("name");
        // A layer without a name still takes its slot, so positions match those readPlanetLayers
        // gives for the same text.
        names.push_back(name ? name : "");
    }
    return !names.empty();
}

bool readPlanetSave(const std::string& text, std::vector<std::pair<std::string, int32_t>>& shown) {
    shown.clear();
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    // The assignment inside the condition runs only after a successful parse; a document without a
    // root element fails too.
    if (!xmlParseText(&document, paddedForTinyXml(text)) || !(root = document.RootElement())) return false;
    const TiXmlElement* list = root->FirstChildElement("Elements");
    // A save with no Elements child yields an empty list yet still returns true.
    for (const TiXmlElement* entry = list ? list->FirstChildElement("Element") : nullptr; entry;
         entry = entry->NextSiblingElement("Element")) {
        const char* id = entry->Attribute("id");
        if (!id) continue;
        const TiXmlElement* showed = entry->FirstChildElement("showed");
        const char* value = showed ? showed->GetText() : nullptr;
        bool ok = false;
        // ok stays false when there is no text, so a missing and an unparsable showed both become
        // 0.
        const int32_t time = value ? parseInt(value, ok) : 0;
        shown.emplace_back(id, ok ? time : 0);
    }
    return true;
}

bool readPlanetLayers(const std::string& text, std::vector<PlanetLayer>& layers) {
    layers.clear();
    TiXmlDocument document;
    if (!xmlParseText(&document, paddedForTinyXml(text))) return false;
    for (const TiXmlElement* element = document.FirstChildElement("Layer"); element;
         element = element->NextSiblingElement("Layer")) {
        PlanetLayer layer;
        layer.name = xmlGetString(element, "name", "");
        layer.path = xmlGetString(element, "path", "");
        layer.x = xmlGetFloat(element, "x", 0.0f);
        layer.y = xmlGetFloat(element, "y", 0.0f);
        layer.width = xmlGetInt(element, "width", 0);
        layer.height = xmlGetInt(element, "height", 0);
        layer.prior = xmlGetInt(element, "prior", 0);
        layers.push_back(std::move(layer));
    }
    return !layers.empty();
}

float readPlanetScale(const std::string& text) {
    // An empty text skips the parser and gives the default scale.
    if (text.empty()) return 1.0f;
    TiXmlDocument document;
    if (!xmlParseText(&document, paddedForTinyXml(text))) return 1.0f;
    return xmlGetFloat(document.RootElement(), "scale", 1.0f);
}

std::string planetLayerPicture(const std::string& path) {
    // For example "layers/sea/ice" and "ice" both give "/planet/images/ice.png".
    const size_t slash = path.rfind('/');
    return "/planet/images" + (slash == std::string::npos ? "/" + path : path.substr(slash)) + ".png";
}

void readMissionRecord(const TiXmlElement& element, MissionRecord& record) {
    record.id = xmlGetString(&element, "id", "");
    record.complete = xmlGetInt(&element, "complete", 0) != 0;
    record.reactionNumber = xmlGetInt(&element, "reaction_number", 0);
    record.lastShowTime = xmlGetTextInt(element.FirstChildElement("LastShowTime"), 0);
    // Sign-extended from the 32 bits the file holds.
    record.endTime = static_cast<int64_t>(static_cast<int32_t>(xmlGetTextInt(element.FirstChildElement("EndTime"), 0)));
}

// For example an endTime of 3000000000 is written as -1294967296 and read back as that negative
// value; values above 2147483647 do not round-trip.
void writeMissionRecord(const MissionRecord& record, TiXmlElement& element) {
    element.SetAttribute("id", record.id);
    element.SetAttribute("complete", record.complete ? 1 : 0);
    element.SetAttribute("reaction_number", record.reactionNumber);
    xmlAddIntText(xmlAddElement(&element, "LastShowTime"), record.lastShowTime);
    // The low 32 bits, as a signed number.
    xmlAddIntText(xmlAddElement(&element, "EndTime"), static_cast<int32_t>(static_cast<uint32_t>(record.endTime)));
}

bool readMissionSave(const std::string& text, MissionSave& save) {
    // Reset first, so every early return leaves a zeroed save with no missions.
    save = MissionSave();
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (!xmlParseText(&document, paddedForTinyXml(text)) || !(root = document.RootElement())) return false;
    // The counters sit on the root's first Mission child, and the missions are that element's own
    // Mission children.
    const TiXmlElement* list = root->FirstChildElement("Mission");
    // A save without that element is a valid empty save.
    if (!list) return true;
    save.enabled = xmlGetInt(list, "enabled", 0) != 0;
    save.missionCreatedNumber = xmlGetInt(list, "missionCreatedNumber", 0);
    save.reactionCount = xmlGetInt(list, "reactionCount", 0);
    save.missionCount = xmlGetInt(list, "missionCount", 0);
    for (const TiXmlElement* entry = list->FirstChildElement("Mission"); entry;
         entry = entry->NextSiblingElement("Mission")) {
        MissionRecord record;
        readMissionRecord(*entry, record);
        if (!record.id.empty()) save.missions.push_back(std::move(record));
    }
    return true;
}

std::string writeMissionSave(const MissionSave& save) {
    TiXmlDocument document;
    TiXmlElement* list = xmlAddElement(xmlAddElement(&document, "Planet"), "Mission");
    list->SetAttribute("reactionCount", save.reactionCount);
    list->SetAttribute("missionCreatedNumber", save.missionCreatedNumber);
    list->SetAttribute("enabled", save.enabled ? 1 : 0);
    list->SetAttribute("missionCount", save.missionCount);
    // Each mission becomes a Mission child of the list element, where the reader looks for it.
    for (const MissionRecord& record : save.missions) writeMissionRecord(record, *xmlAddElement(list, "Mission"));
    return xmlPrintDocument(document);
}
