#pragma once
// The application's cache of message boxes by layout file: it owns every box
// it made, hands out a free one (the lowest address first) before making a
// new one, takes boxes back once they have left the screen, and deletes the
// free ones when the window loses focus. A box in use is never deleted under
// its caller. Main thread only; no lock of its own.

#include <map>
#include <set>
#include <string>

class YMessageBox;

class YMessageBoxManager {
public:
    YMessageBoxManager() = default;
    // Deletes every box, free or in use.
    ~YMessageBoxManager();
    YMessageBoxManager(const YMessageBoxManager&) = delete;
    YMessageBoxManager& operator=(const YMessageBoxManager&) = delete;

    // A box of the layout key (empty: the default layout), registered as in
    // use. A reused box comes as it was given back: unfilled.
    YMessageBox* obtain(const std::string& layoutKey);
    // A box in use goes back to the free boxes of its key, emptied of what
    // its last caller filled in; anything else is ignored.
    void giveBack(YMessageBox* box);
    // Deletes the free boxes.
    void clear();

    size_t freeCount(const std::string& layoutKey) const;
    size_t inUseCount(const std::string& layoutKey) const;

private:
    using BoxSet = std::set<YMessageBox*>;
    std::map<std::string, BoxSet> freeBoxes;
    std::map<std::string, BoxSet> boxesInUse;
};
