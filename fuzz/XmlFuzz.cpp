// Feeds arbitrary bytes to the XML helpers: the document parser, every typed
// reader on every attribute found, the command and property readers, and the
// duration formatter with the input as its format.

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzDevice.h"
#include "core/Command.h"
#include "core/DurationText.h"
#include "core/StringStringProperty.h"
#include "utils/XmlHelpers.h"

namespace {

void readEverything(const TiXmlElement* element, int depth)
{
    if (!element || depth > 64)
        return;
    const ofPoint origin(1, 2, 3);
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        const std::string name = attribute->NameTStr();
        xmlGetString(element, name, "d");
        xmlGetInt(element, name, 0);
        xmlGetHex(element, name);
        xmlGetFloat(element, name, 0.0f);
        xmlGetFloatOrRandom(element, name, 0.0f);
        xmlGetPoint(element, name, origin);
        xmlGetPointAttribute(element, name, origin);
    }
    xmlGetText(element, "d");
    xmlGetTextInt(element, 0);
    xmlGetTextFloat(element, 0.0f);

    std::vector<Command> commands;
    readCommand(element, commands);
    readCommands(element, "Click", commands);
    StringStringProperty properties;
    properties.load(element);
    TiXmlElement copy("Copy");
    properties.save(&copy);

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        readEverything(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    TiXmlDocument document;
    if (xmlParseText(&document, text)) {
        readEverything(document.RootElement(), 0);
        TiXmlPrinter printer;
        document.Accept(&printer);
    } else if (document.FirstChild() != nullptr) {
        std::abort();
    }

    // The input as a duration format; the seconds come from its first bytes.
    uint64_t seconds = 0;
    std::memcpy(&seconds, data, size < sizeof seconds ? size : sizeof seconds);
    const StringQuad keys(text, text, text, text);
    formatDuration(keys, seconds, static_cast<uint32_t>(seconds));
    return 0;
}
