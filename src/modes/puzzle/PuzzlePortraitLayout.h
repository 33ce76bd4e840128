#pragma once
// The portrait puzzle screen ("PuzzlePortraitLayout"): the portrait play
// screen with the puzzle's boxes (PuzzleCommon). Its box callbacks go to the
// play screen first (the ghost-element purchase), then to the win box.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "modes/puzzle/PuzzleCommon.h"
#include "screens/LayoutGroups.h"

class PuzzlePortraitLayout : public LayoutGroups, public PuzzleCommon {
public:
    PuzzlePortraitLayout();
    ~PuzzlePortraitLayout() override;

    void enter() override;
    void willDisappear() override;
    void didAppear() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    DialogDelegate* dialogDelegate() override { return this; }
    Layout* layout() override { return this; }
};
