// Feeds arbitrary bytes to the skeleton JSON reader with the shipped atlas
// of the mascot; whatever it accepts is posed and played: every animation on
// a track for a few steps, the world transform taken after each.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonHooks.h"
#include "skeleton/SkeletonJson.h"

namespace {

const SkeletonAtlas& shippedAtlas()
{
    static SkeletonAtlas* atlas = [] {
        SkeletonHooks hooks;
        hooks.log = [](const std::string&) {};
        setSkeletonHooks(hooks);
        auto made = SkeletonAtlas::createFromFile(std::string(PK_DATA_DIR) +
                                                  "/resolution/1024x768/skeleton/mascot.atlas");
        if (!made)
            std::abort();
        return made.release();
    }();
    return *atlas;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    SkeletonJson reader(shippedAtlas());
    std::unique_ptr<SkeletonData> skeletonData = reader.readSkeletonData(text, "fuzz.json");
    if (!skeletonData) {
        if (reader.getError().empty())
            std::abort();
        return 0;
    }
    Skeleton skeleton(*skeletonData);
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    AnimationState state;
    for (const auto& animation : skeletonData->getAnimations()) {
        state.setAnimation(0, *animation, true);
        state.addAnimation(1, *animation, false, 0.1f);
        for (float step : {0.0f, 0.05f, 0.5f, 2.0f}) {
            state.update(step);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
        animation->apply(skeleton, animation->getDuration() * 0.5f);
    }
    state.clearTracks();
    return 0;
}
