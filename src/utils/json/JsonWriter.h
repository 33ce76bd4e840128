#pragma once
// Turns a JSON tree back into text. Strings and names are escaped so that
// any text round-trips; the layout (blanks around ":", two-space indent per
// object level up to 64 levels, "%10lld" for 64-bit integers) is what stored
// files and server requests already look like.

#include <string>

#include "utils/json/JsonNode.h"

class JsonWriter {
public:
    // An empty newline text gives the one-line form. printNames applies to
    // the node itself; below it, members of objects are written with their
    // names ("" when they have none) and array elements without.
    static std::string write(const JsonNode* node, const std::string& newline,
                             const std::string& indent, bool printNames);
    // The text as a JSON string literal, quotes included, escaped as above.
    static std::string quoted(const std::string& text);
};
