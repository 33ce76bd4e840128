#pragma once
// The definition of one element of an episode, as its element list gives it,
// plus the copy count and discovered flag that the game keeps up. A plain
// record: the episode's ElementTable owns one per name and each Game copies
// them into its own state.

#include <cstdint>
#include <string>

#include "core/ISerializable.h"

class LogicElementInfo : public ISerializable {
public:
    LogicElementInfo() = default;
    ~LogicElementInfo() override = default;

    // Writes the attributes "name", "tags", "jsondata" and the children
    // "Consumable", "RequiredForWin", "Adult", "Quest", "AsLast" ("0"/"1") and
    // "Group" into the caller's element. count and discovered are the saving
    // record's business. Always true.
    bool save(TiXmlElement* element) override;
    // Reads what save writes; a missing flag child is 0 except
    // "RequiredForWin", which is 1. count and discovered stay as they are.
    // Always true (a null element changes nothing).
    bool load(const TiXmlElement* element) override;

    uint32_t count = 0;
    bool discovered = false;
    bool consumable = false;
    bool requiredForWin = true;
    bool adult = false;
    bool quest = false;
    std::string name;
    std::string group;
    std::string tags;
    std::string jsondata;
    bool asLast = false;
};
