#pragma once
// Element icons and group pictures are packed into atlas images on a grid of
// equal cells. An atlas description names each cell (a layer), says in which
// atlas file and at which column and row it lies, and may give it a separate
// extra picture and a background colour:
//
//     <Background>
//         <Size width="64" height="64"/>
//         <Layer name="fire" x="4" y="0" path="atlas_a.png" addition="mark.png" bgcolor="ffc04020"/>
//     </Background>
//
// The element images manager and the group images build on this reader.

#include <cstdint>
#include <map>
#include <string>

#include "utils/ofTypes.h"

class TiXmlNode;

struct AtlasLayer {
    ofRectangle rect;      // pixels of the atlas image
    std::string addition;  // path of an extra picture, may be empty
};

// Atlas path (as written) to layer name to layer, both in byte order.
using AtlasLayerMap = std::map<std::string, std::map<std::string, AtlasLayer>>;
// Layer name to 0xAARRGGBB.
using AtlasColorMap = std::map<std::string, uint32_t>;

// Empties layers and fills it from the first "Background" of the parsed
// document, whose first "Size" gives the cell size: a description without
// one yields no layers at all. Grid positions are truncated toward zero; a
// later layer of the same path and name replaces an earlier one. With a
// colour map, a "bgcolor" is stored only when all of it reads as one
// hexadecimal number. Returns layers.
AtlasLayerMap& readAtlasDescription(const TiXmlNode& document, AtlasLayerMap& layers, AtlasColorMap* colors);
