/*
 * Answers a dotted key path against a property-list document read through the Device. getValue
 * fetches and parses the text, then plistLookup walks from the root's first child element,
 * stepping from dict to dict with plistValueForKey until the last component of the path, which
 * must name a string. Every failure gives an empty string.
 */
#include "core/PlistReader.h"
#include "utils/XmlHelpers.h"

#include "core/AppServices.h"
#include "core/Device.h"
#include "utils/ofLog.h"

#include <tinyxml.h>

#include <vector>

namespace {

// Every "." splits, so "a..b" has an empty middle component.
std::vector<std::string> splitKeyPath(const std::string& keyPath) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = keyPath.find('.', start);
        // Takes the text up to the next dot, or the rest when none is left: "links.store" gives
        // "links" then "store", "" gives one empty component, and "a." ends with an empty one.
        parts.push_back(keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// The element after the first <key> child whose text is `key`.
const TiXmlElement* plistValueForKey(const TiXmlElement* dict, const std::string& key) {
    for (const TiXmlElement* child = dict->FirstChildElement("key"); child;
         child = child->NextSiblingElement("key")) {
        const char* text = child->GetText();
        // A key element without text matches only the empty component; the element after the key
        // is returned whatever its kind, and the caller checks that.
        if (key == (text ? text : "")) return child->NextSiblingElement();
    }
    return nullptr;
}

std::string plistLookup(const TiXmlElement* top, const std::string& keyPath) {
    std::vector<std::string> parts = splitKeyPath(keyPath);
    const TiXmlElement* current = top;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!current) return std::string();
        const TiXmlElement* value = plistValueForKey(current, parts[i]);
        if (!value) return std::string();
        // Only the last component may name a string; each one before it must name a dict, which
        // becomes the element searched next.
        if (i + 1 == parts.size()) {
            if (value->ValueStr() != "string") return std::string();
            const char* text = value->GetText();
            return text ? text : std::string();
        }
        if (value->ValueStr() != "dict") return std::string();
        current = value;
    }
    return std::string();
}

} // namespace

PlistReader::~PlistReader() = default;

std::string PlistReader::getValue(std::string fileName, std::string keyPath) {
    Device* device = getDevice();
    AppServices* services = appServices();
    if (!device || !services) {
        logMessage(OF_ERROR, "PlistReader: no device or application to read %s", fileName.c_str());
        return std::string();
    }
    std::string path = services->resourcePath(fileName);
    std::string text;
    if (!device->readResource(path, text)) {
        logMessage(OF_WARNING, "PlistReader: cannot read %s", path.c_str());
        return std::string();
    }
    TiXmlDocument document;
    const bool parsed = xmlParseText(&document, text, true);
    // A failed parse and a document without a root element are reported alike, with the parser's
    // error text.
    const TiXmlElement* root = parsed ? document.RootElement() : nullptr;
    if (!root) {
        logMessage(OF_WARNING, "PlistReader: %s is not a plist: %s", path.c_str(), document.ErrorDesc());
        return std::string();
    }
    return plistLookup(root->FirstChildElement(), keyPath);
}
