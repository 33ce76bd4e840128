// Holds the XML nesting check to what TinyXML's reader really builds: for any
// text, limit and encoding, the check says "within" exactly when the deepest
// element of the reader's document (what it built before any error included)
// lies within the limit. The limits are small, so short inputs reach past
// them and the reader's recursion stays shallow here.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "utils/DeepestElement.h"
#include "utils/XmlHelpers.h"
#include "utils/XmlNesting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t limit = data[0] & 0x0F;
    const bool utf8 = (data[0] & 0x10) != 0;
    const std::string text = paddedForTinyXml(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    const bool within = tinyXmlNestsWithin(text.c_str(), utf8, limit);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN);
    check(within == (deepestElement(document) <= limit));
    return 0;
}
