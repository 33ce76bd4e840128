#pragma once
// Null-tolerant helpers over TinyXML that every reader and writer of layout,
// data and save files uses. A null element, node or document, or an empty
// name, gives the default (or false, or null) without a word.

#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/XmlReaderBounds.h"
#include "utils/ofTypes.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// Attribute readers: the default when the element is null, the name empty or
// the attribute missing.
std::string xmlGetString(const TiXmlElement* element, const std::string& name, const std::string& defaultValue);
int xmlGetInt(const TiXmlElement* element, const std::string& name, int defaultValue);
// Like xmlGetInt, but an attribute whose text does not begin with a number
// also gives the default (data files rely on that for flags such as "unlocked").
int32_t xmlGetLeadingInt(const TiXmlElement* element, const std::string& name, int32_t defaultValue);
// Hexadecimal ARGB words ("color", "from", "to"); all bits set when missing or
// not wholly hexadecimal.
uint32_t xmlGetHex(const TiXmlElement* element, const std::string& name);
float xmlGetFloat(const TiXmlElement* element, const std::string& name, float defaultValue);
// Like xmlGetFloat, but an attribute whose text does not begin with a number
// also gives the default.
float xmlGetLeadingFloat(const TiXmlElement* element, const std::string& name, float defaultValue);
// "a" gives a; "a, b" gives a value drawn from [a, b) by the kit's random source.
float xmlGetFloatOrRandom(const TiXmlElement* element, const std::string& name, float defaultValue);
// x from prefix + "_x", y from prefix + "_y"; z stays the default's.
ofPoint xmlGetPoint(const TiXmlElement* element, const std::string& prefix, const ofPoint& defaultPoint);
// "x, y" in one attribute; missing pieces keep the default's values.
ofPoint xmlGetPointAttribute(const TiXmlElement* element, const std::string& name, const ofPoint& defaultPoint);
// Layout flags: "1" or "true", "0" or "false"; any other text gives the default.
bool xmlGetFlag(const TiXmlElement* element, const std::string& name, bool defaultValue);

// Element text readers: the default for a null element or one without text.
std::string xmlGetText(const TiXmlElement* element, const std::string& defaultValue);
int xmlGetTextInt(const TiXmlElement* element, int defaultValue);
float xmlGetTextFloat(const TiXmlElement* element, float defaultValue);

// Writers. xmlAddElement answers the new last child, or null for a null parent
// or an empty name; the text writers answer the node and skip empty texts.
TiXmlElement* xmlAddElement(TiXmlNode* parent, const std::string& name);
TiXmlNode* xmlAddText(TiXmlNode* node, const std::string& text);
TiXmlNode* xmlAddIntText(TiXmlNode* node, int value);

// Documents. A text that does not parse leaves the document without children
// (TinyXML's error stays in it). xmlLoadFile reads a shipped file through the
// device (readResourceText) and logs one line naming a file that cannot be
// read or parsed.
// xmlLoadOptionalFile is for files a language or a folder may leave out: a
// missing or empty one gives false without a word, a broken one is still logged.
// The text with zero bytes after its end, so a truncated UTF-8 sequence at
// the end cannot make the XML reader run past the buffer. Parse its c_str().
std::string paddedForTinyXml(std::string text);
// The document as the program writes its files: tab-indented.
std::string xmlPrintDocument(const TiXmlDocument& document);
// Appends the node as xmlPrintDocument prints it inside a document, depth
// levels below the root's level, so that a file can be put together from
// nodes printed apart.
void xmlAppendPrinted(std::string& out, const TiXmlNode& node, int depth);
// Texts larger than kXmlMaxTextBytes, or that TinyXML would read beyond the
// program's bounds (elements nested deeper than kXmlMaxDepth, an element of
// more than kXmlMaxAttributes attributes, more than kXmlMaxNodes nodes,
// reading past a zero byte inside the text: see utils/XmlReaderBounds.h),
// are refused before the XML reader sees them (one log line, and the
// document holds an error), like any text that does not parse. The bounds
// lie far beyond any file the program writes or ships (its saves take some
// 14 bytes a node, so one at its 4 MiB limit would make some 300,000);
// within them, reading takes time in proportion to the text, and a few
// seconds at most.
inline constexpr size_t kXmlMaxDepth = 256;
inline constexpr size_t kXmlMaxAttributes = 256;
inline constexpr size_t kXmlMaxNodes = size_t{1} << 20;
inline constexpr size_t kXmlMaxTextBytes = size_t{32} << 20;
inline constexpr TinyXmlBounds kXmlBounds{kXmlMaxDepth, kXmlMaxAttributes, kXmlMaxNodes};
// Every XML text the program reads goes through here (or xmlLoadFile).
// utf8 reads the text as UTF-8 whatever it declares.
bool xmlParseText(TiXmlDocument* document, const std::string& text, bool utf8 = false);
// What TinyXML would read of the text as xmlParseText hands it over, within
// the given bounds (tinyXmlReading, utils/XmlReaderBounds.h).
TinyXmlReading xmlReading(const std::string& text, const TinyXmlBounds& bounds, bool utf8 = false);
bool xmlLoadFile(TiXmlDocument* document, const std::string& path);
bool xmlLoadOptionalFile(TiXmlDocument* document, const std::string& path);
