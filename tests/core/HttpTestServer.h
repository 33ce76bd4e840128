#pragma once
// Peers for the HTTP client tests and benchmark, all on 127.0.0.1: the Python
// echo server (started here, port read from its first output line, stopped by
// its process id), a port that refuses, a socket that accepts and never
// answers, a listener that records what it is told, and a small reader for
// the server's JSON echo.

#include "core/ofxHttpTypes.h"
#include "../utils/LoopbackServer.h"
#include "../utils/Waiting.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace httptest {

inline std::string serverScript() {
#ifdef PK_TESTS_DIR
    return std::string(PK_TESTS_DIR) + "/core/fixtures/http_test_server.py";
#else
    return std::string(PK_DATA_DIR) + "/../tests/core/fixtures/http_test_server.py";
#endif
}

class EchoServer : public LoopbackServer {
public:
    // Empty cert and key: plain HTTP. extraArgs go to the script as they are
    // ("--salt", "S" for the game-server mode). Another script may stand in
    // for the echo if it takes the same start-up and TLS options.
    explicit EchoServer(const std::string& cert = std::string(), const std::string& key = std::string(),
                        const std::vector<std::string>& extraArgs = {},
                        const std::string& script = serverScript())
        : LoopbackServer(script, arguments(cert, key, extraArgs)) {}

private:
    static std::vector<std::string> arguments(const std::string& cert, const std::string& key,
                                              const std::vector<std::string>& extraArgs) {
        std::vector<std::string> args;
        if (!cert.empty()) args.insert(args.end(), {"--cert", cert, "--key", key});
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        return args;
    }
};

inline int bindLoopback(int& fd) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// A port that was just free: connecting to it is refused.
inline int refusingPort() {
    int fd;
    int port = bindLoopback(fd);
    close(fd);
    return port;
}

// Listens but never accepts: the system completes the connection, nobody
// ever writes or reads.
class SilentSocket {
public:
    SilentSocket() {
        m_port = bindLoopback(m_fd);
        listen(m_fd, 64);
    }
    ~SilentSocket() { close(m_fd); }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
    int port() const { return m_port; }
    std::string authority() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

struct Call {
    bool error = false;
    ofxHttpResponse response;
};

// Records every call, from whatever thread, and lets a test wait for them.
class RecordingListener : public ofxHttpEventListener {
public:
    void newResponse(ofxHttpResponse& response) override { record(false, response); }
    void newError(ofxHttpResponse& response) override { record(true, response); }

    bool waitFor(size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, waiting::scaled(limit), [&] { return m_calls.size() >= count; });
    }
    std::vector<Call> calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }

protected:
    virtual void record(bool error, const ofxHttpResponse& response) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(Call{error, response});
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

// Just enough JSON for the echo: objects, arrays, strings (with \u escapes
// below 256, which is all the server writes), numbers and literals.
struct Json {
    enum Kind { NUL, STRING, NUMBER, ARRAY, OBJECT, BOOL } kind = NUL;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json& operator[](const std::string& key) const {
        static const Json none;
        for (const auto& m : members) {
            if (m.first == key) return m.second;
        }
        return none;
    }
    const Json& operator[](size_t i) const {
        static const Json none;
        return i < items.size() ? items[i] : none;
    }

    static Json parse(const std::string& in) {
        size_t at = 0;
        Json value;
        if (!read(in, at, value)) return Json();
        return value;
    }

private:
    static void blanks(const std::string& in, size_t& at) {
        while (at < in.size() && (in[at] == ' ' || in[at] == '\n' || in[at] == '\r' || in[at] == '\t')) ++at;
    }
    static bool readString(const std::string& in, size_t& at, std::string& out) {
        if (at >= in.size() || in[at] != '"') return false;
        for (++at; at < in.size(); ++at) {
            char c = in[at];
            if (c == '"') {
                ++at;
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++at >= in.size()) return false;
            switch (in[at]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u':
                if (at + 4 >= in.size()) return false;
                out += static_cast<char>(std::stoi(in.substr(at + 1, 4), nullptr, 16));
                at += 4;
                break;
            default: out += in[at]; break;
            }
        }
        return false;
    }
    static bool read(const std::string& in, size_t& at, Json& out) {
        blanks(in, at);
        if (at >= in.size()) return false;
        char c = in[at];
        if (c == '"') {
            out.kind = STRING;
            return readString(in, at, out.text);
        }
        if (c == '[' || c == '{') {
            bool object = c == '{';
            out.kind = object ? OBJECT : ARRAY;
            ++at;
            blanks(in, at);
            if (at < in.size() && in[at] == (object ? '}' : ']')) {
                ++at;
                return true;
            }
            for (;;) {
                std::string key;
                if (object) {
                    blanks(in, at);
                    if (!readString(in, at, key)) return false;
                    blanks(in, at);
                    if (at >= in.size() || in[at++] != ':') return false;
                }
                Json item;
                if (!read(in, at, item)) return false;
                if (object) {
                    out.members.emplace_back(key, item);
                } else {
                    out.items.push_back(item);
                }
                blanks(in, at);
                if (at >= in.size()) return false;
                if (in[at] == ',') {
                    ++at;
                    continue;
                }
                if (in[at] != (object ? '}' : ']')) return false;
                ++at;
                return true;
            }
        }
        size_t start = at;
        while (at < in.size() && in[at] != ',' && in[at] != '}' && in[at] != ']' && in[at] != ' ') ++at;
        out.text = in.substr(start, at - start);
        out.kind = out.text == "null" ? NUL : (out.text == "true" || out.text == "false") ? BOOL : NUMBER;
        return !out.text.empty();
    }
};

// The echoed headers as pairs, in the order the server received them.
inline std::vector<std::pair<std::string, std::string>> echoedHeaders(const Json& echo) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& pair : echo["headers"].items) out.emplace_back(pair[0].text, pair[1].text);
    return out;
}

inline std::vector<std::string> headerValues(const Json& echo, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& h : echoedHeaders(echo)) {
        if (h.first == name) out.push_back(h.second);
    }
    return out;
}

}  // namespace httptest
