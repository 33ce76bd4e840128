#pragma once
// Steps a frame-animated image through a list of its frame indexes by the
// eased progress ("EfxAniImg"): the list is cut into equal parts and the
// last index shows only at the very end. Any other target is left alone.

#include <vector>

#include "animation/Action.h"

class ActionAniImage : public ActionTarget<YImage> {
public:
    void apply(float progress) override;
    // The "Frame" children's "idx" (0 when missing), in order.
    bool load(const TiXmlElement* element) override;

    std::vector<int> frames;
};
