#pragma once
// Answers one string of a property-list XML file by a dotted key path, such as
// "links.store" for the string under the key "store" of the dict under the key
// "links". Holds no state; the Device reads its link table with it.

#include <string>

class PlistReader {
public:
    virtual ~PlistReader();

    // Reads the shipped file at appServices()->resourcePath(fileName) through the
    // Device. Empty when the file cannot be read or parsed, or the path does
    // not end at a "string" element through "dict" elements.
    virtual std::string getValue(std::string fileName, std::string keyPath);
};
