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
// A Size may also give a margin around the grid and the spacing between
// cells, in pixels (both 0 when left out): cell (x, y) then starts at
// margin + x * (width + spacing). A sheet whose pictures have their edges
// repeated around them uses both.
//
// A description may also name areas of a sheet that stand for pictures of
// their own, by the picture's path in the image folder; whoever would load
// that picture draws the area instead:
//
//     <Regions>
//         <Region name="elements/frame.png" path="sheet_a.png" x="1853" y="1" width="96" height="120"/>
//     </Regions>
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

// An area of a sheet standing for a picture of its own.
struct AtlasRegion {
    std::string path;  // the sheet, as written (relative to the description)
    ofRectangle rect;  // pixels of the sheet
};

// Atlas path (as written) to layer name to layer, both in byte order.
using AtlasLayerMap = std::map<std::string, std::map<std::string, AtlasLayer>>;
// Layer name to 0xAARRGGBB.
using AtlasColorMap = std::map<std::string, uint32_t>;
// Picture path to the area standing for it.
using AtlasRegionMap = std::map<std::string, AtlasRegion>;

// Empties layers and fills it from the first "Background" of the parsed
// document, whose first "Size" gives the cell size: a description without
// one yields no layers at all. Grid positions are truncated toward zero; a
// later layer of the same path and name replaces an earlier one. With a
// colour map, a "bgcolor" is stored only when all of it reads as one
// hexadecimal number. Returns layers.
AtlasLayerMap& readAtlasDescription(const TiXmlNode& document, AtlasLayerMap& layers, AtlasColorMap* colors);

// The areas of the first "Regions" of the parsed document. A region without
// a name or sheet, or with an empty area, is left out; a later region of the
// same name replaces an earlier one.
AtlasRegionMap readAtlasRegions(const TiXmlNode& document);
