#pragma once
// A program a benchmark starts (the built game, the minimal window), watched
// to its end. Its console goes to a file in its sandbox, which goes with it,
// and a benchmark that only waits for lines there would pass over a game
// that crashed or left a sanitizer report once the lines it waits for were
// written. At the end of its scope the program is stopped (SIGTERM) and
// looked at; when it ended otherwise than asked or left a report, the
// benchmark's own output gets a line "started program failed: <name> <why>"
// (which the benchmark stage lists), the report or the console's last lines,
// and the benchmark fails with the same words.
//
// A leak is never seen here: the program ends on SIGTERM, and LeakSanitizer
// looks only at a normal exit.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

#include "../tests/platform/win/GameProcess.h"

class StartedGame : public GameProcess {
public:
    // The arguments after the benchmark's state are GameProcess's.
    template <class... Arguments>
    explicit StartedGame(benchmark::State& state, Arguments&&... arguments)
        : GameProcess(std::forward<Arguments>(arguments)...), m_state(state) {}
    ~StartedGame() {
        stop();
        const std::string why = fault();
        if (why.empty()) return;
        const std::string name = binary().substr(binary().find_last_of('/') + 1);
        const std::string console = log();
        const size_t report = sanitizerReportAt(console);
        std::string shown = console.substr(report != std::string::npos ? report : lastLines(console, 40));
        if (!shown.empty() && shown.back() != '\n') shown += '\n';
        std::fprintf(stderr, "started program failed: %s %s\n---- its console%s ----\n%s---- end of its console ----\n",
                     name.c_str(), why.c_str(), report != std::string::npos ? ", from its report on" : "'s end",
                     shown.c_str());
        m_state.SkipWithError((name + " " + why).c_str());
    }
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

private:
    // Where the text's last lines begin.
    static size_t lastLines(const std::string& text, int lines) {
        size_t at = text.size();
        if (at > 0 && text[at - 1] == '\n') --at;
        while (lines-- > 0 && at > 0) {
            const size_t newline = text.rfind('\n', at - 1);
            at = newline == std::string::npos ? 0 : newline;
        }
        return at == 0 ? 0 : at + 1;
    }

    benchmark::State& m_state;
};
