#pragma once
// A container of the slot machine's controls ("LockWidget") that the screen
// locks while the reels roll: a locked one refuses new touches and hover
// without offering them to its children, while a touch begun before locking
// moves and ends as usual. Unlocked it is a plain widget. The screen also
// puts its score-up popups in it.

#include "ui/Widget.h"

class LockWidget : public Widget {
public:
    LockWidget() = default;

    bool touchDown(const ofPoint& point) override;
    bool mouseMoved(const ofPoint& point) override;

    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

private:
    bool m_locked = false;
};
