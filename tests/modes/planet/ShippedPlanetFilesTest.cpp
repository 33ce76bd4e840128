// The shipped planet files over the shipped world: every named layer after
// the city map is an element of the main package, written in lower case; the
// first episode's start elements all have one; some 40 to 60 more lie one to
// three reactions from their episode's start, so the missions find targets
// from the first reactions on; the clouds come last; and the meta file gives
// the planet's scale.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/ConfigKeys.h"
#include "modes/planet/PlanetFiles.h"
#include "modes/planet/PlanetLogic.h"
#include "modes/planet/PlanetTargetSearchEngine.h"
#include "modes/planet/PlanetWorld.h"
#include "core/FileText.h"
#include "utils/XmlHelpers.h"
#include "utils/XmlNamed.h"

namespace {

const std::string kData = PK_DATA_DIR;
const std::string kPlanetFolder = kData + "/resolution/1024x768/planet";

// The shipped world's games and the shipped planet file.
class ShippedPlanet : public PlanetWorld {
public:
    ShippedPlanet() : PlanetWorld(kData + "/data", "pellix_morv.xml") {
        plantFolder(*device, kPlanetFolder);
        imageRoot = kData + "/resolution/1024x768";
    }
};

// The shipped planet file's layers, in their order.
struct PlanetFile {
    TiXmlDocument document;
    std::vector<const TiXmlElement*> layers;
    PlanetFile() {
        EXPECT_TRUE(xmlParseText(&document, readFileText(kPlanetFolder + "/planet.xml")));
        for (const TiXmlElement* layer = document.FirstChildElement("Layer"); layer;
             layer = layer->NextSiblingElement("Layer"))
            layers.push_back(layer);
    }
};

std::vector<std::string> layerNames() {
    std::vector<std::string> names;
    for (const TiXmlElement* layer : PlanetFile().layers)
        names.push_back(layer->Attribute("name") ? layer->Attribute("name") : "");
    return names;
}

TEST(ShippedPlanetFiles, EveryNamedLayerIsAnElementOfTheMainPackageOrACloud) {
    std::vector<std::string> names = layerNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "city_map");
    // The clouds come last, numbered from 1 without a gap.
    size_t clouds = 0;
    while (!names.empty() && names.back().rfind("cloud_", 0) == 0) {
        names.pop_back();
        ++clouds;
    }
    ASSERT_GE(clouds, 1u);
    for (size_t n = 1; n <= clouds; ++n) {
        char cloud[16];
        std::snprintf(cloud, sizeof cloud, "cloud_%02zu", n);
        EXPECT_EQ(layerNames()[names.size() + n - 1], cloud);
    }
    ShippedPlanet world;
    PlanetLogic planet(&world);
    const std::set<std::string> elements = planet.collectElementNames(PlanetLogic::kAllElements, false, true);
    ASSERT_GT(elements.size(), 100u) << "the main package was not read";
    std::set<std::string> seen;
    for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_TRUE(elements.count(names[i])) << names[i] << " is no element of the main package";
        EXPECT_TRUE(seen.insert(names[i]).second) << names[i] << " has two layers";
        EXPECT_NE(planet.findElement(names[i]), nullptr) << names[i];
    }
    EXPECT_EQ(planet.elements().size(), names.size() - 1);
}

// A layer without its picture would leave a hole in the map.
TEST(ShippedPlanetFiles, EveryLayerWithAPathHasItsPicture) {
    const PlanetFile planet;
    size_t pictures = 0;
    for (const TiXmlElement* layer : planet.layers) {
        const char* path = layer->Attribute("path");
        if (!path || !*path) continue;
        const std::string file = kData + "/resolution/1024x768" + planetLayerPicture(path);
        const std::string text = readFileText(file);
        EXPECT_EQ(text.substr(0, 8), "\x89PNG\r\n\x1a\n") << file << " is missing or no PNG";
        ++pictures;
    }
    EXPECT_GT(pictures, 50u);
}

// The screen first shows the map centred in the design area, the toolbar
// covering its bottom. In a 16:9 window (1366 x 768 or 1920 x 1080) a drag
// moves the map only until its edge meets the window's, so the strips beside
// that first view, narrower than a picture, never show one whole, and the
// toolbar covers the map's bottom when it is moved to its end. A picture
// there, or across the first view's edges, is cut by the screen's edge (a
// circle cut there looks like half a button) or hidden, when the planet
// shows it as a new find too.
TEST(ShippedPlanetFiles, EveryElementStandsWhereTheScreenShowsItWhole) {
    TiXmlDocument screen;
    ASSERT_TRUE(xmlParseText(&screen, readFileText(kData + "/aspect/1024x768/planet.xml")));
    const TiXmlElement* root = screen.RootElement();
    ASSERT_NE(root, nullptr);
    const TiXmlElement* map = namedDescendant(root, "Planet");
    const TiXmlElement* toolbar = namedDescendant(root, "toolbar");
    ASSERT_TRUE(map && toolbar);
    const float designWidth = xmlGetFloat(root, "width", 0.0f), designHeight = xmlGetFloat(root, "height", 0.0f);
    const float mapHeight = xmlGetFloat(map, "height", 0.0f);
    const float hiddenBottom = designHeight - xmlGetFloat(toolbar, "y", 0.0f);
    // The first view, in map units.
    const float left = -xmlGetFloat(map, "x", 0.0f), top = -xmlGetFloat(map, "y", 0.0f);
    const float right = left + designWidth, bottom = top + designHeight - hiddenBottom;

    size_t elements = 0;
    for (const TiXmlElement* layer : PlanetFile().layers) {
        const char* path = layer->Attribute("path");
        if (!path || std::string(path).rfind("elements/", 0) != 0) continue;
        ++elements;
        const float x0 = xmlGetFloat(layer, "x", 0.0f), y0 = xmlGetFloat(layer, "y", 0.0f);
        const float x1 = x0 + xmlGetFloat(layer, "width", 0.0f), y1 = y0 + xmlGetFloat(layer, "height", 0.0f);
        const std::string where = std::string(layer->Attribute("name")) + " at " + std::to_string(x0) + "," +
                                  std::to_string(y0) + " to " + std::to_string(x1) + "," + std::to_string(y1);
        EXPECT_TRUE(x0 >= left && x1 <= right) << where << ": outside the first view's columns";
        EXPECT_TRUE(y0 >= 0.0f && y1 <= mapHeight - hiddenBottom) << where << ": beyond the map or under the toolbar";
        EXPECT_FALSE((y0 < top && y1 > top) || (y0 < bottom && y1 > bottom)) << where << ": across the first view's edge";
    }
    EXPECT_GT(elements, 50u);
}

TEST(ShippedPlanetFiles, TheStartElementsAndFortyToSixtyNearOnesHaveLayers) {
    ShippedPlanet world;
    PlanetLogic planet(&world);
    const LogicEpisode* first = world.list.findPackage(world.mainGameName());
    ASSERT_NE(first, nullptr);
    for (const std::string& start : first->startElements) {
        ASSERT_NE(planet.findElement(start), nullptr) << start;
        EXPECT_TRUE(planet.findElement(start)->base) << start;
    }
    const size_t others = planet.elements().size() - first->startElements.size();
    EXPECT_GE(others, 40u);
    EXPECT_LE(others, 60u);

    // Each of them is a target one to three steps from some main episode's
    // start: the search, asked again without what it gave, lists them all.
    world.settings.setInt(ConfigKey::planet_min_depth, 1);
    world.settings.setInt(ConfigKey::planet_max_depth, 3);
    std::set<std::string> reachable;
    for (const std::string& name : world.list.collectPackages(world.mainGameName(), true)) {
        world.current = name;
        PlanetTargetSearchEngine engine(planet);
        std::vector<std::string> found;
        for (std::string target = engine.findTarget(found); !target.empty(); target = engine.findTarget(found))
            found.push_back(target);
        reachable.insert(found.begin(), found.end());
    }
    for (const auto& entry : planet.elements()) {
        if (!entry.second->base) {
            EXPECT_TRUE(reachable.count(entry.first)) << entry.first << " is not 1-3 steps away";
        }
    }

    // With the default depths the first episode offers missions at once.
    world.settings.setInt(ConfigKey::planet_min_depth, 2);
    world.current = world.mainGameName();
    PlanetTargetSearchEngine engine(planet);
    EXPECT_FALSE(engine.findTarget({}).empty());
}

TEST(ShippedPlanetFiles, TheMetaFileGivesTheScale) {
    TiXmlDocument document;
    ASSERT_TRUE(xmlParseText(&document, readFileText(kPlanetFolder + "/planet_meta.xml")));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(xmlGetFloat(document.RootElement(), "scale", 0.0f), 1.0f);
}

} // namespace
