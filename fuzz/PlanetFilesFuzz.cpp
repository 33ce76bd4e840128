// Feeds arbitrary bytes to the planet's readers: the layers of the planet
// file, its meta file's scale, the shown times of the player's planet save and
// the player's mission save. A text that one reader refuses must leave its
// list empty.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzDevice.h"
#include "modes/planet/PlanetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names{"left over"};
    if (!readPlanetLayerNames(text, names) && !names.empty())
        std::abort();
    std::vector<std::pair<std::string, int32_t>> shown{{"left over", 1}};
    if (!readPlanetSave(text, shown) && !shown.empty())
        std::abort();
    std::vector<PlanetLayer> layers(1);
    if (!readPlanetLayers(text, layers) && !layers.empty())
        std::abort();
    (void)readPlanetScale(text);
    MissionSave missions;
    missions.missions.resize(1);
    if (!readMissionSave(text, missions) && !missions.missions.empty())
        std::abort();
    return 0;
}
