// Atlas descriptions read from texts: cell rectangles from grid positions,
// what a missing size or background does, colours that are kept or refused,
// and layers of one name in several atlases.

#include "media/AtlasDescription.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// Seeds the map with a stale entry, so each expectation also shows that readAtlasDescription
// empties the table before filling it; colors may be null.
AtlasLayerMap read(const std::string& xml, AtlasColorMap* colors = nullptr) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    AtlasLayerMap layers;
    layers["stale.png"]["left over"] = AtlasLayer();
    readAtlasDescription(document, layers, colors);
    return layers;
}

}  // namespace

TEST(AtlasDescription, PlacesEachLayerInItsGridCell) {
    struct Case {
        const char* x;
        const char* y;
        ofRectangle rect;
    };
    // Grid positions are truncated toward zero, then multiplied by the cell size. For example,
    // "2.9" gives 2 × 64 = 128, and "-1.5" gives -1 × 64 = -64 rather than -128. Text that is not
    // a number reads as 0.
    const Case cases[] = {
        {"2.9", "1", ofRectangle(128, 64, 64, 64)},  // truncated toward zero
        {"0", "0", ofRectangle(0, 0, 64, 64)},
        {"15", "15.99", ofRectangle(960, 960, 64, 64)},
        {"-1.5", "0", ofRectangle(-64, 0, 64, 64)},
        {"abc", "3", ofRectangle(0, 192, 64, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + "," + c.y);
        const AtlasLayerMap layers = read(std::string(R"(<Background><Size width="64" height="64"/><Layer name="fire" x=")") +
                                          c.x + R"(" y=")" + c.y + R"(" path="a.png" addition="mark.png"/></Background>)");
        // Only a.png remains: the stale entry is gone.
        ASSERT_EQ(layers.size(), 1u);
        const AtlasLayer& layer = layers.at("a.png").at("fire");
        EXPECT_EQ(layer.rect, c.rect);
        EXPECT_EQ(layer.addition, "mark.png");
    }
    // Missing attributes: column and row 0, empty strings; a size of 0 by default.
    const AtlasLayerMap bare = read(R"(<Background><Size height="32"/><Layer/></Background>)");
    // Absent width reads as 0, and absent name and path become empty keys.
    EXPECT_EQ(bare.at("").at("").rect, ofRectangle(0, 0, 0, 32));
    EXPECT_EQ(bare.at("").at("").addition, "");
}

TEST(AtlasDescription, MarginAndSpacingMoveTheGrid) {
    // A cell starts at margin + index × (size + spacing). For b that is x = 1 + 3 × 66 = 199 and y
    // = 1 + 2 × 34 = 69.
    const AtlasLayerMap layers = read(R"(<Background><Size width="64" height="32" margin="1" spacing="2"/>
        <Layer name="a" x="0" y="0" path="s.png"/><Layer name="b" x="3" y="2" path="s.png"/></Background>)");
    EXPECT_EQ(layers.at("s.png").at("a").rect, ofRectangle(1, 1, 64, 32));
    EXPECT_EQ(layers.at("s.png").at("b").rect, ofRectangle(1 + 3 * 66, 1 + 2 * 34, 64, 32));
}

TEST(AtlasDescription, ReadsRegionsAndLeavesOutIncompleteOnes) {
    TiXmlDocument document;
    // Region b has width 0, c has no path, and the fourth has no name; none of these is kept. The
    // second a replaces the first, and d's absent x and y read as 0.
    document.Parse(R"(<Background/><Regions>
        <Region name="elements/a.png" path="s.png" x="3" y="4" width="5" height="6"/>
        <Region name="elements/b.png" path="s.png" x="0" y="0" width="0" height="6"/>
        <Region name="elements/c.png" x="0" y="0" width="2" height="2"/>
        <Region path="s.png" width="2" height="2"/>
        <Region name="elements/a.png" path="t.png" x="1" y="1" width="2" height="2"/>
        <Region name="elements/d.png" path="s.png" width="7" height="8"/>
    </Regions>)");
    const AtlasRegionMap regions = readAtlasRegions(document);
    // Only a and d survive.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions.at("elements/a.png").path, "t.png");  // the later one replaces
    EXPECT_EQ(regions.at("elements/a.png").rect, ofRectangle(1, 1, 2, 2));
    EXPECT_EQ(regions.at("elements/d.png").rect, ofRectangle(0, 0, 7, 8));
    TiXmlDocument none;
    none.Parse("<Background/>");
    // Without a Regions element the table is empty.
    EXPECT_TRUE(readAtlasRegions(none).empty());
}

TEST(AtlasDescription, GivesAnEmptyTableWithoutBackgroundOrSize) {
    // The texts lack a Size, have the wrong root, have no root, are empty, or are cut off
    // mid-attribute; each leaves both tables empty, stale entry included.
    const char* const texts[] = {
        R"(<Background><Layer name="fire" x="1" y="1" path="a.png"/></Background>)",
        R"(<Other><Size width="64" height="64"/><Layer name="fire" path="a.png"/></Other>)",
        R"(<Layer name="fire" path="a.png"/>)",
        "",
        "<Background><Size width=",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        AtlasColorMap colors;
        EXPECT_TRUE(read(text, &colors).empty());
        EXPECT_TRUE(colors.empty());
    }
}

TEST(AtlasDescription, UsesTheFirstBackgroundAndTheFirstSize) {
    // Only the first Background and its first Size count. Cell (1, 1) at 10 by 20 gives (10, 20),
    // and layer b in the second Background is never read.
    const AtlasLayerMap layers = read(R"(
        <Background><Size width="10" height="20"/><Size width="99" height="99"/>
            <Layer name="a" x="1" y="1" path="p.png"/></Background>
        <Background><Size width="50" height="50"/><Layer name="b" path="p.png"/></Background>)");
    ASSERT_EQ(layers.at("p.png").size(), 1u);
    EXPECT_EQ(layers.at("p.png").at("a").rect, ofRectangle(10, 20, 10, 20));
}

TEST(AtlasDescription, KeepsOnlyWhollyHexadecimalColours) {
    struct Case {
        const char* bgcolor;
        bool kept;
        uint32_t value;
    };
    // Eight digits keep their alpha, six leave alpha 0, and a 0x prefix is accepted. Any other
    // character, or no text at all, writes no entry.
    const Case cases[] = {
        {"ff336699", true, 0xFF336699u},
        {"80FFFFFF", true, 0x80FFFFFFu},
        {"336699", true, 0x00336699u},  // six digits: alpha 0
        {"0xff000000", true, 0xFF000000u},
        {"ff33669g", false, 0},
        {"ff 33669", false, 0},
        {"red", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bgcolor);
        AtlasColorMap colors;
        read(std::string(R"(<Background><Size width="8" height="8"/><Layer name="g" path="a.png" bgcolor=")") +
                 c.bgcolor + R"("/></Background>)",
             &colors);
        EXPECT_EQ(colors.count("g"), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(colors.at("g"), c.value);
        }
    }
}

TEST(AtlasDescription, ListsOneNameUnderEveryAtlasThatHasIt) {
    AtlasColorMap colors;
    // In b.png, fire sits in column 1 (x 64). In a.png it appears in column 2 and then column 3,
    // and the later one at 192 is kept.
    const AtlasLayerMap layers = read(R"(<Background><Size width="64" height="64"/>
        <Layer name="fire" x="1" y="0" path="b.png" bgcolor="ff000001"/>
        <Layer name="fire" x="2" y="0" path="a.png" bgcolor="ff000002"/>
        <Layer name="fire" x="3" y="0" path="a.png"/>
        <Layer name="water" x="0" y="1" path="a.png"/></Background>)",
                                      &colors);
    // Two atlases: b.png and a.png.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers.at("b.png").at("fire").rect.x, 64);
    // A later layer of the same path and name replaces the earlier one.
    EXPECT_EQ(layers.at("a.png").at("fire").rect.x, 192);
    EXPECT_EQ(layers.at("a.png").size(), 2u);
    // Colours are by name: the last one given wins, an absent one changes nothing.
    EXPECT_EQ(colors.at("fire"), 0xFF000002u);
    EXPECT_EQ(colors.count("water"), 0u);
}
