// Feeds arbitrary bytes to the reader of skeleton texture atlases: every
// region it keeps belongs to a page of the atlas and can be found by name.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonHooks.h"

namespace {

int pagesMade = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        SkeletonHooks hooks;
        hooks.log = [](const std::string&) {};
        hooks.createTexture = [](AtlasPage& page, const std::string&) {
            ++pagesMade;
            page.rendererObject = &pagesMade;
        };
        hooks.disposeTexture = [](AtlasPage& page) {
            if (page.rendererObject != &pagesMade)
                std::abort();
            --pagesMade;
        };
        setSkeletonHooks(hooks);
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::unique_ptr<SkeletonAtlas> atlas = SkeletonAtlas::createFromText(text, "folder", "fuzz.atlas");
        if (atlas) {
            for (const AtlasRegion& region : atlas->getRegions()) {
                bool onPage = false;
                for (const auto& page : atlas->getPages())
                    onPage = onPage || region.page == page.get();
                if (!onPage || !atlas->findRegion(region.name))
                    std::abort();
            }
        }
    }
    // Every page made was disposed of with its atlas.
    if (pagesMade != 0)
        std::abort();
    return 0;
}
