#pragma once
// Runs an outside tool (sox, xdotool, convert, python3) for the tests and
// hands back what it printed; the tests decide for themselves what an empty
// answer means.

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// The command's standard output without its trailing newlines and spaces; ""
// when the shell cannot be started.
inline std::string shellOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The command's standard output byte for byte (pictures from ImageMagick).
inline std::vector<uint8_t> shellBytes(const std::string& command) {
    std::vector<uint8_t> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    uint8_t buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    pclose(p);
    return out;
}

// The X id of the first window that xdotool's search finds with the options
// (for example "--name '^Title$'") on the display ("" for this process's
// own); "" when there is none. The search walks every window of the display
// and ends with an X error when one of them vanishes under it, as the
// windows of tests running beside it do all the time: it is then made again
// rather than read as "no such window".
inline std::string searchWindow(const std::string& options, const std::string& display = "") {
    const std::string command =
        (display.empty() ? std::string() : "DISPLAY=" + display + " ") + "xdotool search " + options + " 2>&1";
    std::string out;
    for (int attempt = 0; attempt < 20; ++attempt) {
        out = shellOutput(command);
        if (out.find("X Error") == std::string::npos) break;
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    return std::string();
}
