/*
 * Parses the text atlas format line by line into pages and regions, then gives each page to the
 * texture hook and turns each region's pixel rectangle into texture coordinates. A line without a
 * colon names a page when it opens the file or follows a blank line, and names a region otherwise.
 * Colon lines set values on the open region, or on the newest page when no region is open. Each
 * region is checked when the next name line or the end is reached. The first error stops the read
 * with one log line and no hook call.
 */
#include "skeleton/SkeletonAtlas.h"

#include <algorithm>

#include "skeleton/SkeletonHooks.h"
#include "utils/StringUtils.h"

namespace {

// The comma-separated integers of one value; false unless there are exactly
// count of them, each wholly a number.
bool readInts(const std::string& value, int count, int* out) {
    std::vector<std::string> pieces;
    splitString(pieces, value, ",", false);
    // For example, "3,4" with count 2 gives 3 and 4, while "3,4,5" or "3" fails.
    if (int(pieces.size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = parseInt(pieces[i], ok);
        // The empty check also refuses an empty piece such as the second one in "3,".
        if (!ok || pieces[i].empty()) return false;
    }
    return true;
}

// Tracks which required lines a region has had: position and size are required, and the original
// size falls back to the size.
struct RegionLines {
    bool hasPosition = false;
    bool hasSize = false;
    bool hasOriginal = false;
};

// Reads one "key: value" line of a region; unknown keys ("split", "pad") are
// drawing hints this runtime has no use for. Answers an error text or "".
std::string readRegionLine(AtlasRegion& region, RegionLines& seen, const std::string& key,
                           const std::string& value) {
    int n[4];
    if (key == "rotate") {
        // Both the boolean and the degree spellings are accepted; any other angle fails the whole
        // read.
        if (value == "true" || value == "90") region.rotate = true;
        else if (value == "false" || value == "0") region.rotate = false;
        else return "unsupported rotate \"" + value + "\"";
    } else if (key == "xy") {
        if (!readInts(value, 2, n)) return "bad xy";
        region.x = n[0];
        region.y = n[1];
        seen.hasPosition = true;
    } else if (key == "size") {
        // A negative width or height fails, while positions and offsets may be negative.
        if (!readInts(value, 2, n) || n[0] < 0 || n[1] < 0) return "bad size";
        region.width = n[0];
        region.height = n[1];
        seen.hasSize = true;
    } else if (key == "bounds") {
        if (!readInts(value, 4, n) || n[2] < 0 || n[3] < 0) return "bad bounds";
        region.x = n[0];
        region.y = n[1];
        region.width = n[2];
        region.height = n[3];
        // bounds sets position and size in one line, so it meets both requirements.
        seen.hasPosition = seen.hasSize = true;
    } else if (key == "orig") {
        if (!readInts(value, 2, n) || n[0] < 0 || n[1] < 0) return "bad orig";
        region.originalWidth = n[0];
        region.originalHeight = n[1];
        seen.hasOriginal = true;
    } else if (key == "offset") {
        if (!readInts(value, 2, n)) return "bad offset";
        region.offsetX = n[0];
        region.offsetY = n[1];
    } else if (key == "offsets") {
        // offsets also supplies the original size, so the size fallback is not used.
        if (!readInts(value, 4, n) || n[2] < 0 || n[3] < 0) return "bad offsets";
        region.offsetX = n[0];
        region.offsetY = n[1];
        region.originalWidth = n[2];
        region.originalHeight = n[3];
        seen.hasOriginal = true;
    } else if (key == "index") {
        if (!readInts(value, 1, n)) return "bad index";
        region.index = n[0];
    }
    return "";
}

std::string finishRegion(AtlasRegion& region, const RegionLines& seen) {
    // This runs when the next name line or the end is reached, so a logged line number is that
    // line's, not the region's.
    if (!seen.hasPosition || !seen.hasSize) return "region \"" + region.name + "\" has no position or size";
    if (!seen.hasOriginal) {
        // Without orig or offsets the picture was not trimmed, so its original size equals its
        // packed size.
        region.originalWidth = region.width;
        region.originalHeight = region.height;
    }
    return "";
}

}  // namespace

std::unique_ptr<SkeletonAtlas> SkeletonAtlas::createFromFile(const std::string& path) {
    std::string text;
    if (!skeletonReadFile(path, text)) {
        skeletonLog("skeleton atlas \"" + path + "\": cannot read the file");
        return nullptr;
    }
    size_t slash = path.rfind('/');
    // Page pictures are looked up beside the atlas: "art/hero.atlas" gives folder "art", and a
    // bare "hero.atlas" gives none.
    return createFromText(text, slash == std::string::npos ? "" : path.substr(0, slash), path);
}

std::unique_ptr<SkeletonAtlas> SkeletonAtlas::createFromText(const std::string& text,
                                                             const std::string& folder,
                                                             const std::string& name) {
    std::unique_ptr<SkeletonAtlas> atlas(new SkeletonAtlas());
    // Regions point at pages, which are held by pointer, so the page list may
    // grow; the region list is filled here once and never again.
    AtlasRegion* region = nullptr;
    RegionLines seen;
    // True at the start so the first name line opens a page.
    bool pageExpected = true;
    std::string error;
    int lineNumber = 0;
    size_t start = 0;
    // The <= reads text after the last newline as a final line; a trailing newline yields one
    // empty line that only sets pageExpected.
    while (error.empty() && start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) {
            // A blank line closes a page: the next name line opens another.
            pageExpected = true;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // A new name line ends the open region, so that region is checked before anything else
            // changes.
            if (region) error = finishRegion(*region, seen);
            if (!error.empty()) break;
            if (pageExpected || atlas->m_pages.empty()) {
                atlas->m_pages.push_back(std::make_unique<AtlasPage>());
                atlas->m_pages.back()->name = line;
                region = nullptr;
            } else {
                // emplace_back may move earlier regions, but only the newest one is pointed at,
                // and its address is taken afresh.
                atlas->m_regions.emplace_back();
                region = &atlas->m_regions.back();
                region->name = line;
                region->page = atlas->m_pages.back().get();
                // Required-line tracking starts over for each region.
                seen = RegionLines();
            }
            pageExpected = false;
            continue;
        }
        // Key lines before any name line have nothing to belong to.
        if (atlas->m_pages.empty()) {
            error = "a value before the first page name";
            break;
        }
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        if (region) {
            error = readRegionLine(*region, seen, key, value);
        } else if (key == "size") {
            AtlasPage& page = *atlas->m_pages.back();
            int n[2];
            if (!readInts(value, 2, n) || n[0] < 0 || n[1] < 0) error = "bad page size";
            else {
                page.width = n[0];
                page.height = n[1];
            }
        }
    }
    // The last region has no name line after it, so it is checked here.
    if (error.empty() && region) error = finishRegion(*region, seen);
    if (error.empty() && atlas->m_pages.empty()) error = "no pages";
    if (!error.empty()) {
        skeletonLog("skeleton atlas \"" + name + "\": line " + std::to_string(lineNumber) + ": " + error);
        // The pages read so far were never handed to the texture hook, so the
        // disposal hook must not see them when the atlas goes.
        atlas->m_pages.clear();
        return nullptr;
    }

    const SkeletonHooks& hooks = getSkeletonHooks();
    for (auto& page : atlas->m_pages) {
        // The hook runs only after the whole parse succeeded, and it may set the page size that
        // the coordinates below use.
        if (hooks.createTexture) hooks.createTexture(*page, folder.empty() ? page->name : joinPath(folder, page->name));
        // A missing page size is only a warning: coordinates fall back to pixels instead of
        // failing the read.
        if (page->width <= 0 || page->height <= 0)
            skeletonLog("skeleton atlas \"" + name + "\": page \"" + page->name +
                        "\" has no size; its texture coordinates are in pixels");
    }
    for (AtlasRegion& r : atlas->m_regions) {
        // A page without a size would divide by zero; pixels are the one safe answer.
        float pageWidth = float(std::max(r.page->width, 1));
        float pageHeight = float(std::max(r.page->height, 1));
        // A rotated region covers height by width on the page. For example, on a 256 by 128 page,
        // x=10, y=20, width 30, height 40 rotated gives u=10/256, v=20/128, u2=50/256 and
        // v2=50/128.
        float packedWidth = float(r.rotate ? r.height : r.width);
        float packedHeight = float(r.rotate ? r.width : r.height);
        r.u = float(r.x) / pageWidth;
        r.v = float(r.y) / pageHeight;
        r.u2 = (float(r.x) + packedWidth) / pageWidth;
        r.v2 = (float(r.y) + packedHeight) / pageHeight;
    }
    return atlas;
}

SkeletonAtlas::~SkeletonAtlas() {
    const SkeletonHooks& hooks = getSkeletonHooks();
    if (!hooks.disposeTexture) return;
    // Every page of an atlas that was read is passed here, whatever createTexture did with it.
    for (auto& page : m_pages) hooks.disposeTexture(*page);
}

const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
    // Linear scan in file order, so with duplicate names the first one wins.
    for (const AtlasRegion& region : m_regions)
        if (region.name == name) return &region;
    return nullptr;
}
