// Feeds arbitrary bytes to the reader of atlas descriptions (element icons
// and group pictures), with and without a colour map: both readings must
// find the same layers.

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/AtlasDescription.h"
#include "utils/XmlHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    xmlParseText(&document, paddedForTinyXml(text));

    AtlasLayerMap layers{{"left", {{"over", AtlasLayer()}}}};
    AtlasColorMap colors;
    readAtlasDescription(document, layers, &colors);
    AtlasLayerMap again;
    readAtlasDescription(document, again, nullptr);
    if (again.size() != layers.size())
        std::abort();
    return 0;
}
