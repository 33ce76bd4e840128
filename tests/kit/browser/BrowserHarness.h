#pragma once
// What the tests of real browser windows share: the skip without a display,
// the pages server, a window that writes down every hook it hears, and
// waiting on the web engine while dispatching its events the way the game's
// idle pass does. A program that includes this header loads the web engine,
// which the test build labels and runs apart (tests/CMakeLists.txt).

#include "kit/browser/BrowserModule.h"
#include "kit/browser/HTMLWindow.h"

#include "OwnPagesSandbox.h"

#include "../../utils/LoopbackServer.h"
#include "../../utils/ShellOutput.h"
#include "../../utils/Waiting.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace browsertest {

inline bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

inline std::string pagesScript() { return std::string(PK_TESTS_DIR) + "/kit/browser/fixtures/browser_pages.py"; }

// Dispatches the engine's events until the condition holds or the (scaled)
// limit passes; true when it held.
template <class Condition>
bool pumpUntil(Condition&& condition, std::chrono::milliseconds plainLimit = std::chrono::seconds(20)) {
    return waiting::waitUntil(
        [&] {
            BrowserModule::pump(5);
            return condition();
        },
        plainLimit, std::chrono::milliseconds(0));
}

// A port of 127.0.0.1 that was just free: connecting to it is refused.
inline int refusingPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The X window of a top-level window with this title, as xdotool writes it;
// "" when there is none.
inline std::string windowIdOf(const std::string& title) {
    return searchWindow("--name '^" + title + "$'");
}

// Writes down what its hooks hear and refuses every address holding one of
// the refused texts.
class RecordingWindow : public HTMLWindow {
public:
    explicit RecordingWindow(std::vector<std::string> refused = {}) : m_refused(std::move(refused)) {}

    void onClose() override { closed = true; }
    bool beforeNavigate(const std::string& url) override {
        asked.push_back(url);
        for (const std::string& text : m_refused)
            if (url.find(text) != std::string::npos) return false;
        return true;
    }
    void navigateComplete(const std::string& url) override { completed.push_back(url); }
    void documentComplete(const std::string& body) override { documents.push_back(body); }

    bool askedFor(const std::string& text) const { return holds(asked, text); }
    bool completedAt(const std::string& text) const { return holds(completed, text); }
    bool hasDocument(const std::string& text) const { return holds(documents, text); }

    std::vector<std::string> asked;
    std::vector<std::string> completed;
    std::vector<std::string> documents;
    bool closed = false;

private:
    static bool holds(const std::vector<std::string>& list, const std::string& text) {
        for (const std::string& entry : list)
            if (entry.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> m_refused;
};

}  // namespace browsertest
