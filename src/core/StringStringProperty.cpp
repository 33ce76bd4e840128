/*
 * Saves the inherited table as Property elements under one Properties element, each with a key
 * attribute and the value as text, and loads it back. getValue and getColorValue read without
 * adding keys, unlike get.
 */
#include "core/StringStringProperty.h"

#include <tinyxml.h>

#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {
const uint32_t kMissingColor = 0xFFFF0000u;
}

bool StringStringProperty::save(TiXmlElement* element)
{
    TiXmlElement* properties = xmlAddElement(element, "Properties");
    if (!properties)
        return true;
    for (const auto& entry : m_properties) {
        TiXmlElement* property = xmlAddElement(properties, "Property");
        property->SetAttribute("key", entry.first);
        xmlAddText(property, entry.second);
    }
    return true;
}

bool StringStringProperty::load(const TiXmlElement* element)
{
    // The table is emptied first, so a failed load leaves it empty.
    clear();
    if (!element || !element->FirstChildElement("Properties"))
        return false;
    // Every Properties element is read in order, and a key seen again overwrites the earlier value
    // through add.
    for (const TiXmlElement* properties = element->FirstChildElement("Properties"); properties;
         properties = properties->NextSiblingElement("Properties")) {
        for (const TiXmlElement* property = properties->FirstChildElement("Property"); property;
             property = property->NextSiblingElement("Property")) {
            std::string key = xmlGetString(property, "key", std::string());
            // A Property without a key attribute, or with an empty key, is skipped.
            if (!key.empty())
                add(key, xmlGetText(property, std::string()));
        }
    }
    return true;
}

std::string StringStringProperty::getValue(const std::string& key, const std::string& defaultValue) const
{
    auto it = m_properties.find(key);
    return it == m_properties.end() ? defaultValue : it->second;
}

uint32_t StringStringProperty::getColorValue(const std::string& key) const
{
    auto it = m_properties.find(key);
    if (it == m_properties.end())
        return kMissingColor;
    bool ok = false;
    // A value that does not parse as hex counts as missing.
    uint32_t value = parseHexUInt(it->second, ok);
    return ok ? value : kMissingColor;
}
