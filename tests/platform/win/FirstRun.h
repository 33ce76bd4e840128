#pragma once
// A run of the built game that only makes a new player's sandbox: once the
// main menu's first frame is drawn its window is closed and the game ends,
// leaving the files a test edits before the run it plays. Included after the
// program's own headers: the close goes through Xlib, whose macros would
// clash with their names.

#include "GameWindowSession.h"
#include "kit/DeleteWindow.h"

inline void endAtTheMainMenu(const PrivateDisplay& display, GameProcess& setup) {
    ASSERT_TRUE(setup.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << setup.log();
    ASSERT_TRUE(sendDeleteWindow(display.name(), gameWindow(display)));
    ASSERT_TRUE(setup.endsWithin(15000)) << setup.log();
}
