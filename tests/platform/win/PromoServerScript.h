#pragma once
// What the window tests of promotions say to our loopback promotion server
// (tests/promo/fixtures/promo_server.py): an answer fixture scripted as its
// next reply, with "@BASE@" standing for the server's own address, and
// whether the game has asked it for a path.

#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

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

inline bool wasAsked(const httptest::EchoServer& server, const std::string& path) {
    using namespace std::chrono_literals;
    const httptest::Json log =
        httptest::Json::parse(HttpTransport::exchange(OFX_HTTP_GET, server.url("/control/log"), {}, "", 5s, 5s).body);
    for (const auto& request : log.items)
        if (request["path"].text == path) return true;
    return false;
}

}  // namespace promoserver
