#pragma once
// Runs an outside tool (sox, xdotool) for the kit tests and hands back what it
// printed; the tests decide for themselves what an empty answer means.

#include <cstdio>
#include <string>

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
