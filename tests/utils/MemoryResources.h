#pragma once
// Shipped files held in memory for the tests of this floor: installs itself
// as the resource reader while it lives and removes the reader again.

#include <map>
#include <string>

#include "utils/ResourceReader.h"

class MemoryResources {
public:
    MemoryResources()
    {
        files().clear();
        setResourceReader(&read);
    }
    ~MemoryResources()
    {
        setResourceReader(nullptr);
        files().clear();
    }
    MemoryResources(const MemoryResources&) = delete;
    MemoryResources& operator=(const MemoryResources&) = delete;

    std::string& operator[](const std::string& path) { return files()[path]; }

private:
    // The reader is a plain function, so the files live where it can see them.
    static std::map<std::string, std::string>& files()
    {
        static std::map<std::string, std::string> table;
        return table;
    }
    static bool read(const std::string& path, std::string& text)
    {
        auto found = files().find(path);
        if (found == files().end())
            return false;
        text = found->second;
        return true;
    }
};
