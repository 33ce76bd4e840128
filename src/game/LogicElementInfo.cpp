/*
 * Converts one element definition to and from a save element: name, tags and JSON data go in as
 * attributes, the five flags become "0"/"1" text children through addFlag, and the group becomes a
 * text child. load reads the same layout back through readFlag, which uses the given value when a
 * flag child is missing.
 */
#include "game/LogicElementInfo.h"

#include <tinyxml.h>

#include "utils/XmlHelpers.h"

namespace {

void addFlag(TiXmlElement* parent, const char* name, bool value)
{
    xmlAddText(xmlAddElement(parent, name), value ? "1" : "0");
}

bool readFlag(const TiXmlElement* parent, const char* name, int missing)
{
    // Any nonzero integer counts as true, so "2" reads back as a set flag.
    return xmlGetTextInt(parent->FirstChildElement(name), missing) != 0;
}

} // namespace

bool LogicElementInfo::save(TiXmlElement* element)
{
    if (!element)
        return true;
    element->SetAttribute("name", name);
    element->SetAttribute("tags", tags);
    element->SetAttribute("jsondata", jsondata);
    addFlag(element, "Consumable", consumable);
    addFlag(element, "RequiredForWin", requiredForWin);
    addFlag(element, "Adult", adult);
    addFlag(element, "Quest", quest);
    addFlag(element, "AsLast", asLast);
    xmlAddText(xmlAddElement(element, "Group"), group);
    return true;
}

bool LogicElementInfo::load(const TiXmlElement* element)
{
    if (!element)
        return true;
    adult = readFlag(element, "Adult", 0);
    consumable = readFlag(element, "Consumable", 0);
    // The fallback of 1 matches the field's initializer, so an element saved without this child
    // still counts toward winning.
    requiredForWin = readFlag(element, "RequiredForWin", 1);
    quest = readFlag(element, "Quest", 0);
    asLast = readFlag(element, "AsLast", 0);
    group = xmlGetText(element->FirstChildElement("Group"), "");
    name = xmlGetString(element, "name", "");
    tags = xmlGetString(element, "tags", "");
    jsondata = xmlGetString(element, "jsondata", "");
    return true;
}
