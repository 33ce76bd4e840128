#pragma once
// Everything an episode file says about one package of the games list: its
// elements and reactions, the game type and screen, the scripted actions, the
// start and reset lists, the save name, version, element total and free
// properties. The games list owns one per package, loads it and then sets the
// package fields; afterwards it is read-only data for the package's Game.

#include <cstdint>
#include <set>
#include <string>

#include "game/ConditionList.h"
#include "game/ElementTable.h"
#include "game/ReactionInfo.h"
#include "core/StringStringProperty.h"

class TiXmlElement;

class LogicEpisode : public StringStringProperty {
public:
    // Start counts above this are taken as a broken file, not as an order for
    // billions of copies.
    static constexpr uint32_t kMaxStartCount = 9999;

    explicit LogicEpisode(const std::string& packageName);
    ~LogicEpisode() override;
    LogicEpisode(const LogicEpisode&) = delete;
    LogicEpisode& operator=(const LogicEpisode&) = delete;

    using StringStringProperty::load;
    // Reads the episode file and the element list and reaction file it names
    // (paths relative to the episode file; a leading "/" means the resource
    // root). A missing or broken file gets one log line and leaves the episode
    // without elements, reactions, actions or start and reset lists.
    virtual void load(const std::string& path);

    // Fills target with the names of the "Element" children of the episode
    // element's child listName. With a table (the start list), a "count" of 2
    // up to kMaxStartCount becomes the element's count there.
    void readElementList(const std::string& listName, const TiXmlElement* episode, std::set<std::string>& target,
                         ElementTable* table);

    // The three data readers. Each empties its table first; a file that cannot
    // be read or parsed, or lacks its top-level element, gets one log line
    // naming it and leaves the table empty (the answer is then false).
    static bool loadElements(const std::string& path, ElementTable& table);
    static bool loadReactionsXml(const std::string& path, ReactionTable& table);
    static bool loadReactionsCsv(const std::string& path, ReactionTable& table);

    // Set by load.
    std::string filePath;
    // Set by the games list.
    std::string inheritProgress;
    // From the episode file.
    ElementTable elements;
    bool reactionsAreCsv = false;
    ReactionTable reactions;
    ConditionList actions;
    std::set<std::string> startElements;
    std::set<std::string> resetElements;
    std::string saveName;
    std::string layout;
    std::string gameType;
    // Set by the games list.
    bool unlocked = false;
    bool resetWithNext = false;
    std::string name;
    bool canBeOpened = true;
    // From the episode file: the progress total when 1 or more, and the data
    // version a save is upgraded to.
    int32_t specTotal = 0;
    int32_t version = 0;
};
