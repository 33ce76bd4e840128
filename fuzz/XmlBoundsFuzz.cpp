// Holds the XML reader's bounds check to what TinyXML's reader really does:
// for any text, bounds and encoding, the check says "within" exactly when the
// reader's document (what it built before any error included) nests no
// element deeper than the bound, gives none more attributes than the bound,
// holds no more nodes than the bound, and the reader reads nothing past a
// zero byte inside the text; and when it
// refuses, the reason it gives is one the reader shows. The bounds are
// small, so short inputs reach past them and the reader's recursion stays
// shallow here.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "utils/TinyXmlReference.h"
#include "utils/XmlHelpers.h"
#include "utils/XmlReaderBounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const TinyXmlBounds bounds{static_cast<size_t>(data[0] & 0x0F), static_cast<size_t>(data[1] & 0x0F),
                               static_cast<size_t>(data[2] & 0x3F)};
    const bool utf8 = (data[0] & 0x10) != 0;
    const size_t length = size - 3;
    const std::string text = paddedForTinyXml(std::string(reinterpret_cast<const char*>(data) + 3, length));

    const TinyXmlReading reading = tinyXmlReading(text.c_str(), length, utf8, bounds);
    check(reading.verdict != TinyXmlReading::Unfollowed);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN);
    const bool deep = deepestElement(document) > bounds.maxDepth;
    const bool busy = mostAttributes(document) > bounds.maxAttributes;
    const bool many = nodesMade(document) > bounds.maxNodes;
    const bool past = readsPastTheEnd(text, length, utf8);
    switch (reading.verdict) {
    case TinyXmlReading::Within:
        check(!deep && !busy && !many && !past);
        break;
    case TinyXmlReading::TooDeep:
        check(deep);
        break;
    case TinyXmlReading::TooManyAttributes:
        check(busy);
        break;
    case TinyXmlReading::TooManyNodes:
        check(many);
        break;
    case TinyXmlReading::PastTheEnd:
        check(past);
        break;
    case TinyXmlReading::Unfollowed:
        break;
    }
    return 0;
}
