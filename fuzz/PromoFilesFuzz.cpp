// Feeds arbitrary bytes to the featured-banner list's reader (as a start
// reply) and to the series' showcase file reader. A banner list written as
// the cache must read back as the same rotation; every banner handed out is
// one of the list's; a game shows only buttons its order line names.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/MemoryDevice.h"
#include "promo/FeaturedManager.h"
#include "promo/UniverseManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryDevice::Install device;

    FeaturedManager featured;
    featured.parseBanners(text, false);
    const std::vector<std::string> order = featured.order();
    const std::unordered_set<std::string> listed(order.begin(), order.end());
    for (size_t i = 0; i <= order.size(); ++i) {
        const FeaturedBanner shown = featured.nextBanner();
        if (!shown.id.empty() && listed.count(shown.id) == 0)
            std::abort();
    }
    FeaturedManager cached;
    cached.parseBanners(featured.cacheText(), true);
    if (cached.order() != order)
        std::abort();

    device->files["res/universe/universe.json"] = text;
    UniverseManager universe;
    universe.setLocalizedPathResolver([](const std::string& relative) { return "res/" + relative; });
    universe.load();
    for (const std::string& id : universe.ids()) {
        const UniverseGame game = universe.getGame(id);
        const std::unordered_set<std::string> ordered(game.bannerOrder.begin(), game.bannerOrder.end());
        for (const UniverseButton& button : game.buttons) {
            if (ordered.count(button.id) == 0)
                std::abort();
        }
    }
    return 0;
}
