/*
 * Joins the portrait play screen to the puzzle's shared hooks and calls both in a fixed order: the
 * target name is read once the screen has entered and posted before it starts to go, and a win
 * still pending opens its box once the screen has appeared.
 */
#include "modes/puzzle/PuzzlePortraitLayout.h"

PuzzlePortraitLayout::PuzzlePortraitLayout() = default;

PuzzlePortraitLayout::~PuzzlePortraitLayout() = default;

void PuzzlePortraitLayout::enter()
{
    LayoutGroups::enter();
    readTargetName();
}

void PuzzlePortraitLayout::willDisappear()
{
    postTargetName();
    LayoutGroups::willDisappear();
}

void PuzzlePortraitLayout::didAppear()
{
    LayoutGroups::didAppear();
    if (isWinPending())
        showWinDialog();
}

bool PuzzlePortraitLayout::handleCommand(const std::string& name, const std::vector<std::string>& params)
{
    // The puzzle's message-box commands are tried first; only what they decline reaches the play
    // screen.
    if (handleMessageBoxCommand(name, params))
        return true;
    return LayoutGroups::handleCommand(name, params);
}

void PuzzlePortraitLayout::dialogDidShow(Dialog* dialog, int32_t tag)
{
    LayoutGroups::dialogDidShow(dialog, tag);
    winBoxDidShow(dialog, tag);
}

void PuzzlePortraitLayout::dialogDidClose(Dialog* dialog, int32_t tag)
{
    LayoutGroups::dialogDidClose(dialog, tag);
    winBoxDidClose(dialog, tag);
}
