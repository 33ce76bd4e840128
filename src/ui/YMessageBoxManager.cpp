/*
 * Boxes live in two maps of pointer sets keyed by layout. obtain moves a box from the free set to
 * the in-use set, or makes a new one and links it to this manager; giveBack clears the box and
 * moves it back; clear and the destructor delete boxes. A box sits in at most one of the two maps.
 */
#include "ui/YMessageBoxManager.h"

#include "ui/YMessageBox.h"

YMessageBoxManager::~YMessageBoxManager() {
    // Taken out of the maps first: a box's leave during its deletion may
    // give it back.
    auto boxes = std::move(boxesInUse);
    auto free = std::move(freeBoxes);
    boxesInUse.clear();
    freeBoxes.clear();
    for (auto* table : {&boxes, &free})
        for (auto& entry : *table)
            for (YMessageBox* box : entry.second) {
                // The link is cut before deletion, so the box's teardown cannot reach this manager
                // while it is being destroyed.
                box->boxManager = nullptr;
                delete box;
            }
}

YMessageBox* YMessageBoxManager::obtain(const std::string& layoutKey) {
    YMessageBox* box = nullptr;
    auto free = freeBoxes.find(layoutKey);
    if (free != freeBoxes.end() && !free->second.empty()) {
        box = *free->second.begin();
        free->second.erase(free->second.begin());
        if (free->second.empty()) freeBoxes.erase(free);
    } else {
        box = new YMessageBox(layoutKey);
        box->boxManager = this;
    }
    boxesInUse[layoutKey].insert(box);
    return box;
}

void YMessageBoxManager::giveBack(YMessageBox* box) {
    if (!box) return;
    auto inUse = boxesInUse.find(box->layoutKey);
    // A box made elsewhere, or one already given back, is not in the in-use set, so it can never
    // be put into the free set twice.
    if (inUse == boxesInUse.end() || inUse->second.erase(box) == 0) return;
    if (inUse->second.empty()) boxesInUse.erase(inUse);
    box->clearFilling();
    freeBoxes[box->layoutKey].insert(box);
}

void YMessageBoxManager::clear() {
    auto free = std::move(freeBoxes);
    freeBoxes.clear();
    for (auto& entry : free)
        for (YMessageBox* box : entry.second) {
            // Boxes in use stay in boxesInUse; they reach the free set only through giveBack.
            box->boxManager = nullptr;
            delete box;
        }
}

size_t YMessageBoxManager::freeCount(const std::string& layoutKey) const {
    auto it = freeBoxes.find(layoutKey);
    return it == freeBoxes.end() ? 0 : it->second.size();
}

size_t YMessageBoxManager::inUseCount(const std::string& layoutKey) const {
    auto it = boxesInUse.find(layoutKey);
    return it == boxesInUse.end() ? 0 : it->second.size();
}
