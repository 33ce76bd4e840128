#pragma once
// Driving the built game on a private X display: where the game binary is,
// and the X command lines (xdotool, ImageMagick's import) run against that
// display. Shared by the window test and the game benchmarks.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../../utils/ShellOutput.h"
#include "../../kit/WindowHarness.h"

// The game this build made, or empty when it was configured without it;
// PK_GAME_BINARY in the environment names another (an older build, to
// compare with).
inline std::string gameBinary() {
    if (const char* other = std::getenv("PK_GAME_BINARY")) return other;
#ifdef PK_GAME_BINARY
    return PK_GAME_BINARY;
#else
    return std::string();
#endif
}

inline bool gameBuilt() {
    struct stat info {};
    const std::string binary = gameBinary();
    return !binary.empty() && stat(binary.c_str(), &info) == 0;
}

// Why the built game cannot be played on the display (not built, no Xvfb),
// or empty when it can.
inline std::string whyTheGameCannotRun(const PrivateDisplay& display) {
    if (!gameBuilt()) return "the game is not built";
    if (display.name().empty()) return "no Xvfb could be started";
    return std::string();
}

// Runs the command line with the display as DISPLAY; its output, errors
// dropped.
inline std::string on(const PrivateDisplay& display, const std::string& command) {
    return shellOutput("DISPLAY=" + display.name() + " " + command + " 2>/dev/null");
}

// A left click at "x y" in window pixels.
inline void click(const PrivateDisplay& display, const std::string& where) {
    on(display, "xdotool mousemove --sync " + where + " click 1");
}

// From the middle of one window frame (x, y, w, h) to the middle of
// another, in small steps, as a hand moves; held still there for holdMs
// before the release, so that nothing is flung.
inline void dragCentreToCentre(const PrivateDisplay& display, const std::vector<int>& from, const std::vector<int>& to,
                               int holdMs = 0) {
    const int x0 = from[0] + from[2] / 2, y0 = from[1] + from[3] / 2;
    const int x1 = to[0] + to[2] / 2, y1 = to[1] + to[3] / 2;
    on(display, "xdotool mousemove --sync " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1");
    for (int step = 1; step <= 10; ++step)
        on(display, "xdotool mousemove --sync " + std::to_string(x0 + (x1 - x0) * step / 10) + " " +
                        std::to_string(y0 + (y1 - y0) * step / 10));
    if (holdMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    on(display, "xdotool mouseup 1");
}
