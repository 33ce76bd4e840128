#pragma once
// The pictures of the element groups: each group's tile on one of a few
// shared sheets, its background colour, and the largest tile size, which
// the group widgets take as their default size. Read once from the group
// picture description, an atlas description whose layers carry a "bgcolor":
//
//     <Background>
//         <Size width="128" height="128"/>
//         <Layer name="Basics" x="0" y="0" path="groups_a.png" bgcolor="ff8d8f94"/>
//     </Background>
//
// The application owns the one instance and fills it from a loading step on
// the main thread (it acquires textures). Each sheet is held in the image
// cache once for the manager's whole life and released when it goes; the
// records handed out point into the cache without references of their own.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utils/ofTypes.h"

class ImageManager;
class ScalingImage;

// A group's sheet and the rectangle of its tile on it, in design units; no
// image and an empty rectangle when there is nothing.
struct GroupImageRecord {
    ScalingImage* image = nullptr;
    ofRectangle rect;
};

class GroupImagesManager {
public:
    // What a group name has; the colour is 0xAARRGGBB.
    struct GroupEntry {
        ScalingImage* image = nullptr;
        ofRectangle rect;
        uint32_t color = kNoColor;
    };
    // The colour of a group the description gives none (opaque white).
    static constexpr uint32_t kNoColor = 0xFFFFFFFFu;

    GroupImagesManager() = default;
    // Releases every sheet held, once per sheet.
    virtual ~GroupImagesManager();
    GroupImagesManager(const GroupImagesManager&) = delete;
    GroupImagesManager& operator=(const GroupImagesManager&) = delete;

    // Reads the description (a resolved path, read through the device) and
    // acquires its sheets, named relative to "groups/" of the image folder,
    // from the cache. Tiles are divided by the content scale into design
    // units. A name listed more than once keeps its first entry (sheets in
    // byte order, names in byte order within a sheet). Marks the manager
    // loaded before reading, so a missing or broken description leaves it
    // empty and is not read again.
    void load(const std::string& descriptionPath, ImageManager* images);
    bool isLoaded() const { return m_loaded; }
    // The sheets load would acquire for the description, in its order; reads
    // the description but no picture, so a loader thread can decode them
    // ahead of the load on the main thread.
    static std::vector<std::string> picturePaths(const std::string& descriptionPath);

    // The sheet of a path in the image folder: null for an empty path or one
    // the cache has no picture for (then it is asked again next time);
    // otherwise acquired once and kept.
    ScalingImage* getImage(const std::string& path);
    // The group's sheet and tile; empty for an unknown name.
    GroupImageRecord getRecord(const std::string& name) const;
    // The group's colour; kNoColor for an unknown name or one without colour.
    uint32_t getColor(const std::string& name) const;

    const std::map<std::string, GroupEntry>& groups() const { return m_groups; }

    // The largest tile width (x) and height (y) in design units; every tile
    // of one description has the cell size, so this is that cell size.
    ofPoint largestSize;

private:
    std::map<std::string, GroupEntry> m_groups;
    // Sheet path to the picture the cache gave; one reference each.
    std::map<std::string, ScalingImage*> m_sheets;
    ImageManager* m_images = nullptr;
    bool m_loaded = false;
};

// The group description of the chosen image folder ("groups/groups.xml").
std::string groupImagesDescription(const ImageManager* images);
// The loading step of the group pictures: unless the manager is loaded
// already, reads "groups/groups.xml" of the chosen image folder into it.
void loadGroupImages(GroupImagesManager& groups, ImageManager* images);
