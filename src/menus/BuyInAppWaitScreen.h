#pragma once
// The wait screen of a store purchase: it holds the player back until the
// store has answered, and unlike the other wait screens it is never left
// out. Whoever shows one hides it on every outcome. Main thread only.

#include "menus/WaitScreen.h"

class BuyInAppWaitScreen : public WaitScreen {
public:
    void show() override;
    void hide() override;
};
