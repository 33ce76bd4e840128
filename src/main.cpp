// Entry point of the game. The window and the application shell are not built
// yet; until they are, the program says so and exits without opening a window.
#include "kit/ofLog.h"

#include <cstdio>

int main() {
    std::printf("PellixKavrin: the engine's core is being built; the game window does not exist yet.\n");
    return 0;
}
