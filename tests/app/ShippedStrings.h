#pragma once
// What a text key of the shipped string tables reads in one language,
// without its soft-break marks, for tests that hold what the game says
// against what it does. Read straight from the language's tables, so it
// needs no device; empty when no table of the language has the key.

#include <tinyxml.h>

#include <filesystem>
#include <string>

#include "media/Localization.h"
#include "utils/XmlHelpers.h"

inline std::string shippedString(const std::string& language, const std::string& key) {
    const std::filesystem::path folder = std::filesystem::path(PK_DATA_DIR) / "localization" / language;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xml") continue;
        TiXmlDocument table;
        if (!table.LoadFile(entry.path().string()) || !table.RootElement()) continue;
        for (const TiXmlElement* text = table.RootElement()->FirstChildElement("String"); text;
             text = text->NextSiblingElement("String"))
            if (xmlGetString(text, "name", std::string()) == key)
                return stripBreakMarks(text->GetText() ? text->GetText() : "");
    }
    return std::string();
}
