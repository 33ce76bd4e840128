#pragma once
// Finds an element of a shipped layout by its "name" attribute, wherever it
// stands in the file, for the checks that read layouts as XML.

#include <tinyxml.h>

#include <string>

// The first element below `parent` (depth first, in file order) whose "name"
// attribute is `name`, or null.
inline const TiXmlElement* namedDescendant(const TiXmlElement* parent, const std::string& name) {
    for (const TiXmlElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (const char* own = child->Attribute("name"); own && name == own) return child;
        if (const TiXmlElement* found = namedDescendant(child, name)) return found;
    }
    return nullptr;
}
