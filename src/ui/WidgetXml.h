#pragma once
// What the layout reader (Widget::loadFromXml and loadFromFile) shares: the
// process-wide cache of parsed layout documents, creating widgets by factory
// key, the anchor names, and finding a widget by a path of names. Main
// thread only.

#include <cstdint>
#include <string>
#include <vector>

class TiXmlDocument;
class Widget;

// The parsed document of a file given by its full path, read through the
// device and parsed on first use, then kept until clearXmlDocumentCache. A
// file that cannot be read or does not parse is kept as an empty document
// (no root element), so it is not read again either. Never null.
TiXmlDocument* getXmlDocument(const std::string& fullPath);
// Deletes every cached document; the application does it when its window
// loses focus. No element of a cached document may be held across it.
void clearXmlDocumentCache();

// A new widget of the class registered under the key, owned by the caller;
// null when the key is unknown or its object is not a widget.
Widget* createWidgetByName(const std::string& key);

// The anchor word of a name ("NW", "C", "Es", ...); 0x200 for any other.
uint32_t alignmentFromName(const std::string& name);

// The names of a "/"-separated path, each trimmed of blanks, empty ones
// dropped.
std::vector<std::string> splitPath(const std::string& path);
// Walks the names from the start widget: "root" goes to the topmost
// ancestor, ".." to the parent (a root stays), "*" makes the next name a
// search of the whole subtree, and any other name goes to the child of that
// name. Null for no names, no start, or a name that finds nothing.
Widget* resolveWidgetPath(const std::vector<std::string>& names, Widget* start);
