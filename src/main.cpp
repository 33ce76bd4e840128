// Entry point of the game. The engine, the game model, the UI framework and
// the application object exist; start-up and loading, which open the window on
// the splash screen and run the screens, do not yet, so the program says so
// and exits.
#include <cstdio>

#include "ui/FactoryKeys.h"

int main() {
    // The edition's and the start-up screens' keys must be known before the
    // device and the application exist; registration objects in static
    // libraries would be dropped by the linker, so this is one explicit call.
    registerStaticClasses();
    std::printf(
        "PellixKavrin: the game model and the engine's media, UI and animation are built,\n"
        "but start-up, loading and the game screens are not yet, so no game window opens.\n"
        "Run scripts/test.sh to exercise what exists.\n");
    return 0;
}
