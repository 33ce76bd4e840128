// Entry point of the game. The engine's core, the game model and the window
// layer exist; the application shell that opens the window on the splash
// screen and runs the screens does not yet, so the program says so and exits.
#include <cstdio>

#include "ui/FactoryKeys.h"

int main() {
    // The edition's and the start-up screens' keys must be known before the
    // device and the application exist; registration objects in static
    // libraries would be dropped by the linker, so this is one explicit call.
    registerStaticClasses();
    std::printf(
        "PellixKavrin: the game model, settings, networking and window layer are built,\n"
        "but the application shell and its screens are not yet, so no game window opens.\n"
        "Run scripts/test.sh to exercise what exists.\n");
    return 0;
}
