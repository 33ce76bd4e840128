#pragma once
// The application's frame-rate manager. The window loop keeps the frame rate
// itself, so a frame passes through here without effect; the target is kept
// for whoever paces frames later. Owned by the application.

#include "core/IUpdatable.h"

class FPSManager : public IUpdatable {
public:
    static constexpr int kTargetFps = 60;

    void update(double& elapsedMs) override;
};
