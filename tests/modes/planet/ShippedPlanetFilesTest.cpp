// The shipped planet files over the shipped world: every named layer after
// the city map is an element of the main package, written in lower case; the
// first episode's start elements all have one, and so do a few finds of each
// main episode, so few that routes through the episodes seldom meet the
// planet, and one of them near enough to the first episode's start for the
// missions to find a target from the first reactions on; the clouds come
// last; and the meta file gives the planet's scale.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/ConfigKeys.h"
#include "kit/ofImage.h"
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
    EXPECT_EQ(pictures, planet.layers.size()) << "every layer names its picture";
}

// The camera stops with the city map's edge on the window's edge, at any
// side or corner: the map's picture fills its layer opaquely to the last
// pixel, or the sky behind it shows through at the end of a pan.
TEST(ShippedPlanetFiles, TheCityMapCoversItsLayerToEveryEdgeAndCorner) {
    const PlanetFile planet;
    const TiXmlElement* map = nullptr;
    for (const TiXmlElement* layer : planet.layers)
        if (layer->Attribute("name") && std::string(layer->Attribute("name")) == "city_map") map = layer;
    ASSERT_NE(map, nullptr);
    ofImage picture;
    ASSERT_EQ(picture.decode(kData + "/resolution/1024x768" + planetLayerPicture(map->Attribute("path"))),
              ofImage::kLoaded);
    int width = 0, height = 0;
    map->QueryIntAttribute("width", &width);
    map->QueryIntAttribute("height", &height);
    ASSERT_EQ(picture.getPixelWidth(), width);
    ASSERT_EQ(picture.getPixelHeight(), height);
    if (picture.getBitsPerPixel() == 24) return;  // no alpha: opaque
    ASSERT_EQ(picture.getBitsPerPixel(), 32);
    int seeThrough = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (picture.getPixels()[(size_t(y) * width + x) * 4 + 3] == 255) continue;
            if (seeThrough++ == 0) firstX = x, firstY = y;
        }
    }
    EXPECT_EQ(seeThrough, 0) << "see-through pixels, the first at " << firstX << "," << firstY;
}

// A cloud fades out before its picture ends: a see-through edge row or
// column shows as a straight cut over the map, or a diagonal one where the
// map turns.
TEST(ShippedPlanetFiles, EveryCloudFadesToNothingOnEverySide) {
    const PlanetFile planet;
    size_t clouds = 0;
    for (const TiXmlElement* layer : planet.layers) {
        const std::string name = layer->Attribute("name") ? layer->Attribute("name") : "";
        if (name.rfind("cloud_", 0) != 0) continue;
        ++clouds;
        ofImage picture;
        ASSERT_EQ(picture.decode(kData + "/resolution/1024x768" + planetLayerPicture(layer->Attribute("path"))),
                  ofImage::kLoaded)
            << name;
        ASSERT_EQ(picture.getBitsPerPixel(), 32) << name << " has no alpha";
        const int width = picture.getPixelWidth(), height = picture.getPixelHeight();
        int seen = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (x != 0 && y != 0 && x != width - 1 && y != height - 1) continue;
                if (picture.getPixels()[(size_t(y) * width + x) * 4 + 3] == 0) continue;
                if (seen++ == 0) firstX = x, firstY = y;
            }
        }
        EXPECT_EQ(seen, 0) << name << ": edge pixels that show, the first at " << firstX << "," << firstY;
    }
    EXPECT_GE(clouds, 1u);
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
    EXPECT_GT(elements, 6u) << "the start ring and the finds";
}

// Each picture belongs to the one main episode that finds it, so how often
// an episode brings the planet is that episode's own; every episode has one.
TEST(ShippedPlanetFiles, TheStartElementsAndAFewFindsOfEachMainEpisodeHaveLayers) {
    ShippedPlanet world;
    PlanetLogic planet(&world);
    const LogicEpisode* first = world.list.findPackage(world.mainGameName());
    ASSERT_NE(first, nullptr);
    for (const std::string& start : first->startElements) {
        ASSERT_NE(planet.findElement(start), nullptr) << start;
        EXPECT_TRUE(planet.findElement(start)->base) << start;
    }

    std::map<std::string, std::set<std::string>> findersOf;
    std::set<std::string> starts;
    const std::vector<std::string> episodes = world.list.collectPackages(world.mainGameName(), true);
    for (const std::string& name : episodes) {
        const LogicEpisode* episode = world.list.findPackage(name);
        ASSERT_NE(episode, nullptr) << name;
        starts.insert(episode->startElements.begin(), episode->startElements.end());
        for (const LogicReactionInfo& reaction : episode->reactions)
            for (const std::string& result : reaction.result.names()) findersOf[result].insert(name);
    }
    std::map<std::string, size_t> picturesOf;
    for (const auto& entry : planet.elements()) {
        if (entry.second->base) continue;
        EXPECT_EQ(starts.count(entry.first), 0u) << entry.first << " starts a main episode";
        const std::set<std::string>& finders = findersOf[entry.first];
        EXPECT_EQ(finders.size(), 1u) << entry.first << " is found in " << finders.size() << " main episodes";
        if (finders.size() == 1) ++picturesOf[*finders.begin()];
    }
    for (const std::string& name : episodes) EXPECT_GE(picturesOf[name], 1u) << name << " never shows the planet";

    // With the default depths the first episode offers missions at once.
    world.current = world.mainGameName();
    PlanetTargetSearchEngine engine(planet);
    EXPECT_FALSE(engine.findTarget({}).empty());
}

// One walk through a main episode, as a player who comes to it with nothing
// else found: each step makes one reaction, drawn evenly among those whose
// sources are found and that make something new (what a player trying pairs
// at random finds next), until none is left. After each find the result
// screen's back asks whether the planet has news, and with news the planet
// takes over and shows it. A mission adds no visit of its own: its target
// has a picture, so the find that completes it brings the visit anyway.
// Which of the finds brought the planet, in their order.
std::vector<bool> walkToThePlanet(ShippedPlanet& world, const std::string& episode, std::mt19937& draw) {
    for (auto& entry : world.games) {
        auto fresh = std::make_unique<Game>();
        fresh->setData(world.list.findPackage(entry.first));
        fresh->start(Game::kContinue);
        entry.second = std::move(fresh);
    }
    Game& game = world.game(episode);
    game.unlock();
    LogicEpisode* data = game.episode();
    world.current = episode;
    world.device->files.erase(world.savePath());
    PlanetLogic planet(&world);

    std::vector<const LogicReactionInfo*> reactions;
    for (const LogicReactionInfo& reaction : data->reactions) reactions.push_back(&reaction);
    std::vector<bool> visits;
    for (;;) {
        std::vector<const LogicReactionInfo*> ready;
        for (const LogicReactionInfo* reaction : reactions) {
            const std::vector<std::string>& sources = reaction->source.names();
            const std::vector<std::string>& results = reaction->result.names();
            if (std::all_of(sources.begin(), sources.end(), [&](const std::string& n) { return game.isElementOpened(n); }) &&
                std::any_of(results.begin(), results.end(), [&](const std::string& n) { return !game.isElementOpened(n); }))
                ready.push_back(reaction);
        }
        if (ready.empty()) break;
        for (const std::string& name : ready[draw() % ready.size()]->result.names()) game.openElement(name, 0, false);
        planet.refreshOpenedElements(false);
        visits.push_back(planet.findNextElementToShow() != nullptr);
        if (visits.back()) planet.markAllShown();
    }
    return visits;
}

// The most visits among `span` finds in a row of the walk, and among its
// first `span` finds.
int mostVisitsWithin(const std::vector<bool>& walked, size_t span) {
    int most = 0;
    for (size_t end = 1; end <= walked.size(); ++end) {
        const size_t begin = end > span ? end - span : 0;
        most = std::max<int>(most, std::count(walked.begin() + begin, walked.begin() + end, true));
    }
    return most;
}
int visitsAmongFirst(const std::vector<bool>& walked, size_t span) {
    return std::count(walked.begin(), walked.begin() + std::min(span, walked.size()), true);
}

// The map's pictures are rewards now and then, on any route a player takes
// through the main episodes: on average one find in twenty or fewer brings
// the planet; no route brings it after more than two of its first twenty
// finds; three visits within five finds come on one route in fifty at most,
// and four never.
TEST(ShippedPlanetFiles, FindsOnAnyRouteThroughTheMainEpisodesSeldomBringThePlanet) {
    constexpr int kRoutes = 200;
    ShippedPlanet world;
    const std::vector<std::string> episodes = world.list.collectPackages(world.mainGameName(), true);
    ASSERT_GE(episodes.size(), 2u);
    for (const std::string& episode : episodes) {
        std::mt19937 draw(20261216);
        size_t finds = 0, visits = 0, crowded = 0;
        int mostEarly = 0, mostInFive = 0;
        for (int route = 0; route < kRoutes; ++route) {
            const std::vector<bool> walked = walkToThePlanet(world, episode, draw);
            finds += walked.size();
            visits += std::count(walked.begin(), walked.end(), true);
            mostEarly = std::max(mostEarly, visitsAmongFirst(walked, 20));
            const int inFive = mostVisitsWithin(walked, 5);
            mostInFive = std::max(mostInFive, inFive);
            crowded += inFive >= 3 ? 1 : 0;
        }
        SCOPED_TRACE(episode + ": " + std::to_string(visits) + " visits after " + std::to_string(finds) +
                     " finds; at most " + std::to_string(mostEarly) + " among a route's first twenty and " +
                     std::to_string(mostInFive) + " within five; three within five on " +
                     std::to_string(crowded) + " of " + std::to_string(kRoutes) + " routes");
        ASSERT_GT(finds, 0u);
        EXPECT_LE(visits * 20, finds);
        EXPECT_LE(mostEarly, 2);
        EXPECT_LE(crowded * 50, static_cast<size_t>(kRoutes));
        EXPECT_LE(mostInFive, 3);
    }
}

TEST(ShippedPlanetFiles, TheMetaFileGivesTheScale) {
    TiXmlDocument document;
    ASSERT_TRUE(xmlParseText(&document, readFileText(kPlanetFolder + "/planet_meta.xml")));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(xmlGetFloat(document.RootElement(), "scale", 0.0f), 1.0f);
}

} // namespace
