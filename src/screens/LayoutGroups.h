#pragma once
// The portrait play screen. So far only its part in giving hints: it is the
// delegate of the hint popup and of the ad-hint listener, and turns a chosen
// hint level into a hint drawn from the current game's reactions, paid with
// that level's good. Groups, panels and the popup widget come with the rest
// of the screen.

#include "game/HintDialogDelegate.h"
#include "game/ReactionInfo.h"

class LayoutGroups : public HintDialogDelegate {
public:
    LayoutGroups() = default;
    ~LayoutGroups() override = default;
    LayoutGroups(const LayoutGroups&) = delete;
    LayoutGroups& operator=(const LayoutGroups&) = delete;

    // Opens the hint popup; from then on a hint paid by an advertisement is
    // given on this screen.
    void toggleHints();
    // The player chose a hint of the level: without a good of that level the
    // shop screen is asked for; otherwise a hint is given and, when there was
    // one to give, paid through GameFlow::useHint.
    void hintDialogClosed(int level) override;
    // Draws a hint from the current game; false when there is nothing to hint.
    bool applyHint(int level);
    // The reaction last given as a hint.
    const LogicReactionInfo& lastHint() const { return m_lastHint; }

private:
    LogicReactionInfo m_lastHint;
};
