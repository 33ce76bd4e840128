#pragma once
// Whole-file text for tests that inspect or plant save, state and data files
// on disk; binary mode so line ends are compared exactly as written. Both
// wait for the background writer first, as the program's own reads do.

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include "core/BackgroundWriter.h"

// "" when the file cannot be opened.
inline std::string readFileText(const std::string& path)
{
    flushSavedDocuments();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFileText(const std::string& path, const std::string& text)
{
    flushSavedDocuments();
    std::ofstream(path, std::ios::binary) << text;
}

// A well-formed document whose root holds a chain of "levels" nested
// elements: 50,000 levels (350 KB) crashed the recursive XML reader.
inline std::string deeplyNestedXml(const std::string& root, size_t levels)
{
    std::string text = "<" + root + ">";
    for (size_t i = 0; i < levels; ++i)
        text += "<n>";
    for (size_t i = 0; i < levels; ++i)
        text += "</n>";
    return text + "</" + root + ">";
}
