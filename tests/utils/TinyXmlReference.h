#pragma once
// What TinyXML's reader really does with a text, measured on the documents
// it builds: the reference the reader's bounds check (utils/XmlReaderBounds.h)
// is held to. Every walk keeps its own position instead of recursing, so
// that any document can be measured.

#include <tinyxml.h>

#include <cstddef>
#include <cstring>
#include <string>

// Calls visit(node, level) for every node below the document, in file
// order; a root element is level 1.
template <typename Visit>
void walkTinyXml(const TiXmlNode& document, Visit visit)
{
    size_t depth = 0;
    const TiXmlNode* node = document.FirstChild();
    while (node) {
        visit(*node, depth + 1);
        if (node->FirstChild()) {
            ++depth;
            node = node->FirstChild();
            continue;
        }
        while (!node->NextSibling()) {
            node = node->Parent();
            if (!node || node == &document)
                return;
            --depth;
        }
        node = node->NextSibling();
    }
}

// The level of the deepest element the reader built (what it built before
// an error included).
inline size_t deepestElement(const TiXmlNode& document)
{
    size_t deepest = 0;
    walkTinyXml(document, [&deepest](const TiXmlNode& node, size_t level) {
        if (node.ToElement() && level > deepest)
            deepest = level;
    });
    return deepest;
}

// The most attributes the reader gave one element.
inline size_t mostAttributes(const TiXmlNode& document)
{
    size_t most = 0;
    walkTinyXml(document, [&most](const TiXmlNode& node, size_t) {
        if (const TiXmlElement* element = node.ToElement()) {
            size_t count = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++count;
            if (count > most)
                most = count;
        }
    });
    return most;
}

// The nodes the reader made and kept: elements, their attributes, texts and
// the rest.
inline size_t nodesMade(const TiXmlNode& document)
{
    size_t made = 0;
    walkTinyXml(document, [&made](const TiXmlNode& node, size_t) {
        ++made;
        if (const TiXmlElement* element = node.ToElement()) {
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++made;
        }
    });
    return made;
}

// The document the reader builds, printed, with its error: two readings
// that built the same give the same.
inline std::string parsedForm(const std::string& padded, bool utf8)
{
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return std::to_string(document.ErrorId()) + "\n" + printer.Str();
}

// Whether the reader reads any byte after the first zero byte of a text
// that holds one inside (a text with none ends at its padding, which it may
// step into harmlessly). padded is the text of the given length followed by
// zero bytes (paddedForTinyXml). The reader crosses that zero only by
// stepping over a UTF-8 sequence whose lead stands before it, so the first
// byte it reads past it lies one to three bytes after it. The text is read
// with everything after the zero set to zero, where the reader stops at the
// first such byte it reads, and again with markup there that it reads on
// through, whether it was in a text, a value in double or in single quotes:
// a quote and an end of tag, then an element. A reading that differs read
// past the zero. Small texts only: the reader recurses.
inline bool readsPastTheEnd(const std::string& padded, size_t length, bool utf8)
{
    const size_t end = std::strlen(padded.c_str());
    if (end >= length)
        return false;
    const std::string kept = padded.substr(0, end + 1);
    const std::string zeros(16, '\0');
    const std::string stopped = parsedForm(kept + zeros, utf8);
    for (const char* markup : {"<z/>", "\"/><z/>", "'/><z/>"}) {
        for (size_t skipped = 0; skipped < 3; ++skipped) {
            if (parsedForm(kept + std::string(skipped, 'x') + markup + zeros, utf8) != stopped)
                return true;
        }
    }
    return false;
}
