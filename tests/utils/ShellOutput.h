#pragma once
// Runs an outside tool (sox, xdotool, convert, python3) for the tests and
// hands back what it printed; the tests decide for themselves what an empty
// answer means.

#include <cstdint>
#include <cstdio>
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
