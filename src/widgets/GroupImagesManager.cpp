/*
 * Loads the group picture description and keeps, per group name, a sheet picture, a tile rectangle
 * and a colour, plus the largest tile size. load reads the description into an atlas layer map and
 * a colour map, acquires each sheet once through getImage, and fills the group map from the
 * layers. The sheets acquired sit in m_sheets until the destructor releases each one. picturePaths
 * goes through the same reading steps but stops at the sheet names, so it touches no picture.
 * loadGroupImages and isLoaded let the load run once per manager.
 */
#include "widgets/GroupImagesManager.h"

#include <tinyxml.h>

#include <algorithm>

#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "utils/ofLog.h"
#include "media/AtlasDescription.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "utils/XmlHelpers.h"

namespace {

// Sheet paths in the description are relative to this folder of the image set.
const std::string kSheetFolder = "groups/";

// Reads the description (a resolved path) into the document; a missing or
// broken one leaves it empty, with a log line.
void readGroupDescription(const std::string& descriptionPath, TiXmlDocument& document) {
    // Both failure cases end with an empty document, so the atlas reader that follows simply finds
    // no layers.
    std::string text;
    Device* device = getDevice();
    if (!device || !device->readResource(descriptionPath, text)) {
        logMessage(OF_ERROR, "GroupImagesManager: cannot read %s", descriptionPath.c_str());
    } else if (!xmlParseText(&document, paddedForTinyXml(text))) {
        logMessage(OF_ERROR, "GroupImagesManager: %s does not parse", descriptionPath.c_str());
        // Parsing can fail partway through, so the document is cleared to keep half-read content
        // from becoming groups.
        document.Clear();
    }
}

}  // namespace

std::vector<std::string> GroupImagesManager::picturePaths(const std::string& descriptionPath) {
    TiXmlDocument document;
    readGroupDescription(descriptionPath, document);
    AtlasLayerMap layers;
    // No colour map is passed, because only the sheet names are needed here.
    readAtlasDescription(document, layers, nullptr);
    std::vector<std::string> paths;
    // The layer map is keyed by sheet, so each sheet appears once and in key order, the same order
    // load goes through.
    for (const auto& sheet : layers) paths.push_back(kSheetFolder + sheet.first);
    return paths;
}

GroupImagesManager::~GroupImagesManager() {
    // With no cache, getImage never acquired anything, so there is nothing to release.
    if (!m_images) return;
    for (const auto& sheet : m_sheets) m_images->releaseImage(sheet.first);
}

ScalingImage* GroupImagesManager::getImage(const std::string& path) {
    if (path.empty() || !m_images) return nullptr;
    auto known = m_sheets.find(path);
    // An already-known path returns the kept picture without acquiring again, so each sheet holds
    // one reference.
    if (known != m_sheets.end()) return known->second;
    ScalingImage* image = m_images->acquireImage(path);
    // A null result is not stored, so the next call for that path asks the cache again.
    if (image) m_sheets.emplace(path, image);
    return image;
}

void GroupImagesManager::load(const std::string& descriptionPath, ImageManager* images) {
    m_loaded = true;
    // The first cache given is kept, and a later call never replaces it, so the sheets already
    // held are released to the cache they came from.
    if (!m_images) m_images = images;

    TiXmlDocument document;
    readGroupDescription(descriptionPath, document);

    AtlasLayerMap layers;
    AtlasColorMap colors;
    readAtlasDescription(document, layers, &colors);
    const float scale = ScreenScaler::instance().contentScale;
    for (const auto& sheet : layers) {
        ScalingImage* image = getImage(kSheetFolder + sheet.first);
        for (const auto& layer : sheet.second) {
            const ofRectangle& cell = layer.second.rect;
            GroupEntry entry;
            entry.image = image;
            // Source pixels become design units. For example, a cell at (256, 0) of size 256×256
            // with content scale 2 becomes (128, 0, 128, 128).
            entry.rect = ofRectangle(cell.x / scale, cell.y / scale, cell.width / scale, cell.height / scale);
            largestSize.x = std::max(largestSize.x, entry.rect.width);
            largestSize.y = std::max(largestSize.y, entry.rect.height);
            auto color = colors.find(layer.first);
            if (color != colors.end()) entry.color = color->second;
            // emplace does not overwrite, so a name met again on a later sheet keeps the rectangle
            // and colour from its first sheet.
            m_groups.emplace(layer.first, entry);  // the first entry of a name stays
        }
    }
}

GroupImageRecord GroupImagesManager::getRecord(const std::string& name) const {
    GroupImageRecord record;
    auto it = m_groups.find(name);
    // An unknown name gets the default record: a null image and an empty rectangle.
    if (it == m_groups.end()) return record;
    record.image = it->second.image;
    record.rect = it->second.rect;
    return record;
}

uint32_t GroupImagesManager::getColor(const std::string& name) const {
    auto it = m_groups.find(name);
    return it == m_groups.end() ? kNoColor : it->second.color;
}

std::string groupImagesDescription(const ImageManager* images) {
    // Without a cache there is no image folder to resolve, so the result is an empty path.
    return images ? images->imagePath(ConfigFile::groupImages, 0) : std::string();
}

void loadGroupImages(GroupImagesManager& groups, ImageManager* images) {
    if (groups.isLoaded()) return;
    groups.load(groupImagesDescription(images), images);
}
