#pragma once
// What the group screens say in the game's debug log (PK_LOG_LEVEL=verbose):
// the window-pixel frames of their pictures after each arrangement (the
// portrait screen's, and each pane's of the landscape screen), and the
// shipped first episode's reactions to pick a drop from. Shared by the window
// test and the play benchmarks.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../utils/Waiting.h"

#include "GameProcess.h"

namespace playlog {

// The frames, in window pixels, of the pictures a screen logged (at debug
// level) after the log offset `from`: the last frame of each name.
struct Arranged {
    std::map<std::string, std::vector<int>> groups;
    std::map<std::string, std::vector<int>> elements;
};

// Lines "<marker><kind> <name> x y w h"; kind "group" or "element" (other
// kinds, such as ghosts, are left out).
inline Arranged arrangedAfterMarker(const std::string& log, size_t from, const std::string& marker) {
    Arranged arranged;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + marker.size()));
        std::string kind, name;
        std::vector<int> frame(4);
        if (!(fields >> kind >> name >> frame[0] >> frame[1] >> frame[2] >> frame[3])) continue;
        if (kind == "group") arranged.groups[name] = frame;
        if (kind == "element") arranged.elements[name] = frame;
    }
    return arranged;
}

// The portrait group screen.
inline Arranged arrangedSince(const std::string& log, size_t from) {
    return arrangedAfterMarker(log, from, "Groups arrangement: ");
}

// One pane ("left" or "right") of the landscape group screen.
inline Arranged paneArrangedSince(const std::string& log, size_t from, const std::string& side) {
    return arrangedAfterMarker(log, from, "Landscape arrangement: " + side + " ");
}

// Waits until the portrait group screen has logged an arrangement after
// `from` that the condition accepts.
inline bool waitForArrangement(GameProcess& game, size_t from, const std::function<bool(const Arranged&)>& accept,
                               Arranged& arranged) {
    const auto end = waiting::deadline(std::chrono::seconds(30));
    while (std::chrono::steady_clock::now() < end) {
        arranged = arrangedSince(game.log(), from);
        if (accept(arranged)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The same for the landscape screen's two panes, both read after `from`.
inline bool waitForPanes(GameProcess& game, size_t from,
                         const std::function<bool(const Arranged& left, const Arranged& right)>& accept,
                         Arranged& left, Arranged& right) {
    const auto end = waiting::deadline(std::chrono::seconds(30));
    while (std::chrono::steady_clock::now() < end) {
        const std::string log = game.log();
        left = paneArrangedSince(log, from, "left");
        right = paneArrangedSince(log, from, "right");
        if (accept(left, right)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The arrows the tutorials placed after the log offset, as logged at debug
// level: "Tutorial arrow: <id> <text> <x> <y>", the tip in window pixels.
struct Arrow {
    std::string id, text;
    int x = 0, y = 0;
};

inline std::vector<Arrow> arrowsSince(const std::string& log, size_t from) {
    std::vector<Arrow> arrows;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    std::string line;
    const std::string marker = "Tutorial arrow: ";
    while (std::getline(lines, line)) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + marker.size()));
        Arrow arrow;
        if (fields >> arrow.id >> arrow.text >> arrow.x >> arrow.y) arrows.push_back(arrow);
    }
    return arrows;
}

inline std::string centre(const std::vector<int>& frame) {
    return std::to_string(frame[0] + frame[2] / 2) + " " + std::to_string(frame[1] + frame[3] / 2);
}

// The group of each element of a shipped episode (the first main one unless
// named), from its element list.
inline std::map<std::string, std::string> elementGroups(const std::string& episode = "main_game_1") {
    std::map<std::string, std::string> groups;
    std::ifstream list(std::string(PK_DATA_DIR) + "/data/games/" + episode + "/elements.xml");
    std::string line;
    const std::string open = "<Element group=\"";
    while (std::getline(list, line)) {
        const size_t at = line.find(open);
        if (at == std::string::npos) continue;
        const size_t groupEnd = line.find('"', at + open.size());
        const size_t nameEnd = line.find('<', groupEnd);
        if (groupEnd == std::string::npos || nameEnd == std::string::npos) continue;
        groups[line.substr(groupEnd + 2, nameEnd - groupEnd - 2)] = line.substr(at + open.size(), groupEnd - at - open.size());
    }
    return groups;
}

// The first reaction of the first main episode whose two different sources
// are shown, the first where `from` shows it and the second where `onto`
// does, and whose result lies in a group neither shows, so that the player's
// find adds a group.
inline bool shownPair(const Arranged& from, const Arranged& onto, std::string& first, std::string& second,
                      std::string* resultGroup = nullptr, const std::set<std::string>* results = nullptr) {
    const std::map<std::string, std::string> groups = elementGroups();
    std::ifstream table(std::string(PK_DATA_DIR) + "/data/games/main_game_1/reactions.csv");
    std::string row;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::string a, b, result;
        if (!std::getline(fields, a, ',') || !std::getline(fields, b, ',') || !std::getline(fields, result, ','))
            continue;
        const auto group = groups.find(result);
        if (a == b || group == groups.end() || from.groups.count(group->second) || onto.groups.count(group->second))
            continue;
        if (results && !results->count(result)) continue;
        if (!from.elements.count(a) || !onto.elements.count(b)) std::swap(a, b);
        if (!from.elements.count(a) || !onto.elements.count(b)) continue;
        first = a;
        second = b;
        if (resultGroup) *resultGroup = group->second;
        return true;
    }
    return false;
}

// The names of the shipped planet file's layers: the elements that the
// planet shows once they are opened.
inline std::set<std::string> planetLayerNames() {
    std::ifstream file(std::string(PK_DATA_DIR) + "/resolution/1024x768/planet/planet.xml");
    std::set<std::string> names;
    std::string line;
    while (std::getline(file, line)) {
        const std::string open = "<Layer name=\"";
        const size_t at = line.find(open);
        if (at == std::string::npos) continue;
        const size_t end = line.find('"', at + open.size());
        if (end != std::string::npos) names.insert(line.substr(at + open.size(), end - at - open.size()));
    }
    return names;
}

// Every element of the first main episode but those the planet pictures:
// after a find it pictures, the result's continue leads to the planet
// instead of the group screen.
inline std::set<std::string> elementsOffThePlanet() {
    const std::set<std::string> pictured = planetLayerNames();
    std::set<std::string> elements;
    for (const auto& [element, group] : elementGroups())
        if (!pictured.count(element)) elements.insert(element);
    return elements;
}

// Where the group's picture lies in the shipped group sheets: the sheet's
// path and the picture's top-left corner in it; an empty path when the
// group is not listed.
struct GroupTile {
    std::string sheet;
    int x = 0;
    int y = 0;
};
inline GroupTile groupTile(const std::string& group) {
    const std::string folder = std::string(PK_DATA_DIR) + "/resolution/1024x768/groups/";
    std::ifstream list(folder + "groups.xml");
    std::string line;
    int cell = 0;
    GroupTile tile;
    auto attribute = [](const std::string& text, const std::string& name) {
        const std::string open = " " + name + "=\"";
        const size_t at = text.find(open);
        if (at == std::string::npos) return std::string();
        const size_t end = text.find('"', at + open.size());
        return end == std::string::npos ? std::string() : text.substr(at + open.size(), end - at - open.size());
    };
    while (std::getline(list, line)) {
        if (line.find("<Size ") != std::string::npos) cell = std::atoi(attribute(line, "width").c_str());
        if (line.find("<Layer ") == std::string::npos || attribute(line, "name") != group) continue;
        tile.sheet = folder + attribute(line, "path");
        tile.x = std::atoi(attribute(line, "x").c_str()) * cell;
        tile.y = std::atoi(attribute(line, "y").c_str()) * cell;
    }
    return tile;
}

}  // namespace playlog
