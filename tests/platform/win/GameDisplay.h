#pragma once
// Driving the built game on a private X display: where the game binary is,
// and the X command lines (xdotool, ImageMagick's import) run against that
// display. Shared by the window test and the game benchmarks.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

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
