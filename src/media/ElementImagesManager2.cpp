/*
 * Builds the element icon tables from the element image description. load reads the document once,
 * acquires each atlas through acquireSheet, keeps the sheet regions for acquirePicture, and
 * registers one record per display state. picturePaths walks the same document in the same order
 * without acquiring anything, so the two walks must stay in step when either changes. Every
 * successful acquisition is recorded in m_acquired and released by the destructor. The free
 * functions choose an element's display state and its caption.
 */
#include "media/ElementImagesManager2.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>

#include "core/Device.h"
#include "utils/ofLog.h"
#include "media/AtlasDescription.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// One display state: its id, its element name in "Layout", and its default picture (null in
// kLayoutOrder, where the picture comes from the description).
struct StateDefault {
    int32_t id;
    const char* name;
    const char* image;
};

// The order in which a "Layout" registers its states.
const StateDefault kLayoutOrder[] = {
    {kStateSolid, "Solid", nullptr},
    {kStateDublicate, "Dublicate", nullptr},
    {kStateSubstrate, "Substrate", nullptr},
    {kStateNoPair, "NoPair", nullptr},
    {kStateFinal, "Final", nullptr},
    {kStateGhost, "Ghost", nullptr},
    {kStateShadow, "Shadow", nullptr},
    {kStateSelectBorder, "SelectBorder", nullptr},
    {kStateTransparency, "Transparency", nullptr},
    {kStateOverflow, "Overflow", nullptr},
};

// What a description without "Layout" gets, in the order it registers them.
const StateDefault kDefaults[] = {
    {kStateSolid, "Solid", "elements/border_solid.png"},
    {kStateNoPair, "NoPair", "elements/border_dotted.png"},
    {kStateFinal, "Final", "elements/border_gray.png"},
    {kStateDublicate, "Dublicate", "elements/border_gray.png"},
    {kStateGhost, "Ghost", "elements/border_orange.png"},
    {kStateTransparency, "Transparency", ""},
    {kStateShadow, "Shadow", "elements/border_shadow.png"},
    {kStateOverflow, "Overflow", "elements/border_overflow.png"},
    {kStateSelectBorder, "SelectBorder", "elements/border_select.png"},
    {kStateSubstrate, "Substrate", "elements/substrate.png"},
};

// A colour attribute: its value when all of it is hexadecimal, else the fallback.
uint32_t readColor(const TiXmlElement* element, const char* name, uint32_t fallback) {
    // "ff2b3440" is read as one number; text such as "ff2b34zz" or an empty attribute gives the
    // fallback.
    const std::string text = xmlGetString(element, name, std::string());
    if (text.empty()) return fallback;
    bool whole = false;
    const uint32_t value = parseHexUInt(text, whole);
    return whole ? value : fallback;
}

// Reads the element image description (a path in the image folder) into
// the document; a missing or broken one leaves it empty, with a log line.
void readElementDescription(const std::string& descriptionPath, const ImageManager* images,
                            TiXmlDocument& document) {
    std::string text;
    Device* device = getDevice();
    // With an image manager the description path is mapped into its image folder; without one it
    // is read as given.
    const std::string file = images ? images->imagePath(descriptionPath, 0) : descriptionPath;
    if (!device || !device->readResource(file, text)) {
        logMessage(OF_ERROR, "ElementImagesManager2: cannot read %s", file.c_str());
    } else if (!xmlParseText(&document, paddedForTinyXml(text))) {
        logMessage(OF_ERROR, "ElementImagesManager2: %s does not parse", file.c_str());
        // A document that fails to parse is cleared, so callers find neither layers nor "Layout"
        // rather than a partial tree.
        document.Clear();
    }
}

// Pixels of a sheet in design units.
ofRectangle elementSheetDesignRect(const ofRectangle& pixels) {
    // With contentScale 2, a cell of pixels (128, 0, 64, 64) becomes (64, 0, 32, 32) in design
    // units.
    const float scale = ScreenScaler::instance().contentScale;
    return ofRectangle(pixels.x / scale, pixels.y / scale, pixels.width / scale, pixels.height / scale);
}

}  // namespace

std::vector<std::string> ElementImagesManager2::picturePaths(const std::string& descriptionPath,
                                                             const ImageManager* images) {
    TiXmlDocument document;
    readElementDescription(descriptionPath, images, document);
    std::vector<std::string> paths;
    auto add = [&paths](const std::string& path) {
        // Duplicates are dropped by a linear search, so each path appears once, at its first
        // position.
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    };
    AtlasLayerMap layers;
    readAtlasDescription(document, layers, nullptr);
    const AtlasRegionMap regions = readAtlasRegions(document);
    // A picture a region stands for is drawn from the region's sheet.
    auto addPicture = [&](const std::string& path) {
        auto region = regions.find(path);
        // As acquireSheet does, the region's sheet is resolved against the description path.
        add(region == regions.end() ? path : resolveRelativePath(descriptionPath, region->second.path));
    };
    // An atlas whose every name an earlier one took is never acquired.
    std::set<std::string> named;
    for (const auto& atlas : layers) {
        for (const auto& layer : atlas.second) {
            // Mirrors load's m_elements check: a name already taken by an earlier atlas adds
            // neither its atlas nor its addition.
            if (!named.insert(layer.first).second) continue;
            add(resolveRelativePath(descriptionPath, atlas.first));
            if (!layer.second.addition.empty())
                addPicture(resolveRelativePath(descriptionPath, layer.second.addition));
        }
    }
    const TiXmlElement* layout = document.FirstChildElement("Layout");
    if (!layout) {
        // The Transparency default has an empty path, which add drops.
        for (const StateDefault& state : kDefaults) addPicture(state.image);
        return paths;
    }
    // Only states present in "Layout" contribute, in kLayoutOrder order, matching load.
    for (const StateDefault& state : kLayoutOrder) {
        if (const TiXmlElement* child = layout->FirstChildElement(state.name))
            addPicture(xmlGetString(child, "image", std::string()));
    }
    return paths;
}

ElementImagesManager2::~ElementImagesManager2() {
    if (!m_images) return;
    // One release per entry of m_acquired, so a path acquired twice is released twice.
    for (const std::string& path : m_acquired) m_images->releaseImage(path);
}

ScalingImage* ElementImagesManager2::acquire(const std::string& path) {
    if (path.empty() || !m_images) return nullptr;
    ScalingImage* image = m_images->acquireImage(path);
    // Only successful acquisitions are recorded, so a failed path is never released.
    if (image) m_acquired.push_back(path);
    return image;
}

ScalingImage* ElementImagesManager2::acquireSheet(const std::string& path) {
    auto known = m_atlases.find(path);
    // The result is cached even when null, so a sheet that failed to load is not tried again for
    // later cells.
    if (known == m_atlases.end()) known = m_atlases.emplace(path, acquire(resolveRelativePath(m_description, path))).first;
    return known->second;
}

ElementImageRect ElementImagesManager2::acquirePicture(const std::string& path) {
    ElementImageRect picture;
    auto region = m_regions.find(path);
    if (region != m_regions.end()) {
        picture.image = acquireSheet(region->second.path);
        if (picture.image) {
            // In the same units as a picture of its own: the sheet's pixels times its scale.
            const ofRectangle& area = region->second.rect;
            // With sheet scale 1 and contentScale 2, k is 0.5: area (1853, 1, 96, 120) becomes
            // (926.5, 0.5, 48, 60).
            const float k = picture.image->scale / ScreenScaler::instance().contentScale;
            picture.rect = ofRectangle(area.x * k, area.y * k, area.width * k, area.height * k);
        }
        // A path named by a region never falls back to a file of its own, even when the sheet
        // failed.
        return picture;
    }
    picture.image = acquire(path);
    if (picture.image) picture.rect = ofRectangle(0.0f, 0.0f, picture.image->getWidth(), picture.image->getHeight());
    return picture;
}

void ElementImagesManager2::load(const std::string& descriptionPath, ImageManager* images) {
    // Marked loaded before any work, so a missing or broken description still counts as loaded and
    // a second call does nothing.
    if (m_loaded) return;
    m_loaded = true;
    m_images = images;
    m_description = descriptionPath;

    TiXmlDocument document;
    // On failure the document is empty: no element pictures, and the default states below.
    readElementDescription(descriptionPath, images, document);

    AtlasLayerMap layers;
    readAtlasDescription(document, layers, nullptr);
    m_regions = readAtlasRegions(document);
    for (const auto& atlas : layers) {
        for (const auto& layer : atlas.second) {
            // The first atlas in path order wins a name listed in several.
            if (m_elements.count(layer.first)) continue;
            ElementPicture picture;
            picture.image = acquireSheet(atlas.first);
            picture.rect = elementSheetDesignRect(layer.second.rect);
            if (!layer.second.addition.empty()) {
                const ElementImageRect addition =
                    acquirePicture(resolveRelativePath(descriptionPath, layer.second.addition));
                picture.additionImage = addition.image;
                picture.additionRect = addition.rect;
            }
            m_elements.emplace(layer.first, picture);
        }
    }

    const TiXmlElement* layout = document.FirstChildElement("Layout");
    if (!layout) {
        // Transparency's empty path acquires nothing, so its record has a colour but no image.
        for (const StateDefault& state : kDefaults) registerState(state.id, state.image, 0xFF000000u);
        return;
    }
    // The Layout colour is the fallback for each state without its own; opaque black when the
    // Layout has none either.
    const uint32_t color = readColor(layout, "color", 0xFF000000u);
    for (const StateDefault& state : kLayoutOrder) {
        const TiXmlElement* child = layout->FirstChildElement(state.name);
        if (!child) continue;
        registerState(state.id, xmlGetString(child, "image", std::string()), readColor(child, "color", color));
    }
}

void ElementImagesManager2::registerState(int32_t state, const std::string& path, uint32_t color) {
    // The first registration of a state is kept; later ones are ignored.
    if (m_states.count(state)) return;
    StateImage record;
    record.path = path;
    record.color = color;
    const ElementImageRect picture = acquirePicture(path);
    record.image = picture.image;
    if (record.image) {
        // Only states with an image widen largestStateImage, by their rectangle size (a region's
        // scaled size).
        largestStateImage.x = std::max(largestStateImage.x, picture.rect.width);
        largestStateImage.y = std::max(largestStateImage.y, picture.rect.height);
        record.rect = picture.rect;
    }
    // The record is stored even without an image, so colorFor still answers its colour.
    m_states.emplace(state, record);
}

ElementImageRect ElementImagesManager2::imageFor(const std::string& name) const {
    auto found = m_elements.find(name);
    if (found == m_elements.end()) return ElementImageRect();
    return {found->second.image, found->second.rect};
}

ElementImageRect ElementImagesManager2::findImage(const std::string& name) const {
    auto found = m_elements.find(name);
    if (found == m_elements.end()) return ElementImageRect();
    return {found->second.additionImage, found->second.additionRect};
}

ElementImageRect ElementImagesManager2::imageForState(int32_t state) const {
    auto found = m_states.find(state);
    if (found == m_states.end()) return ElementImageRect();
    return {found->second.image, found->second.rect};
}

uint32_t ElementImagesManager2::colorFor(int32_t state) const {
    auto found = m_states.find(state);
    return found == m_states.end() ? 0xFF000000u : found->second.color;
}

int32_t elementDisplayState(int64_t ghostTime, bool final, bool hasPair, bool finalMarkActive,
                            bool nonPairedMarkActive) {
    // A ghost time above 0 outranks both markings.
    if (ghostTime > 0) return kStateGhost;
    const int32_t state = nonPairedMarkActive && !hasPair ? kStateNoPair : kStateSolid;
    // Final outranks NoPair: with ghost time 0, final, no pair and both markings active, the
    // result is Final.
    return finalMarkActive && final ? kStateFinal : state;
}

std::string elementDisplayName(const std::string& name, int32_t state) {
    // Shadow, SelectBorder, Overflow and any unknown id give an empty caption.
    switch (state) {
        case kStateGhost:
            return Localization::textFor("LOCKED");
        case kStateSolid:
        case kStateNoPair:
        case kStateFinal:
        case kStateDublicate:
        case kStateTransparency:
        case kStateSubstrate:
            return Localization::textFor(name);
        default:
            return std::string();
    }
}
