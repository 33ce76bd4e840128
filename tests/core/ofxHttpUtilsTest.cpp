/*
 * Drives the HTTP client end to end against local servers: an echo server that reports the method,
 * path, query, headers, body and decoded form it received, a socket that never answers, and a
 * refusing port. Queued requests (addUrl, addForm) go out one at a time per listener, in order,
 * and failures are reported while the queue moves on. Immediate requests (sendLibeventRequest)
 * return 0 when started, -1 when refused up front, and report a teapot status when no answer
 * comes. Reply caps, HTTPS certificates, reentrant calls, many callers and stopping are covered
 * too.
 */
#include "core/ofxHttpUtils.h"

#include "HttpTestServer.h"
#include "core/FileText.h"
#include "core/HttpTransport.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

using namespace httptest;
using namespace std::chrono_literals;

namespace {

// Short limits keep the failure cases quick; the whole-exchange limit keeps its default unless a
// test sets it.
HttpTimeouts shortTimeouts() {
    HttpTimeouts t;
    t.form = 1000ms;
    t.queuedConnect = 2000ms;
    t.queuedReceive = 1000ms;
    t.immediate = 1000ms;
    return t;
}

// Fields are added in the given order, duplicates and differing cases included, so the client's
// own merging is what gets tested.
HttpForm makeForm(int method, const std::string& action, ofxHttpEventListener* listener,
                  const std::vector<std::pair<std::string, std::string>>& fields = {}) {
    HttpForm form;
    form.method = method;
    form.action = action;
    form.listener = listener;
    for (const auto& f : fields) form.addFormField(f.first, f.second);
    return form;
}

// Three certificates made with the openssl tool: one the process trusts, one
// it does not, and a trusted one issued for another name. OpenSSL reads the
// trusted ones from SSL_CERT_FILE when the client's TLS context is made, which
// happens at the first https request, after this set-up.
class Certificates : public testing::Environment {
public:
    static std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/pk_http_certsXXXXXX";
        // If no temporary folder can be made, dir stays empty and the HTTPS test skips itself.
        if (!mkdtemp(pattern)) return;
        dir = pattern;
        // The third certificate is trusted but names only another host, so it tests the host-name
        // check apart from trust.
        bool made = make("trusted", "IP:127.0.0.1,DNS:localhost") &&
                    make("untrusted", "IP:127.0.0.1,DNS:localhost") &&
                    make("othername", "DNS:elsewhere.invalid");
        // Any openssl failure clears dir, which is the signal the HTTPS test checks.
        if (!made) {
            dir.clear();
            return;
        }
        std::ofstream bundle(dir + "/bundle.pem");
        // Only trusted and othername go into the bundle, so untrusted fails on trust and othername
        // fails on its name.
        bundle << readFileText(dir + "/trusted.crt") << readFileText(dir + "/othername.crt");
        bundle.close();
        // Must be set before the first https request, when the client's TLS context reads it; it
        // overwrites any value the process already had.
        setenv("SSL_CERT_FILE", (dir + "/bundle.pem").c_str(), 1);
    }
    void TearDown() override {
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }

private:
    static bool make(const std::string& name, const std::string& altNames) {
        // Makes a self-signed P-256 certificate valid for two days with the given subject
        // alternative names; output is discarded and only the exit status counts.
        std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                              " -days 2 -subj /CN=" + name + " -addext subjectAltName=" + altNames +
                              " -keyout '" + dir + "/" + name + ".key' -out '" + dir + "/" + name +
                              ".crt' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
};
std::string Certificates::dir;
// Registering during static initialisation makes gtest run SetUp before the first test and
// TearDown after the last.
testing::Environment* const certificates = testing::AddGlobalTestEnvironment(new Certificates);

// Keeps echoed headers whose names match one of names exactly, formatted "Name: value" in the
// order the server received them, so both order and letter case can be checked.
std::vector<std::string> namesSent(const Json& echo, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& h : echoedHeaders(echo)) {
        for (const auto& n : names) {
            if (h.first == n) out.push_back(h.first + ": " + h.second);
        }
    }
    return out;
}

}  // namespace

TEST(ofxHttpUtils, QueuedRecordsGoOutOneByOneInOrder) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    RecordingListener listener;
    ofxHttpUtils client(shortTimeouts());

    // The URL goes out exactly as written, escapes and query untouched.
    client.addUrl(server.url("/exact?x=%20y&sig=ab"), &listener);
    client.addForm(makeForm(OFX_HTTP_GET, server.url("/get"), &listener, {{"a", "1"}, {"b", "2"}}));
    // Method 3 is neither GET nor POST; the expected echo shows it goes out as a GET with the
    // fields added after a second "?", giving the query "x=1?c=3".
    client.addForm(makeForm(3, server.url("/three?x=1"), &listener, {{"c", "3"}}));
    // Method 0 also goes out as a GET; with no fields the query stays empty.
    client.addForm(makeForm(0, server.url("/zero"), &listener));
    // "A" and "a" are one field; the spelling kept is the first one seen, "A".
    client.addForm(makeForm(OFX_HTTP_POST, server.url("/post?q=1"), &listener,
                            {{"b", "2"}, {"A", "first"}, {"c", "x y&z=%"}, {"a", "second"}}));
    // A 404 is still an answer, so on the queued path it is not reported as an error.
    client.addUrl(server.url("/missing?status=404"), &listener);
    // The queue sends one request at a time, so the six calls arrive in the order they were added.
    ASSERT_TRUE(listener.waitFor(6));

    struct Expected {
        const char* method;
        const char* path;
        const char* query;
    };
    const Expected expected[] = {
        {"GET", "/exact", "x=%20y&sig=ab"}, {"GET", "/get", "a=1&b=2"}, {"GET", "/three", "x=1?c=3"},
        {"GET", "/zero", ""},               {"POST", "/post", "q=1"},   {"GET", "/missing", "status=404"},
    };
    std::vector<Call> calls = listener.calls();
    ASSERT_EQ(calls.size(), 6u);
    for (size_t i = 0; i < calls.size(); ++i) {
        Json echo = Json::parse(calls[i].response.body);
        EXPECT_FALSE(calls[i].error) << i;
        EXPECT_EQ(echo["method"].text, expected[i].method) << i;
        EXPECT_EQ(echo["path"].text, expected[i].path) << i;
        EXPECT_EQ(echo["query"].text, expected[i].query) << i;
    }
    // For a GET form, the reported URL includes the query built from the fields.
    EXPECT_EQ(calls[1].response.url, server.url("/get?a=1&b=2"));
    EXPECT_EQ(calls[5].response.status, 404);

    // The form: one value per name whatever its case, the last one given,
    // listed by name without regard to case; decoded by Python's own parser.
    const ofxHttpResponse& post = calls[4].response;
    Json echo = Json::parse(post.body);
    EXPECT_EQ(post.status, 200);
    EXPECT_EQ(post.reason, "OK");
    EXPECT_EQ(post.url, server.url("/post?q=1"));
    EXPECT_EQ(post.contentType, "application/json");
    EXPECT_EQ(headerValues(echo, "Content-Type"), std::vector<std::string>{"application/x-www-form-urlencoded"});
    const std::vector<std::pair<std::string, std::string>> fields{{"A", "second"}, {"b", "2"}, {"c", "x y&z=%"}};
    ASSERT_EQ(echo["form"].items.size(), fields.size()) << echo["body"].text;
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(echo["form"][i][0].text, fields[i].first);
        EXPECT_EQ(echo["form"][i][1].text, fields[i].second);
    }
}

TEST(ofxHttpUtils, QueuedFailuresReachNewErrorAndTheQueueMovesOn) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    SilentSocket silent;
    std::string refused = "127.0.0.1:" + std::to_string(refusingPort());
    struct Case {
        int method;
        std::string action;
        int status;
        const char* reason;
        std::string url;
    };
    // Failed POSTs report 400 with reason "time out " and keep their URL; failed GETs report -1,
    // "Can't connect" and an empty URL, whether the peer refused, stayed silent or the scheme is
    // not http.
    const Case cases[] = {
        {OFX_HTTP_POST, "http://" + refused + "/p", 400, "time out ", "http://" + refused + "/p"},
        {OFX_HTTP_POST, "http://" + silent.authority() + "/p", 400, "time out ", "http://" + silent.authority() + "/p"},
        {OFX_HTTP_POST, "ftp://127.0.0.1/p", 400, "time out ", "ftp://127.0.0.1/p"},
        {OFX_HTTP_GET, "http://" + refused + "/g", -1, "Can't connect", ""},
        {OFX_HTTP_GET, "http://" + silent.authority() + "/g", -1, "Can't connect", ""},
    };
    ofxHttpUtils client(shortTimeouts());
    // A queued request without a listener must not stall the queue; nothing is recorded for it.
    client.addUrl("http://" + refused + "/nobody", nullptr);
    RecordingListener listener;
    for (const Case& c : cases) client.addForm(makeForm(c.method, c.action, &listener, {{"k", "v"}}));
    client.addUrl(server.url("/after"), &listener);
    // The sixth call reaching /after shows that every failure let the queue move on.
    ASSERT_TRUE(listener.waitFor(6));

    std::vector<Call> calls = listener.calls();
    ASSERT_EQ(calls.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(calls[i].error) << cases[i].action;
        EXPECT_EQ(calls[i].response.status, cases[i].status) << cases[i].action;
        EXPECT_EQ(calls[i].response.reason, cases[i].reason) << cases[i].action;
        EXPECT_EQ(calls[i].response.url, cases[i].url) << cases[i].action;
        EXPECT_EQ(calls[i].response.body, "") << cases[i].action;
    }
    EXPECT_FALSE(calls[5].error);
    EXPECT_EQ(Json::parse(calls[5].response.body)["path"].text, "/after");
}

// Replies too large, endless or trickling are cut off and end as failures,
// on the queue and on the immediate path alike, each within its own limit.
TEST(ofxHttpUtils, RepliesPastTheirCapOrTheWholeExchangeTimeAreCutOff) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    HttpTimeouts timeouts = shortTimeouts();
    // The trickling reply sends slowly enough to pass 2.5 s, so only this whole-exchange limit
    // ends it.
    timeouts.whole = 2500ms;
    ofxHttpUtils client(timeouts);
    struct Case {
        const char* name;
        std::string target;
        size_t cap;
        bool answered;
    };
    const Case cases[] = {
        {"within its cap", "/fits?size=1000", 1000, true},
        {"announced past its cap", "/big?size=1001", 1000, false},
        {"past the default cap, no length announced", "/endless?endless=1", kHttpDefaultReplyBytes, false},
        {"trickling past the whole time", "/drip?size=400&drip=0.02", kHttpDefaultReplyBytes, false},
    };
    std::vector<std::unique_ptr<RecordingListener>> queued, immediate;
    for (const Case& c : cases) {
        queued.push_back(std::make_unique<RecordingListener>());
        immediate.push_back(std::make_unique<RecordingListener>());
        // Each case is sent both ways, queued and immediate, with the same cap.
        client.addUrl(server.url(c.target), queued.back().get(), c.cap);
        ASSERT_EQ(client.sendLibeventRequest(OFX_HTTP_GET, server.authority(), c.target, {}, "",
                                             immediate.back().get(), "http", c.cap),
                  0);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        for (RecordingListener* listener : {queued[i].get(), immediate[i].get()}) {
            ASSERT_TRUE(listener->waitFor(1));
            const Call call = listener->calls().front();
            EXPECT_EQ(call.error, !cases[i].answered);
            // Answered cases must deliver all 1000 bytes; for cut ones this compares the size with
            // itself, and the check below limits it instead.
            EXPECT_EQ(call.response.body.size(), cases[i].answered ? 1000u : call.response.body.size());
            if (!cases[i].answered) {
                EXPECT_LE(call.response.body.size(), 1000u) << "no part of a cut reply is handed on";
            }
        }
    }
}

// A request held by its peer holds back only its own listener's later
// requests: another listener's go out and are answered meanwhile.
TEST(ofxHttpUtils, OneSlowPeerHoldsBackOnlyItsOwnListener) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    HttpTimeouts timeouts = shortTimeouts();
    // Long receive and whole limits keep the held request waiting for its release instead of
    // timing out.
    timeouts.queuedReceive = 60000ms;
    timeouts.whole = 60000ms;
    ofxHttpUtils client(timeouts);
    RecordingListener slow, other;
    // With hold=gate, the server keeps this request until /control/release_hold names the gate.
    client.addUrl(server.url("/held?hold=gate"), &slow);
    client.addUrl(server.url("/after-held"), &slow);
    for (int i = 0; i < 3; ++i) client.addUrl(server.url("/other?n=" + std::to_string(i)), &other);
    // The other listener's three requests finish while slow's first request is still held.
    ASSERT_TRUE(other.waitFor(3));
    EXPECT_TRUE(slow.calls().empty()) << "the held request and the one after it wait";
    for (const Call& call : other.calls()) EXPECT_FALSE(call.error);
    // The gate is released over a separate direct exchange, not through the client under test.
    HttpTransport::exchange(OFX_HTTP_GET, server.url("/control/release_hold?name=gate"), {}, "", 5s, 5s);
    ASSERT_TRUE(slow.waitFor(2));
    const std::vector<Call> calls = slow.calls();
    EXPECT_EQ(Json::parse(calls[0].response.body)["path"].text, "/held");
    EXPECT_EQ(Json::parse(calls[1].response.body)["path"].text, "/after-held") << "a listener's own order holds";
}

TEST(ofxHttpUtils, ImmediateRequestSendsMethodHeadersAndBody) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    const std::string host = server.authority();
    struct Case {
        int method;
        std::string uri;
        std::map<std::string, std::string> headers;
        std::string body;
        const char* verb;
        std::vector<std::string> sent;  // Host and content-type headers in the order sent
    };
    const Case cases[] = {
        {OFX_HTTP_PUT, "/put?x=1", {{"X-A", "1"}, {"content-type", "application/json"}}, "{\"k\":1}", "PUT",
         {"Host: " + host, "Content-Type: text/plain", "X-A: 1", "content-type: application/json"}},
        {OFX_HTTP_POST, "/post", {{"Content-Type", "application/json"}, {"Host", "example.test"}}, "[]", "POST",
         {"Content-Type: application/json", "Host: example.test"}},
        {OFX_HTTP_GET, "/get?a=b", {{"X-Bad\r\nX-Injected", "1"}, {"X-C", "1\r\nX-Injected: 2"}}, "", "GET",
         {"Host: " + host, "Content-Type: text/plain"}},
        {OFX_HTTP_DELETE, "/del", {}, "", "DELETE", {"Host: " + host, "Content-Type: text/plain"}},
    };
    ofxHttpUtils client(shortTimeouts());
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    for (const Case& c : cases) {
        listeners.push_back(std::make_unique<RecordingListener>());
        EXPECT_EQ(client.sendLibeventRequest(c.method, host, c.uri, c.headers, c.body, listeners.back().get()), 0);
    }
    for (size_t i = 0; i < listeners.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(listeners[i]->waitFor(1)) << c.verb;
        Call call = listeners[i]->calls()[0];
        Json echo = Json::parse(call.response.body);
        EXPECT_FALSE(call.error) << c.verb;
        EXPECT_EQ(call.response.status, 200) << c.verb;
        EXPECT_EQ(call.response.reason, "OK") << c.verb;
        // The immediate path reports the request URI as the response URL, not a full URL.
        EXPECT_EQ(call.response.url, c.uri) << c.verb;
        EXPECT_EQ(echo["method"].text, c.verb);
        EXPECT_EQ(echo["path"].text + (echo["query"].text.empty() ? "" : "?" + echo["query"].text), c.uri);
        EXPECT_EQ(echo["body"].text, c.body) << c.verb;
        EXPECT_EQ(namesSent(echo, {"Host", "Content-Type", "content-type", "X-A"}), c.sent) << c.verb;
        EXPECT_TRUE(headerValues(echo, "X-Injected").empty()) << c.verb;
    }
}

TEST(ofxHttpUtils, ImmediateRepliesAreSortedByStatusAndReadWhole) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    struct Case {
        std::string uri;
        bool error;
        int status;
        const char* reason;
    };
    // Only 2xx counts as success; a redirect and other statuses are errors carrying their standard
    // reason phrase.
    const Case cases[] = {
        {"/?status=200", false, 200, "OK"},
        {"/?status=201", false, 201, "Created"},
        {"/?status=302", true, 302, "Found"},
        {"/?status=404", true, 404, "Not Found"},
        {"/?status=500", true, 500, "Internal Server Error"},
        {"/?size=200000", false, 200, "OK"},  // far beyond one 64 KiB read
    };
    ofxHttpUtils client(shortTimeouts());
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    for (const Case& c : cases) {
        listeners.push_back(std::make_unique<RecordingListener>());
        client.sendLibeventRequest(OFX_HTTP_GET, server.authority(), c.uri, {}, "", listeners.back().get());
    }
    for (size_t i = 0; i < listeners.size(); ++i) {
        ASSERT_TRUE(listeners[i]->waitFor(1)) << cases[i].uri;
        Call call = listeners[i]->calls()[0];
        EXPECT_EQ(call.error, cases[i].error) << cases[i].uri;
        EXPECT_EQ(call.response.status, cases[i].status) << cases[i].uri;
        EXPECT_EQ(call.response.reason, cases[i].reason) << cases[i].uri;
        EXPECT_EQ(call.response.url, cases[i].uri);
        // The immediate path leaves the content type empty.
        EXPECT_EQ(call.response.contentType, "");
    }
    const std::string body = listeners.back()->calls()[0].response.body;
    ASSERT_EQ(body.size(), 200000u);
    // The server fills the body with 'a' + i % 26; sampling every 3001st byte checks that the
    // reads were joined in order.
    for (size_t i = 0; i < body.size(); i += 3001) ASSERT_EQ(body[i], static_cast<char>('a' + i % 26)) << i;
}

TEST(ofxHttpUtils, ImmediateRequestWithoutAnswerGetsTheTeapot) {
    SilentSocket silent;
    struct Case {
        int method;
        std::string host;
        std::string scheme;
        int started;
    };
    // The first three start and return 0 but get no answer. The last four are refused at once with
    // -1: an unknown method, a host with a space, port 99999 and an unknown scheme. The scheme may
    // be given with or without "://".
    const Case cases[] = {
        {OFX_HTTP_GET, "127.0.0.1:" + std::to_string(refusingPort()), "http", 0},
        {OFX_HTTP_PUT, silent.authority(), "http://", 0},
        {OFX_HTTP_GET, silent.authority(), "https", 0},
        {3, "127.0.0.1", "http", -1},
        {OFX_HTTP_GET, "bad host", "http", -1},
        {OFX_HTTP_GET, "127.0.0.1:99999", "http", -1},
        {OFX_HTTP_GET, "127.0.0.1", "gopher", -1},
    };
    ofxHttpUtils client(shortTimeouts());
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    for (const Case& c : cases) {
        listeners.push_back(std::make_unique<RecordingListener>());
        EXPECT_EQ(client.sendLibeventRequest(c.method, c.host, "/x", {}, "body", listeners.back().get(), c.scheme),
                  c.started)
            << c.host;
    }
    // A request without a listener goes to the silent socket without disturbing the recorded ones.
    client.sendLibeventRequest(OFX_HTTP_GET, silent.authority(), "/", {}, "", nullptr);
    for (size_t i = 0; i < listeners.size(); ++i) {
        ASSERT_TRUE(listeners[i]->waitFor(1)) << cases[i].host;
        std::vector<Call> calls = listeners[i]->calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].error);
        EXPECT_EQ(calls[0].response.status, 418) << cases[i].host;
        EXPECT_EQ(calls[0].response.reason, "I'm a teapot (RFC 2324)");
        EXPECT_EQ(calls[0].response.url, "127.0.0.1");
        EXPECT_EQ(calls[0].response.body, "NULL evhttp_request (maybe that's because of no network connection)");
    }
}

TEST(ofxHttpUtils, HttpsNeedsACertificateTrustedForTheHost) {
    if (Certificates::dir.empty()) GTEST_SKIP() << "the openssl tool could not make test certificates";
    const std::string& dir = Certificates::dir;
    EchoServer trusted(dir + "/trusted.crt", dir + "/trusted.key");
    EchoServer untrusted(dir + "/untrusted.crt", dir + "/untrusted.key");
    EchoServer otherName(dir + "/othername.crt", dir + "/othername.key");
    ASSERT_TRUE(trusted.ok() && untrusted.ok() && otherName.ok());

    struct Case {
        const EchoServer* server;
        bool accepted;
    };
    ofxHttpUtils client(shortTimeouts());
    for (const Case& c : {Case{&trusted, true}, Case{&untrusted, false}, Case{&otherName, false}}) {
        RecordingListener queued;
        RecordingListener immediate;
        client.addUrl(c.server->url("/get?a=1", "https"), &queued);
        client.addForm(makeForm(OFX_HTTP_POST, c.server->url("/post", "https"), &queued, {{"k", "v"}}));
        client.sendLibeventRequest(OFX_HTTP_PUT, c.server->authority(), "/put", {}, "up", &immediate, "https://");
        ASSERT_TRUE(queued.waitFor(2));
        ASSERT_TRUE(immediate.waitFor(1));
        std::vector<Call> calls = queued.calls();
        calls.push_back(immediate.calls()[0]);
        // Rejected certificates fail as each path fails elsewhere: -1 for the queued GET, 400 for
        // the queued POST, 418 for the immediate PUT.
        const int failed[] = {-1, 400, 418};
        const char* paths[] = {"/get", "/post", "/put"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(calls[i].error, !c.accepted) << c.server->port() << paths[i];
            if (c.accepted) {
                EXPECT_EQ(calls[i].response.status, 200) << paths[i];
                EXPECT_EQ(Json::parse(calls[i].response.body)["path"].text, paths[i]);
            } else {
                EXPECT_EQ(calls[i].response.status, failed[i]) << paths[i];
            }
        }
        if (c.accepted) {
            EXPECT_EQ(Json::parse(calls[2].response.body)["body"].text, "up");
        }
    }
}

TEST(ofxHttpUtilsThread, ListenersQueueAndStartRequestsFromTheirCalls) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    ofxHttpUtils client(shortTimeouts());

    // Each answer asks for the next step from inside the call, on the worker.
    class Chain : public RecordingListener {
    public:
        Chain(ofxHttpUtils& client, const EchoServer& server) : m_client(client), m_server(server) {}

    protected:
        // Runs on the client's worker thread, so each call here checks that requests can be queued
        // or started from inside a callback.
        void record(bool error, const ofxHttpResponse& response) override {
            std::string path = Json::parse(response.body)["path"].text;
            if (path == "/first") m_client.addUrl(m_server.url("/second"), this);
            if (path == "/second") {
                // The chain alternates paths: /first immediate, /second queued, /third immediate,
                // /fourth a queued form.
                m_client.sendLibeventRequest(OFX_HTTP_POST, m_server.authority(), "/third", {}, "3", this);
            }
            if (path == "/third") m_client.addForm(makeForm(OFX_HTTP_POST, m_server.url("/fourth"), this));
            RecordingListener::record(error, response);
        }

    private:
        ofxHttpUtils& m_client;
        const EchoServer& m_server;
    };
    Chain chain(client, server);
    client.sendLibeventRequest(OFX_HTTP_GET, server.authority(), "/first", {}, "", &chain);
    ASSERT_TRUE(chain.waitFor(4));
    std::vector<Call> calls = chain.calls();
    const char* paths[] = {"/first", "/second", "/third", "/fourth"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(calls[i].error) << paths[i];
        EXPECT_EQ(Json::parse(calls[i].response.body)["path"].text, paths[i]);
    }
}

TEST(ofxHttpUtilsThread, ConcurrentCallersGetEveryAnswerQueuedOnesInOrder) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    ofxHttpUtils client(shortTimeouts());
    const int threads = 4;
    const int each = 5;
    std::vector<std::unique_ptr<RecordingListener>> queued;
    std::vector<std::unique_ptr<RecordingListener>> immediate;
    for (int t = 0; t < threads; ++t) {
        queued.push_back(std::make_unique<RecordingListener>());
        immediate.push_back(std::make_unique<RecordingListener>());
    }
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        // Each thread has its own listeners, so queued order is checked per thread; immediate
        // answers may come in any order, so only their status is checked.
        callers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
                client.addUrl(server.url(path), queued[t].get());
                client.sendLibeventRequest(OFX_HTTP_GET, server.authority(), path, {}, "", immediate[t].get());
            }
        });
    }
    for (auto& c : callers) c.join();
    for (int t = 0; t < threads; ++t) {
        ASSERT_TRUE(queued[t]->waitFor(each));
        ASSERT_TRUE(immediate[t]->waitFor(each));
        std::vector<Call> calls = queued[t]->calls();
        for (int i = 0; i < each; ++i) {
            EXPECT_FALSE(calls[i].error);
            EXPECT_EQ(Json::parse(calls[i].response.body)["path"].text, "/t" + std::to_string(t) + "/" + std::to_string(i));
        }
        for (const Call& call : immediate[t]->calls()) EXPECT_EQ(call.response.status, 200);
    }
}

TEST(ofxHttpUtilsThread, StopDropsWhatIsLeftAndJoins) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    SilentSocket silent;
    RecordingListener inFlight;
    RecordingListener dropped;
    {
        // A queued request under way is finished (here by its receive limit:
        // its peer never answers); what waits behind it for its listener is
        // not, nor an immediate request still unanswered (its limit is far
        // off here).
        HttpTimeouts timeouts = shortTimeouts();
        timeouts.immediate = 60000ms;
        ofxHttpUtils client(timeouts);
        // hold=never is never released, so this request stays under way until its limit.
        client.addUrl(server.url("/slow?hold=never"), &inFlight);
        // Polls the server's started counter, so stop is called only after the request reached the
        // server.
        ASSERT_TRUE(waiting::waitUntil(
            [&] {
                return HttpTransport::exchange(OFX_HTTP_GET, server.url("/control/started"), {}, "", 5s, 5s).body ==
                       "1";
            },
            10s, 10ms))
            << "the queued request never reached the server";
        client.addUrl(server.url("/later"), &inFlight);
        client.sendLibeventRequest(OFX_HTTP_GET, server.authority(), "/?hold=never", {}, "", &dropped);
        // The request under way still reaches its listener, but /later and the unanswered
        // immediate request are dropped without a call.
        client.stop();
        // After stop, a new immediate request is refused with -1.
        EXPECT_EQ(client.sendLibeventRequest(OFX_HTTP_GET, server.authority(), "/", {}, "", &dropped), -1);
    }
    {
        // Immediate requests under way, over the event loop and over TLS.
        ofxHttpUtils client(shortTimeouts());
        client.sendLibeventRequest(OFX_HTTP_GET, silent.authority(), "/", {}, "", &dropped);
        client.sendLibeventRequest(OFX_HTTP_GET, silent.authority(), "/", {}, "", &dropped, "https");
        // Destroying the client while these are pending must drop them without calling the
        // listener.
        std::this_thread::sleep_for(200ms);
    }
    // Only /slow reached its listener; nothing reached dropped.
    EXPECT_EQ(inFlight.calls().size(), 1u);
    EXPECT_TRUE(dropped.calls().empty());
}
