#include "utils/XmlHelpers.h"
#include "utils/NumberScan.h"

#include <tinyxml.h>

#include <vector>

#include "utils/ResourceReader.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "utils/StringUtils.h"

namespace {

const std::string* findAttribute(const TiXmlElement* element, const std::string& name)
{
    if (!element || name.empty())
        return nullptr;
    return element->Attribute(name);
}

// The element's own text, or null when it has none.
const char* findText(const TiXmlElement* element)
{
    return element ? element->GetText() : nullptr;
}

// The zero bytes paddedForTinyXml appends: more than a UTF-8 sequence's
// longest step over the end.
constexpr size_t kPadding = 8;

// TinyXML turns line ends into line feeds only when it reads a file itself.
std::string normaliseLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string xmlGetString(const TiXmlElement* element, const std::string& name, const std::string& defaultValue)
{
    const std::string* value = findAttribute(element, name);
    return value ? *value : defaultValue;
}

int xmlGetInt(const TiXmlElement* element, const std::string& name, int defaultValue)
{
    const std::string* value = findAttribute(element, name);
    return value ? ofToInt(*value) : defaultValue;
}

bool xmlGetFlag(const TiXmlElement* element, const std::string& name, bool defaultValue)
{
    const std::string* value = findAttribute(element, name);
    if (!value)
        return defaultValue;
    if (*value == "1" || *value == "true")
        return true;
    if (*value == "0" || *value == "false")
        return false;
    return defaultValue;
}

int32_t xmlGetLeadingInt(const TiXmlElement* element, const std::string& name, int32_t defaultValue)
{
    const std::string* value = findAttribute(element, name);
    if (!value)
        return defaultValue;
    const char* start = value->c_str();
    const char* end = start;
    int32_t number = scanLong32(start, &end);
    return end == start ? defaultValue : number;
}

uint32_t xmlGetHex(const TiXmlElement* element, const std::string& name)
{
    const std::string* value = findAttribute(element, name);
    if (!value)
        return 0xFFFFFFFFu;
    bool ok = false;
    uint32_t word = parseHexUInt(*value, ok);
    return ok ? word : 0xFFFFFFFFu;
}

float xmlGetFloat(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    const std::string* value = findAttribute(element, name);
    return value ? ofToFloat(*value) : defaultValue;
}

float xmlGetLeadingFloat(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    const std::string* value = findAttribute(element, name);
    if (!value)
        return defaultValue;
    const char* start = value->c_str();
    const char* end = start;
    double number = scanDouble(start, &end);
    return end == start ? defaultValue : static_cast<float>(number);
}

float xmlGetFloatOrRandom(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    const std::string* value = findAttribute(element, name);
    if (!value)
        return defaultValue;
    std::vector<std::string> pieces;
    splitString(pieces, *value, " ,", true);
    if (pieces.empty())
        return defaultValue;
    if (pieces.size() == 1)
        return ofToFloat(pieces[0]);
    return ofRandom(ofToFloat(pieces[0]), ofToFloat(pieces[1]));
}

ofPoint xmlGetPoint(const TiXmlElement* element, const std::string& prefix, const ofPoint& defaultPoint)
{
    return ofPoint(xmlGetFloat(element, prefix + "_x", defaultPoint.x), xmlGetFloat(element, prefix + "_y", defaultPoint.y),
                   defaultPoint.z);
}

ofPoint xmlGetPointAttribute(const TiXmlElement* element, const std::string& name, const ofPoint& defaultPoint)
{
    const std::string* value = findAttribute(element, name);
    if (!value)
        return defaultPoint;
    std::vector<std::string> pieces;
    splitString(pieces, *value, " ,", true);
    ofPoint point = defaultPoint;
    if (pieces.size() > 0)
        point.x = ofToFloat(pieces[0]);
    if (pieces.size() > 1)
        point.y = ofToFloat(pieces[1]);
    return point;
}

std::string xmlGetText(const TiXmlElement* element, const std::string& defaultValue)
{
    const char* text = findText(element);
    return text ? std::string(text) : defaultValue;
}

int xmlGetTextInt(const TiXmlElement* element, int defaultValue)
{
    const char* text = findText(element);
    return text ? ofToInt(text) : defaultValue;
}

float xmlGetTextFloat(const TiXmlElement* element, float defaultValue)
{
    const char* text = findText(element);
    return text ? ofToFloat(text) : defaultValue;
}

TiXmlElement* xmlAddElement(TiXmlNode* parent, const std::string& name)
{
    if (!parent || name.empty())
        return nullptr;
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

TiXmlNode* xmlAddText(TiXmlNode* node, const std::string& text)
{
    if (node && !text.empty())
        node->LinkEndChild(new TiXmlText(text));
    return node;
}

TiXmlNode* xmlAddIntText(TiXmlNode* node, int value)
{
    return xmlAddText(node, std::to_string(value));
}

std::string xmlPrintDocument(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    return printer.Str();
}

void xmlAppendPrinted(std::string& out, const TiXmlNode& node, int depth)
{
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    node.Accept(&printer);
    // Every line the printer starts carries its indent, and the printer puts
    // no line break of its own inside a text: indenting each line is the same
    // as printing deeper down.
    const std::string& text = printer.Str();
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        out.append(static_cast<size_t>(depth), '\t');
        out.append(text, start, end - start);
        start = end;
    }
}

std::string paddedForTinyXml(std::string text)
{
    // TinyXML steps over a whole UTF-8 sequence by its lead byte, so a lead
    // byte in the last bytes of the text makes it read past the terminator.
    // A few more zero bytes keep every such step inside the buffer.
    text.append(kPadding, '\0');
    return text;
}

namespace {

// The bytes TinyXML is handed for a text: line ends as it reads them, and
// the zero bytes it may read past the end.
std::string readerText(const std::string& text)
{
    return paddedForTinyXml(normaliseLineEnds(text));
}

} // namespace

TinyXmlReading xmlReading(const std::string& text, const TinyXmlBounds& bounds, bool utf8)
{
    const std::string prepared = readerText(text);
    return tinyXmlReading(prepared.c_str(), prepared.size() - kPadding, utf8, bounds);
}

namespace {

// Why a text is not handed to the reader, for the log.
std::string refusal(const TinyXmlReading& reading)
{
    const std::string at = " (at byte " + std::to_string(reading.offset) + ")";
    switch (reading.verdict) {
    case TinyXmlReading::TooDeep:
        return "nests elements deeper than " + std::to_string(kXmlMaxDepth) + " levels" + at;
    case TinyXmlReading::TooManyAttributes:
        return "gives an element more than " + std::to_string(kXmlMaxAttributes) + " attributes" + at;
    case TinyXmlReading::TooManyNodes:
        return "makes more than " + std::to_string(kXmlMaxNodes) + " nodes" + at;
    case TinyXmlReading::PastTheEnd:
        return "holds a zero byte inside a character, past which the reader would read on" + at;
    case TinyXmlReading::Unfollowed:
        return "cannot be followed as the reader would read it" + at;
    case TinyXmlReading::Within:
        break;
    }
    return std::string();
}

} // namespace

bool xmlParseText(TiXmlDocument* document, const std::string& text, bool utf8)
{
    if (!document || text.empty())
        return false;
    document->Clear();
    document->ClearError();
    // TinyXML's reader recurses once per level, compares each attribute
    // with every earlier one of its element, and counts lines from the start
    // again at every node once it has stepped over a zero byte: a hostile
    // file (a save nested ten thousand levels, one element of 200,000
    // attributes) would exhaust the stack or hold every launch for minutes.
    // The check reads the very bytes the reader will, in time in proportion
    // to them.
    std::string why;
    std::string prepared;
    if (text.size() > kXmlMaxTextBytes) {
        why = "is larger than " + std::to_string(kXmlMaxTextBytes) + " bytes";
    } else {
        prepared = readerText(text);
        why = refusal(tinyXmlReading(prepared.c_str(), prepared.size() - kPadding, utf8,
                                     kXmlBounds));
    }
    if (!why.empty()) {
        logMessage(OF_ERROR, "xml: a text of %zu bytes %s; it is not read", text.size(), why.c_str());
        document->SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    document->Parse(prepared.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN);
    if (document->Error()) {
        // What TinyXML built before the error is not a document anyone should read.
        document->Clear();
        return false;
    }
    return true;
}

namespace {

bool parseLoadedFile(TiXmlDocument* document, const std::string& path, const std::string& text)
{
    if (!xmlParseText(document, text)) {
        document->Clear();
        logMessage(OF_ERROR, "xml: \"%s\" is not well-formed: %s (row %d, column %d)", path.c_str(),
                   text.empty() ? "empty file" : document->ErrorDesc(), document->ErrorRow(), document->ErrorCol());
        return false;
    }
    return true;
}

} // namespace

bool xmlLoadFile(TiXmlDocument* document, const std::string& path)
{
    if (!document || path.empty())
        return false;
    std::string text;
    if (!readResourceText(path, text)) {
        document->Clear();
        logMessage(OF_ERROR, "xml: cannot read \"%s\"", path.c_str());
        return false;
    }
    return parseLoadedFile(document, path, text);
}

bool xmlLoadOptionalFile(TiXmlDocument* document, const std::string& path)
{
    if (!document || path.empty())
        return false;
    std::string text;
    if (!readResourceText(path, text) || text.empty()) {
        document->Clear();
        return false;
    }
    return parseLoadedFile(document, path, text);
}
