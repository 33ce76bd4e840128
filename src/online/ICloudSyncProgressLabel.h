#pragma once
// The widget with which the cloud dialogs show how far a saved game has come:
// the found elements of the main game, the quests and the puzzles. A negative
// count marks one that is missing.

#include "ui/Widget.h"

#include <cstdint>

struct CloudSyncCounts {
    int32_t mainGame = 0;
    int32_t quests = 0;
    int32_t puzzles = 0;
};

class ICloudSyncProgressLabel : public Widget {
public:
    virtual void setCounts(const CloudSyncCounts& counts) = 0;
};
