#pragma once
// The string-to-string property table that saves itself as a "Properties"
// element of "Property" children (key attribute, value as text). Every widget
// carries one, and so do the game model's save records.

#include <cstdint>
#include <string>

#include "core/PropertyContainer.h"

class StringStringProperty : public PropertyContainer {
public:
    StringStringProperty() = default;
    ~StringStringProperty() override = default;

    // Appends one "Properties" element with a "Property" per entry, in key order.
    bool save(TiXmlElement* element) override;
    // Empties the table, then reads every "Property" with a non-empty key of
    // every "Properties" child; a later key overwrites. False when the element
    // is null or has no "Properties" child.
    bool load(const TiXmlElement* element) override;

    // The value, or the default when the key is missing.
    std::string getValue(const std::string& key, const std::string& defaultValue) const;
    // The value read as hexadecimal 0xAARRGGBB; opaque red when the key is
    // missing or its value is not wholly hexadecimal.
    uint32_t getColorValue(const std::string& key) const;
};
