#include "online/cloud/CloudPayload.h"

#include "utils/NumberScan.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <unordered_map>

// The reader of downloaded entities stands apart from the requests and the
// packing: it is fed whatever a peer or the Steam cloud hands back.

namespace {

constexpr int32_t kAbsurdCount = -2;

// The leading decimal digits as strtoul reads them; -1 without text or for
// "-1" (the writer's mark of a count it was not given), and kAbsurdCount for
// text that starts with no digit (another sign, letters) or a number past
// 2147483647, which no game of ours wrote.
int32_t countText(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    if (!text) return -1;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    if (text[0] == '-' && text[1] == '1' && (text[2] == '\0' || text[2] == ' ' || text[2] == '\n')) return -1;
    if (*text < '0' || *text > '9') return kAbsurdCount;
    const char* end = nullptr;
    const uint32_t value = scanULong32(text, &end, 10);
    return value > static_cast<uint32_t>(INT32_MAX) ? kAbsurdCount : static_cast<int32_t>(value);
}

const TiXmlElement* firstChildElement(const TiXmlNode* node, const char* name) {
    return node ? node->FirstChildElement(name) : nullptr;
}

}  // namespace

std::string joinSaveProperties(const TiXmlElement* properties, const TiXmlElement* save) {
    std::string joined;
    const char* first = save ? save->GetText() : nullptr;
    if (first) joined = first;
    if (!properties) return joined;
    // The first element of each piece's name, found in one pass: looked for
    // from the front one by one, every piece would walk past all those
    // before it again.
    std::unordered_map<std::string, const TiXmlElement*> pieces;
    for (const TiXmlElement* child = properties->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name.size() > 6 && name.compare(0, 6, "d:save") == 0) pieces.emplace(name, child);
    }
    for (int slice = 1;; ++slice) {
        const auto piece = pieces.find("d:save" + std::to_string(slice));
        const char* text = piece == pieces.end() ? nullptr : piece->second->GetText();
        if (!text) break;
        joined += text;
    }
    return joined;
}

CloudEntity readCloudEntity(const std::string& text) {
    CloudEntity entity;
    TiXmlDocument document;
    xmlParseText(&document, text);
    const TiXmlElement* properties =
        firstChildElement(firstChildElement(document.RootElement(), "content"), "m:properties");
    if (!properties) return entity;
    const TiXmlElement* progress = properties->FirstChildElement("d:progress");
    if (!progress || !progress->GetText()) return entity;
    entity.progress.main = countText(progress);
    entity.progress.quests = countText(properties->FirstChildElement("d:quests"));
    entity.progress.puzzles = countText(properties->FirstChildElement("d:puzzles"));
    for (const int32_t count : {entity.progress.main, entity.progress.quests, entity.progress.puzzles}) {
        if (count == kAbsurdCount) {
            logMessage(OF_ERROR, "cloud: the copy's progress holds a count that is no count; it cannot be read");
            entity.progress = CloudProgress();
            entity.outcome = CloudEntityOutcome::Damaged;
            return entity;
        }
    }
    const TiXmlElement* save = properties->FirstChildElement("d:save");
    if (!save) {
        entity.outcome = CloudEntityOutcome::NoCopy;
        return entity;
    }
    entity.payload = joinSaveProperties(properties, save);
    if (entity.progress.main == 0 || entity.payload.empty()) {
        entity.payload.clear();
        return entity;
    }
    entity.outcome = CloudEntityOutcome::Copy;
    return entity;
}

