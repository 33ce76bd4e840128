// Entry point of the game. The engine's core, the game model and the window
// layer exist; the application shell that opens the window on the splash
// screen and runs the screens does not yet, so the program says so and exits.
#include <cstdio>

int main() {
    std::printf(
        "PellixKavrin: the game model, settings, networking and window layer are built,\n"
        "but the application shell and its screens are not yet, so no game window opens.\n"
        "Run scripts/test.sh to exercise what exists.\n");
    return 0;
}
