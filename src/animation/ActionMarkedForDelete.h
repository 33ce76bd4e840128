#pragma once
// Marks its target for removal; the target's parent removes and deletes it
// after its next update. Layout key "EfxMarkedForDelete".

#include "animation/Action.h"

class ActionMarkedForDelete : public Action {
public:
    ActionMarkedForDelete() = default;

    void apply(float progress) override;
};
