#pragma once
// What the window tests of promotions say to our loopback promotion server
// (tests/promo/fixtures/promo_server.py): an answer fixture scripted as its
// next reply, with "@BASE@" standing for the server's own address, and
// whether the game has stored what it served.

#include "GameProcess.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace promoserver {

// Scripts the answer of the fixture under tests/promo/fixtures/.
inline void scriptAnswer(const httptest::EchoServer& server, const std::string& fixture) {
    std::ifstream in(std::string(PK_TESTS_DIR) + "/promo/fixtures/" + fixture, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    std::string answer = read.str();
    for (size_t at; (at = answer.find("@BASE@")) != std::string::npos;) answer.replace(at, 6, server.url("/"));
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    std::string escaped;
    for (char c : answer) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    using namespace std::chrono_literals;
    HttpTransport::exchange(OFX_HTTP_PUT, server.url("/control/script"), {},
                            R"([{"status": 200, "body": ")" + escaped + "\"}]", 5s, 5s);
}

// Waits until the game's debug log (it must be started with one) says that
// each path of the server was stored as promotion content: empty then. At the first line that says one
// was not, that line at once (it holds the cause), so a failed download
// fails the test with its reason instead of a picture missing later; a
// note when the game ended or the time ran out first.
inline std::string waitForStoredContent(GameProcess& game, const httptest::EchoServer& server,
                                        const std::vector<std::string>& paths, int milliseconds) {
    const auto end = waiting::deadline(std::chrono::milliseconds(milliseconds));
    for (;;) {
        const bool ended = game.finished(0);
        const bool over = ended || std::chrono::steady_clock::now() >= end;
        const std::string log = game.log();
        size_t stored = 0;
        for (const std::string& path : paths) {
            const std::string content = "promotions: content " + server.url(path);
            const size_t failed = log.find(content + " not stored");
            if (failed != std::string::npos) {
                size_t begin = log.rfind('\n', failed);
                begin = begin == std::string::npos ? 0 : begin + 1;
                return log.substr(begin, log.find('\n', failed) - begin);
            }
            if (log.find(content + " stored\n") != std::string::npos) ++stored;
        }
        if (stored == paths.size()) return std::string();
        if (over) return ended ? "the game ended first" : "the time ran out";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace promoserver
