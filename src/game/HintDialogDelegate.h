#pragma once
// What the hint dialog and the ad-hint listener tell the portrait play
// screen: the player chose a hint of level 1 to 3 and is to get it now.
// Neither owns the screen. A screen that goes away is forgotten by the
// ad-hint listener, so a late advertisement reward cannot reach a dead screen.

class HintDialogDelegate {
public:
    virtual void hintDialogClosed(int level) = 0;

protected:
    HintDialogDelegate() = default;
    HintDialogDelegate(const HintDialogDelegate&) = default;
    HintDialogDelegate& operator=(const HintDialogDelegate&) = default;
    // Clears the ad-hint listener's delegate when it still names this object.
    virtual ~HintDialogDelegate();
};
