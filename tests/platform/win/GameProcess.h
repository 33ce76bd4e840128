#pragma once
// Runs the built game as a player would, in a sandbox of its own: temporary
// HOME and XDG folders, a window (registry file "Windowed=1"), the game
// server pointed at a closed port of 127.0.0.1, OpenAL's null driver, its
// console log in a file that the caller watches. Shared by the window test
// and the start-up benchmark.

#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "utils/Base64.h"
#include "../../utils/Waiting.h"

class GameProcess {
public:
    // resourceRoot empty: the game finds its own data folder. home empty: a
    // new sandbox, removed afterwards, whose settings file also holds the
    // lines of `settings`; else that sandbox again (a second run of the same
    // player), kept. debugLog: the game logs its debug lines too. registry:
    // the new sandbox's registry file (a window, not the full screen).
    GameProcess(const std::string& binary, const std::string& display, const std::string& resourceRoot = "",
                const std::string& home = "", bool debugLog = false, const std::string& settings = "",
                const std::string& registry = "Windowed=1\n") {
        if (home.empty()) {
            char pattern[] = "/tmp/pk-game-XXXXXX";
            const char* made = mkdtemp(pattern);
            if (!made) return;
            m_home = made;
            m_ownsHome = true;
            const std::string config = m_home + "/config/PellixKavrin";
            const std::string data = m_home + "/data/PellixKavrin";
            std::system(("mkdir -p '" + config + "' '" + data + "' '" + m_home + "/cache'").c_str());
            std::ofstream(config + "/registry.cfg") << registry;
            // The store's device keeps the player's settings file in Base64.
            const std::string text = "game_server_config_url http://127.0.0.1:9/config\n"
                                     "game_server_stats_url http://127.0.0.1:9/stats\n"
                                     "game_server_promo_url http://127.0.0.1:9\n"
                                     "analytics_host 127.0.0.1:9\n"
                                     "analytics_sandbox_host 127.0.0.1:9\n" +
                                     settings;
            std::ofstream(data + "/config.txt") << base64Encode(text.data(), text.size());
        } else {
            m_home = home;
        }
        m_log = m_home + "/console-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                ".log";
        m_binary = binary;
        m_started = std::chrono::steady_clock::now();
        m_pid = fork();
        if (m_pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("HOME", m_home.c_str(), 1);
            setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
            setenv("XDG_CACHE_HOME", (m_home + "/cache").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            // The game follows the desktop's language: the sandbox names
            // none, so its texts are English on any machine.
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
            setenv("LANG", "C.UTF-8", 1);
            if (debugLog) {
                setenv("PK_LOG_LEVEL", "verbose", 1);
            } else {
                unsetenv("PK_LOG_LEVEL");
            }
            unsetenv("PK_DATA_HOME");
            if (resourceRoot.empty()) {
                unsetenv("PK_RESOURCE_DIR");
            } else {
                setenv("PK_RESOURCE_DIR", resourceRoot.c_str(), 1);
            }
            // Both appending (the file is new): a line written to one never
            // lands over what the other wrote, a sanitizer's report included.
            if (!freopen(m_log.c_str(), "a", stdout) || !freopen(m_log.c_str(), "a", stderr)) _exit(126);
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~GameProcess() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_ownsHome) std::system(("rm -rf '" + m_home + "'").c_str());
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return m_pid > 0; }
    std::string log() const {
        std::stringstream text;
        for (const std::string& path : {m_log, m_log + ".stacks"}) {
            std::ifstream in(path);
            if (in) text << in.rdbuf();
        }
        return text.str();
    }
    // Waits for a console line holding the text; false after the time (a
    // plain build's, scaled to this build), or when the game ended first.
    bool waitForLine(const std::string& text, int milliseconds) {
        const auto end = waiting::deadline(std::chrono::milliseconds(milliseconds));
        while (std::chrono::steady_clock::now() < end) {
            if (log().find(text) != std::string::npos) return true;
            if (finished(0)) return log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Milliseconds from the start to now.
    double elapsedMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
    }
    // Waits for the game to end; true when it did within the time (a plain
    // build's, scaled to this build).
    bool finished(int milliseconds) {
        if (m_exited) return true;
        const auto end = waiting::deadline(std::chrono::milliseconds(milliseconds));
        do {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                m_status = status;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // finished() for a game that was asked to end: when it has not, every
    // thread's stack is written beside its log, so the failure says where
    // it waits.
    bool endsWithin(int milliseconds) {
        if (finished(milliseconds)) return true;
        recordStacks();
        return false;
    }
    // The exit status, or -1 when the game did not exit normally (a signal).
    int exitStatus() const { return m_exited && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    pid_t pid() const { return m_pid; }
    const std::string& home() const { return m_home; }
    const std::string& binary() const { return m_binary; }

    // Stops every thread of the game (SIGSTOP) until release(): its window
    // keeps the last frame the game drew and its console stays as it is, so
    // that a moment the game would move past on its own clock can be looked
    // at. True once the game has stopped; a stop that has not taken hold in
    // the time is undone.
    bool hold() {
        if (m_pid <= 0 || finished(0) || kill(m_pid, SIGSTOP) != 0) return false;
        if (waiting::waitUntil([&] { return stopped(); }, std::chrono::seconds(10))) return true;
        release();
        return false;
    }
    void release() {
        if (m_pid > 0 && !m_exited) kill(m_pid, SIGCONT);
    }

    // Asks a running game to end as the desktop does at logout (SIGTERM) and
    // waits for it; one still running after the time (a plain build's,
    // scaled to this build) is killed, its stacks kept beside its log, and
    // fault() says so.
    void stop(int milliseconds = 5000) {
        if (m_pid <= 0 || finished(0)) return;
        m_stopSignal = SIGTERM;
        kill(m_pid, SIGTERM);
        if (finished(milliseconds)) return;
        m_outlivedStop = milliseconds;
        recordStacks();
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
        m_exited = true;
    }
    // What went wrong in the game's run so far, or empty: an exit with a
    // status other than 0, a signal other than the one stop() sent, no end
    // within stop()'s time, a sanitizer report in its console.
    std::string fault() const {
        std::string why;
        if (m_outlivedStop) {
            why = "did not end within " + std::to_string(m_outlivedStop / 1000) + " s of SIGTERM";
        } else if (m_exited && WIFEXITED(m_status) && WEXITSTATUS(m_status) != 0) {
            why = "exited with status " + std::to_string(WEXITSTATUS(m_status));
        } else if (m_exited && WIFSIGNALED(m_status) && WTERMSIG(m_status) != m_stopSignal) {
            const int signal = WTERMSIG(m_status);
            const char* name = sigabbrev_np(signal);
            why = "ended on signal " + std::to_string(signal) + " (" + (name ? name : "?") + ")";
        }
        if (sanitizerReportAt(log()) != std::string::npos)
            why += std::string(why.empty() ? "" : " and ") + "left a sanitizer report";
        return why;
    }
    // Where the first sanitizer report in a console text begins (the line
    // AddressSanitizer, LeakSanitizer or UBSan starts it with), or npos.
    static size_t sanitizerReportAt(const std::string& text) {
        for (size_t line = 0; line < text.size();) {
            size_t end = text.find('\n', line);
            if (end == std::string::npos) end = text.size();
            const std::string row = text.substr(line, end - line);
            size_t digits = 2;
            while (digits < row.size() && row[digits] >= '0' && row[digits] <= '9') ++digits;
            const bool error = row.rfind("==", 0) == 0 && digits > 2 && row.compare(digits, 9, "==ERROR: ") == 0;
            const bool summary = row.rfind("SUMMARY: ", 0) == 0 && row.find("Sanitizer") != std::string::npos;
            if (error || summary || row.find(": runtime error: ") != std::string::npos) return line;
            line = end + 1;
        }
        return std::string::npos;
    }

private:
    // The state letter of /proc/<pid>/stat: "T" once a stop has taken hold.
    bool stopped() const {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text;
        std::getline(in, text);
        const size_t name = text.rfind(')');
        return name != std::string::npos && text.compare(name, 3, ") T") == 0;
    }
    void recordStacks() {
        if (m_pid <= 0 || m_stacksRecorded) return;
        m_stacksRecorded = true;
        std::system(("timeout 120 gdb -p " + std::to_string(m_pid) +
                     " -batch -nx -ex 'thread apply all bt 30' > '" + m_log + ".stacks' 2>&1")
                        .c_str());
    }

    std::string m_binary;
    std::string m_home;
    bool m_ownsHome = false;
    std::string m_log;
    pid_t m_pid = -1;
    bool m_exited = false;
    bool m_stacksRecorded = false;
    int m_status = 0;
    int m_stopSignal = 0;
    int m_outlivedStop = 0;  // stop()'s milliseconds, when the game outlived them
    std::chrono::steady_clock::time_point m_started;
};
