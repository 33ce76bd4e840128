/*
 * Picks the layout folder and the image folder from "<w>x<h>" folder names, then reads the
 * fallback and per-device shrink files of the chosen image folder. Both choosers parse names with
 * readFolderSize and rank the folders that pass in ordered maps, so the winner comes from begin,
 * rbegin or lower_bound. The readers work on plain text alone. registerFallbackSets and
 * applyShrinkList fetch their text through the device and hand what the readers return to the
 * ImageManager.
 */
#include "app/ResolutionChoice.h"

#include <tinyxml.h>

#include <cctype>
#include <cmath>
#include <map>

#include "core/Device.h"
#include "utils/ofLog.h"
#include "utils/NumberScan.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// Both files are looked up in set 0, the chosen image folder.
const char kFallbackFile[] = "fallback.xml";
const char kShrinkListFile[] = "shrink_images_devices.txt";

// The image folder's aspect may differ from the design's by less than this
// (in width and height ratios to the design size, single precision).
constexpr float kAspectTolerance = 0.002f;

// Reads a run of decimal digits into a 32-bit value; false when there is no
// digit or the value does not fit.
bool readDigits(const std::string& text, size_t& at, uint32_t& value) {
    const size_t start = at;
    // Digits accumulate in 64 bits so that overflow is caught before it wraps: "4294967296" fails
    // at its last digit.
    uint64_t read = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        read = read * 10 + static_cast<uint64_t>(text[at] - '0');
        if (read > UINT32_MAX) return false;
        ++at;
    }
    // With no digit the value is 0, so callers must check the return.
    value = static_cast<uint32_t>(read);
    return at > start;
}

// Splits a trimmed line at its last space or tab into two trimmed parts;
// false when it has neither.
bool splitAtLastBlank(const std::string& line, std::string& first, std::string& second) {
    const std::string trimmed = trim(line);
    // For example, "Pixel 7  small.txt" splits into "Pixel 7" and "small.txt", so spaces inside
    // the first part survive.
    const size_t blank = trimmed.find_last_of(" \t");
    if (blank == std::string::npos) return false;
    first = trim(trimmed.substr(0, blank));
    second = trimmed.substr(blank + 1);
    return true;
}

// Splits only at '\n', so any '\r' stays in its line. A trailing newline adds a final empty line,
// and empty text gives one empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

bool readFolderSize(const std::string& name, uint32_t& width, uint32_t& height) {
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    size_t at = 0;
    uint32_t w = 0;
    uint32_t h = 0;
    // The "x" must follow the width directly: "1024 x 768" is rejected.
    if (!readDigits(name, at, w) || at >= name.size() || name[at] != 'x') return false;
    ++at;
    if (!readDigits(name, at, h) || w == 0 || h == 0) return false;
    width = w;
    height = h;
    return true;
}

std::vector<std::string> listSubfolders(const std::string& folder) {
    std::vector<std::string> names;
    std::vector<FolderEntry> entries;
    Device* device = getDevice();
    // A folder that cannot be listed gives no names, which later makes the choosers log their
    // fatal line.
    if (!device || !device->listFiles(folder, entries)) return names;
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder) names.push_back(entry.name);
    }
    return names;
}

SizedFolder chooseAspectFolder(const std::vector<std::string>& names, uint32_t windowWidth, uint32_t windowHeight,
                               int32_t orientationRestriction) {
    // A height of 0 gives an aspect of 0, so no folder is ranked and the fatal line follows.
    const double screenAspect =
        windowHeight ? static_cast<double>(windowWidth) / static_cast<double>(windowHeight) : 0.0;
    // Distance from the window's aspect, then the ratio to it: the folders of
    // one distance sit narrowest first.
    std::map<double, std::map<double, SizedFolder>> byDistance;
    if (screenAspect > 0.0) {
        for (const std::string& name : names) {
            SizedFolder folder;
            if (!readFolderSize(name, folder.width, folder.height)) continue;
            folder.name = name;
            const double aspect = static_cast<double>(folder.width) / static_cast<double>(folder.height);
            if (orientationRestriction == 1 && aspect <= 1.0) continue;
            if (orientationRestriction == 2 && aspect > 1.0) continue;
            const double ratio = aspect / screenAspect;
            // For a 1920x1080 window (1.7778), folder 2048x1536 has ratio 0.75 and distance 0.25,
            // and folder 1136x640 has ratio 0.9984 and distance 0.0016, so 1136x640 wins.
            byDistance[std::fabs(ratio - 1.0)][ratio] = folder;
        }
    }
    if (byDistance.empty()) {
        logMessage(OF_FATAL_ERROR, "Cannot find proper aspect for current resolution; build fail");
        return SizedFolder();
    }
    const std::map<double, SizedFolder>& nearest = byDistance.begin()->second;
    // Equal distances come from ratios on either side of 1, such as 0.9 and 1.1. The inner map is
    // ordered by ratio, so a landscape window takes the last entry.
    return screenAspect < 1.0 ? nearest.begin()->second : nearest.rbegin()->second;
}

SizedFolder chooseResolutionFolder(const std::vector<std::string>& names, uint32_t designWidth,
                                   uint32_t designHeight, uint32_t windowWidth, uint32_t windowHeight) {
    std::map<uint64_t, SizedFolder> byArea;  // the first listed of an area stays
    if (designWidth && designHeight) {
        for (const std::string& name : names) {
            SizedFolder folder;
            if (!readFolderSize(name, folder.width, folder.height)) continue;
            folder.name = name;
            // For design 1024x768, folder 2048x1536 gives 2 - 2 = 0 and is kept, while 2048x1152
            // gives 2 - 1.5 = 0.5 and is dropped.
            const float offset = static_cast<float>(folder.width) / static_cast<float>(designWidth) -
                                 static_cast<float>(folder.height) / static_cast<float>(designHeight);
            if (!(std::fabs(offset) < kAspectTolerance)) continue;
            byArea.emplace(uint64_t{folder.width} * folder.height, folder);
        }
    }
    if (byArea.empty()) {
        logMessage(OF_FATAL_ERROR, "Cannot find proper images for current resolution; build fail");
        return SizedFolder();
    }
    // The smallest area not below the window's wins. A 1920x1080 window (2,073,600) takes
    // 2048x1536 (3,145,728) over 1024x768 (786,432), and a window larger than every folder takes
    // the largest.
    const auto covering = byArea.lower_bound(uint64_t{windowWidth} * windowHeight);
    return covering != byArea.end() ? covering->second : byArea.rbegin()->second;
}

std::vector<ResolutionSet> readFallbackSets(const std::string& text) {
    std::vector<ResolutionSet> sets;
    TiXmlDocument document;
    // Empty or unparsable text gives no sets.
    if (text.empty() || !xmlParseText(&document, paddedForTinyXml(text))) return sets;
    const TiXmlElement* fallback = document.FirstChildElement("Fallback");
    if (!fallback) return sets;
    for (const TiXmlElement* entry = fallback->FirstChildElement("Resolution"); entry;
         entry = entry->NextSiblingElement("Resolution")) {
        ResolutionSet set;
        // A Resolution without "value" gets an empty folder name.
        set.folder = xmlGetString(entry, "value", std::string());
        const float scale = xmlGetFloat(entry, "upscale", 1.0f);
        // A scale of 0 would draw the set's pictures at no size at all.
        set.scale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
        sets.push_back(set);
    }
    return sets;
}

std::string findShrinkFile(const std::string& deviceList, const std::string& deviceDesc) {
    // Descriptions are compared exactly after trimming, and the first matching line wins.
    for (const std::string& line : lines(deviceList)) {
        std::string device;
        std::string file;
        if (splitAtLastBlank(line, device, file) && device == deviceDesc) return file;
    }
    return std::string();
}

std::vector<std::pair<std::string, float>> readShrinkScales(const std::string& text) {
    std::vector<std::pair<std::string, float>> scales;
    for (const std::string& line : lines(text)) {
        std::string picture;
        std::string number;
        if (!splitAtLastBlank(line, picture, number)) continue;
        const char* end = nullptr;
        const double factor = scanDouble(number.c_str(), &end);
        // A line is skipped when the scan stops at the factor's first character.
        if (end == number.c_str()) continue;
        scales.emplace_back(picture, static_cast<float>(factor));
    }
    return scales;
}

std::vector<ResolutionSet> registerFallbackSets(ImageManager& images) {
    std::string text;
    Device* device = getDevice();
    if (!device || !device->readResource(images.imagePath(kFallbackFile, 0), text)) return {};
    const std::vector<ResolutionSet> sets = readFallbackSets(text);
    // Set i of the file becomes set i + 1, because set 0 is the chosen folder itself.
    for (size_t i = 0; i < sets.size(); ++i) images.setResolutionSet(static_cast<int>(i) + 1, sets[i]);
    return sets;
}

std::vector<std::pair<std::string, float>> applyShrinkList(ImageManager& images, const std::string& deviceDesc) {
    std::string text;
    Device* device = getDevice();
    if (!device || !device->readResource(images.imagePath(kShrinkListFile, 0), text)) return {};
    const std::string file = findShrinkFile(text, deviceDesc);
    // The named file is read into the same text buffer, after the device list has been used.
    if (file.empty() || !device->readResource(images.imagePath(file, 0), text)) return {};
    const std::vector<std::pair<std::string, float>> scales = readShrinkScales(text);
    for (const auto& scale : scales) images.setScaleOverride(scale.first, scale.second);
    return scales;
}
