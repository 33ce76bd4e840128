// Feeds arbitrary bytes to the planet's two readers: the layer names of the
// planet file and the shown times of the player's planet save. A text that
// one reader refuses must leave its list empty.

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
    return 0;
}
