#pragma once
// What the group screen says in the game's debug log (PK_LOG_LEVEL=verbose):
// the window-pixel frames of its pictures after each arrangement, and the
// shipped first episode's reactions to pick a drop from. Shared by the window
// test and the play benchmark.

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

namespace playlog {

// The frames, in window pixels, of the pictures the group screen logged (at
// debug level) after the log offset `from`: the last frame of each name.
struct Arranged {
    std::map<std::string, std::vector<int>> groups;
    std::map<std::string, std::vector<int>> elements;
};
inline Arranged arrangedSince(const std::string& log, size_t from) {
    Arranged arranged;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    std::string line;
    const std::string marker = "Groups arrangement: ";
    while (std::getline(lines, line)) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + marker.size()));
        std::string kind, name;
        std::vector<int> frame(4);
        if (!(fields >> kind >> name >> frame[0] >> frame[1] >> frame[2] >> frame[3])) continue;
        (kind == "group" ? arranged.groups : arranged.elements)[name] = frame;
    }
    return arranged;
}

// Waits until the group screen has logged an arrangement after `from` that
// the condition accepts.
inline bool waitForArrangement(GameProcess& game, size_t from, const std::function<bool(const Arranged&)>& accept,
                        Arranged& arranged) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        arranged = arrangedSince(game.log(), from);
        if (accept(arranged)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

inline std::string centre(const std::vector<int>& frame) {
    return std::to_string(frame[0] + frame[2] / 2) + " " + std::to_string(frame[1] + frame[3] / 2);
}

// The group of each element of the first main episode, from its element list.
inline std::map<std::string, std::string> elementGroups() {
    std::map<std::string, std::string> groups;
    std::ifstream list(std::string(PK_DATA_DIR) + "/data/games/main_game_1/elements.xml");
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
// are both shown and whose result lies in another group than its sources, so
// that the player's find adds a group.
inline bool shownPair(const Arranged& arranged, std::string& first, std::string& second) {
    const std::map<std::string, std::string> groups = elementGroups();
    std::ifstream table(std::string(PK_DATA_DIR) + "/data/games/main_game_1/reactions.csv");
    std::string row;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::string a, b, result;
        if (!std::getline(fields, a, ',') || !std::getline(fields, b, ',') || !std::getline(fields, result, ','))
            continue;
        const auto group = groups.find(result);
        if (a == b || !arranged.elements.count(a) || !arranged.elements.count(b) || group == groups.end() ||
            arranged.groups.count(group->second))
            continue;
        first = a;
        second = b;
        return true;
    }
    return false;
}

}  // namespace playlog
