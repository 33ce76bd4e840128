#pragma once
// The elements of one episode and the groups they name (a group exists only
// because elements name it). Filled by LogicEpisode::loadElements and owned by
// the episode; read-only afterwards.

#include <map>
#include <string>

#include "game/LogicElementInfo.h"

struct ElementGroupInfo {
    std::string name;
    // True when every element of the group is adult.
    bool adultOnly = false;
};

struct ElementTable {
    // Null when the table has no element of that name.
    const LogicElementInfo* find(const std::string& name) const
    {
        auto it = elements.find(name);
        return it == elements.end() ? nullptr : &it->second;
    }
    LogicElementInfo* find(const std::string& name)
    {
        auto it = elements.find(name);
        return it == elements.end() ? nullptr : &it->second;
    }

    void clear()
    {
        elements.clear();
        groups.clear();
        hasQuestElements = false;
    }

    std::map<std::string, LogicElementInfo> elements;
    std::map<std::string, ElementGroupInfo> groups;
    bool hasQuestElements = false;
};
