#pragma once
// A texture atlas in the text format that skeleton exports come with: blocks
// of pages, each a picture file name, its "size" and other header lines,
// followed by its regions ("rotate", "xy", "size", "orig", "offset", "index",
// or the newer "bounds" and "offsets"). Page pictures are named relative to
// the atlas's folder. Reading an atlas calls the texture hook once per page
// and the atlas calls the disposal hook for each when it goes. Owned by its
// user; attachments of skeleton data read through it point into it, so it
// must outlive them.

#include <memory>
#include <string>
#include <vector>

struct AtlasPage {
    std::string name;  // as written in the atlas
    // From the "size" line, or what the texture hook set.
    int width = 0;
    int height = 0;
    // The program's texture for the page; set by the creation hook and freed
    // by the disposal hook, never touched by the runtime.
    void* rendererObject = nullptr;
};

struct AtlasRegion {
    std::string name;
    const AtlasPage* page = nullptr;
    // The packed rectangle in page pixels from the top-left corner; width and
    // height are the picture's own (unturned) size.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The picture before its blank border was cut, and where the packed part
    // sat inside it, measured from its bottom-left corner.
    int originalWidth = 0;
    int originalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int index = -1;
    // Packed turned 90 degrees counter-clockwise.
    bool rotate = false;
    // The packed rectangle in page texture coordinates (0..1 from top-left).
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

class SkeletonAtlas {
public:
    // Null, with one log line naming the file, for a file that cannot be read
    // or does not parse; no hook is called then.
    static std::unique_ptr<SkeletonAtlas> createFromFile(const std::string& path);
    // folder is what page names are joined to ("" for none); name is for log lines.
    static std::unique_ptr<SkeletonAtlas> createFromText(const std::string& text,
                                                         const std::string& folder,
                                                         const std::string& name);
    ~SkeletonAtlas();
    SkeletonAtlas(const SkeletonAtlas&) = delete;
    SkeletonAtlas& operator=(const SkeletonAtlas&) = delete;

    // The first region of that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;

    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return m_pages; }
    const std::vector<AtlasRegion>& getRegions() const { return m_regions; }

private:
    SkeletonAtlas() = default;

    std::vector<std::unique_ptr<AtlasPage>> m_pages;
    std::vector<AtlasRegion> m_regions;
};
