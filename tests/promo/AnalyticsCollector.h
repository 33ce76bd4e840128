#pragma once
// The loopback analytics collector for the tests of the analytics client and
// of the built game: a certificate for 127.0.0.1 made with the openssl tool
// and trusted through SSL_CERT_FILE (read when the first https request makes
// the client's TLS context, and inherited by a started game), and the
// collector script over TLS with the game's key and secret.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/HttpTestServer.h"

namespace analyticstest {

// The folder holding c.crt and c.key, trusted from now on; empty when the
// openssl tool could not make them.
inline std::string makeTrustedCertificate() {
    char pattern[] = "/tmp/pk_analytics_certXXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    const std::string dir = pattern;
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=collector"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" + dir + "/c.key' -out '" + dir + "/c.crt' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::system(("rm -rf '" + dir + "'").c_str());
        return std::string();
    }
    setenv("SSL_CERT_FILE", (dir + "/c.crt").c_str(), 1);
    return dir;
}

inline void removeCertificate(const std::string& dir) {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
}

// serverTs 0: the collector answers init with its own clock.
inline std::unique_ptr<httptest::EchoServer> startCollector(const std::string& certificateDir,
                                                           const std::string& gameKey, const std::string& secret,
                                                           int64_t serverTs = 0) {
    return std::make_unique<httptest::EchoServer>(
        certificateDir + "/c.crt", certificateDir + "/c.key",
        std::vector<std::string>{"--game-key", gameKey, "--secret", secret, "--server-ts", std::to_string(serverTs)},
        std::string(PK_TESTS_DIR) + "/promo/fixtures/analytics_collector.py");
}

} // namespace analyticstest
