#pragma once
// The landscape puzzle screen ("PuzzleLayout"): the landscape play screen
// with the puzzle's boxes (PuzzleCommon). While entered it is also the
// command handler "puzzle", so layout files can address it by name, and its
// "change_pane" toggles the hints pane of the "left" pane controller. As it
// comes into view it shows a pending win box and opens the log panel of a
// completed puzzle, else the game. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "modes/puzzle/PuzzleCommon.h"
#include "screens/LayoutGroupsLandscape.h"
#include "ui/DialogDelegate.h"

class PuzzleLayout : public LayoutGroupsLandscape, public PuzzleCommon, public DialogDelegate {
public:
    static constexpr const char* kHandlerName = "puzzle";

    PuzzleLayout();
    ~PuzzleLayout() override;

    void enter() override;
    void willDisappear() override;
    void didAppear() override;
    // Off every event name and the handler "puzzle", then the base's leave.
    void leave() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // The pane (default "hints", which closes with "back" while shown) on the
    // "left" pane controller, with the optional second value.
    void changePane(const std::vector<std::string>& params);

    DialogDelegate* dialogDelegate() override { return this; }
    Layout* layout() override { return this; }
};
