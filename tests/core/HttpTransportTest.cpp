/*
 * Checks how HttpTransport splits addresses, how it shows them in a log, and how whole sends
 * behave against the loopback echo server, a refusing port and a silent socket. Every send goes
 * through sendOnce, which builds a transport with a 5 s connect wait and the chosen receive wait,
 * gives it a RecordingListener and reads the calls right after send returns. The tests therefore
 * rely on send having told the listener before it returns. When exactly one call arrived, its body
 * is parsed as the server's JSON echo, whose method, path, query, body and headers the tests
 * compare.
 */
#include "core/HttpTransport.h"

#include "HttpTestServer.h"

#include <gtest/gtest.h>

using namespace httptest;
using namespace std::chrono_literals;

namespace {

// echo stays an empty NUL value unless exactly one call was recorded.
struct Sent {
    std::vector<Call> calls;
    Json echo;
};

// The receive wait defaults to 5 s; the failure tests pass 500 ms so that a silent peer ends
// quickly.
Sent sendOnce(const std::string& url, int method = OFX_HTTP_GET,
              const std::map<std::string, std::string>& headers = {}, const std::string& body = "",
              std::chrono::milliseconds receive = 5000ms) {
    RecordingListener listener;
    HttpTransport(5000ms, receive).send(method, url, headers, body, &listener);
    Sent sent;
    sent.calls = listener.calls();
    if (sent.calls.size() == 1) sent.echo = Json::parse(sent.calls[0].response.body);
    return sent;
}

}  // namespace

// The scheme is matched whatever its case, and a missing or empty port falls back to 80 or 443. A
// query with no path gets a leading "/", IPv6 brackets are stripped, the fragment is dropped and a
// space in the path becomes %20.
TEST(HttpTransport, SplitsAddressesItCanSend) {
    struct Case {
        const char* url;
        bool https;
        const char* host;
        uint16_t port;
        const char* target;
    };
    const Case cases[] = {
        {"http://example.org/p", false, "example.org", 80, "/p"},
        {"HTTPS://example.org:8443?q=1", true, "example.org", 8443, "/?q=1"},
        {"http://[::1]:81/x?y#frag", false, "::1", 81, "/x?y"},
        {"https://h", true, "h", 443, "/"},
        {"http://h:/a b", false, "h", 80, "/a%20b"},
    };
    for (const Case& c : cases) {
        HttpUrl url;
        ASSERT_TRUE(splitHttpUrl(c.url, url)) << c.url;
        EXPECT_EQ(url.https, c.https) << c.url;
        EXPECT_EQ(url.host, c.host) << c.url;
        EXPECT_EQ(url.port, c.port) << c.url;
        EXPECT_EQ(url.target, c.target) << c.url;
    }
}

// Refused: a non-HTTP or missing scheme, an empty host, a port of 0, above 65535 or not all
// digits, user info, an unclosed or invalid IPv6 literal, and a space or CR LF in the host.
TEST(HttpTransport, RefusesAddressesItCannotSend) {
    const char* cases[] = {"ftp://h/",          "h/p",           "http://",        "http://:80/",
                           "http://h:0/",       "http://h:65536/", "http://h:8x/", "http://user@h/",
                           "http://[::1/",      "http://[zz]/",  "http://bad host/", "http://h\r\nX: 1/"};
    for (const char* c : cases) {
        HttpUrl url;
        EXPECT_FALSE(splitHttpUrl(c, url)) << c;
    }
}

// What a log line shows of an address: neither its query or fragment nor a
// password before the host, and everything else as it stands.
TEST(HttpTransport, AnAddressForTheLogKeepsNoSecret) {
    // In "a@b:pw@h" everything up to the last @ before the host is dropped. An @ in the path is
    // kept, credentials inside the query go with the query, and text with no scheme comes back
    // unchanged.
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://h/a/pic.png", "http://h/a/pic.png"},
        {"https://h:8443/api/?cmd=get&token=t", "https://h:8443/api/"},
        {"http://h/p#sig=s", "http://h/p"},
        {"http://user:pw@h:81/p?q=1", "http://h:81/p"},
        {"http://a@b:pw@h/p", "http://h/p"},
        {"http://user:pw@h", "http://h"},
        {"http://h/pics/logo@2x.png", "http://h/pics/logo@2x.png"},
        {"http://h?next=http://user:pw@x/", "http://h"},
        {"logo@2x.png", "logo@2x.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(httpUrlForLog(c.url), c.shown) << c.url;
}

// Statuses 404 and 503 still arrive through newResponse with error false, carrying the server's
// reason text and the URL exactly as it was sent.
TEST(HttpTransport, ReplyOfAnyStatusReachesNewResponse) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    struct Case {
        int status;
        const char* reason;
    };
    for (const Case& c : {Case{200, "OK"}, Case{404, "Not Found"}, Case{503, "Service Unavailable"}}) {
        std::string url = server.url("/dir/file.txt?status=" + std::to_string(c.status));
        Sent sent = sendOnce(url);
        ASSERT_EQ(sent.calls.size(), 1u);
        const ofxHttpResponse& r = sent.calls[0].response;
        EXPECT_FALSE(sent.calls[0].error);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.url, url);
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(sent.echo["method"].text, "GET");
        EXPECT_EQ(sent.echo["path"].text, "/dir/file.txt");
        EXPECT_EQ(sent.echo["query"].text, "status=" + std::to_string(c.status));
    }
}

// The echo server sends its content type under the header name given by ctname, here all lower
// case, and the reply's contentType stays empty.
TEST(HttpTransport, ContentTypeIsTakenOnlyUnderItsExactName) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    Sent sent = sendOnce(server.url("/?ctname=content-type"));
    ASSERT_EQ(sent.calls.size(), 1u);
    EXPECT_EQ(sent.calls[0].response.status, 200);
    EXPECT_EQ(sent.calls[0].response.contentType, "");
}

TEST(HttpTransport, BodyGetsAContentTypeOnlyWhenTheCallerGaveNone) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    struct Case {
        int method;
        std::map<std::string, std::string> headers;
        std::string body;
        const char* verb;
        std::vector<std::string> contentTypes;
    };
    // PUT with a body and no headers gets application/octet_stream. POST with the caller's text/x
    // carries only that one value, and its 4-byte body with an embedded NUL arrives whole. GET and
    // DELETE without a body get no Content-Type.
    const Case cases[] = {
        {OFX_HTTP_GET, {}, "", "GET", {}},
        {OFX_HTTP_PUT, {}, "abc", "PUT", {"application/octet_stream"}},
        {OFX_HTTP_POST, {{"Content-Type", "text/x"}}, std::string("a\0bc", 4), "POST", {"text/x"}},
        {OFX_HTTP_DELETE, {{"X-Token", "7"}}, "", "DELETE", {}},
    };
    for (const Case& c : cases) {
        Sent sent = sendOnce(server.url("/r"), c.method, c.headers, c.body);
        ASSERT_EQ(sent.calls.size(), 1u) << c.verb;
        EXPECT_EQ(sent.echo["method"].text, c.verb);
        EXPECT_EQ(sent.echo["body"].text, c.body) << c.verb;
        EXPECT_EQ(headerValues(sent.echo, "Content-Type"), c.contentTypes) << c.verb;
        for (const auto& h : c.headers) {
            EXPECT_EQ(headerValues(sent.echo, h.first), std::vector<std::string>{h.second}) << c.verb;
        }
    }
}

TEST(HttpTransport, LongReplyIsReadWhole) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    // 300000 bytes take many reads. Sampling every 4999 bytes checks the server's repeating
    // alphabet; for example, byte 4999 must be 'a' + 7, that is 'h'.
    const size_t size = 300000;
    Sent sent = sendOnce(server.url("/?size=" + std::to_string(size)));
    ASSERT_EQ(sent.calls.size(), 1u);
    const std::string& body = sent.calls[0].response.body;
    ASSERT_EQ(body.size(), size);
    for (size_t i = 0; i < size; i += 4999) ASSERT_EQ(body[i], static_cast<char>('a' + i % 26)) << i;
}

TEST(HttpTransport, AddressGoesOutAsGivenWithUnsafeBytesEscaped) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    // Escapes that are already present (%2F, %41) and the + are passed through unchanged, and only
    // the fragment is left off.
    Sent kept = sendOnce(server.url("/a%2Fb/c?x=1&y=%41+b#frag"));
    EXPECT_EQ(kept.echo["path"].text, "/a%2Fb/c");
    EXPECT_EQ(kept.echo["query"].text, "x=1&y=%41+b");

    // The space and CR LF are escaped on the wire, so no extra header line appears, while
    // response.url still reports the address exactly as the caller gave it.
    std::string injected = server.url("/p q?v=\r\nX-Injected: 1");
    Sent escaped = sendOnce(injected);
    ASSERT_EQ(escaped.calls.size(), 1u);
    EXPECT_EQ(escaped.calls[0].response.url, injected);
    EXPECT_EQ(escaped.echo["path"].text, "/p%20q");
    EXPECT_EQ(escaped.echo["query"].text, "v=%0D%0AX-Injected:%201");
    EXPECT_TRUE(headerValues(escaped.echo, "X-Injected").empty());

    // A header whose value holds CR LF is dropped entirely rather than escaped, and the other
    // headers are still sent.
    Sent header = sendOnce(server.url("/"), OFX_HTTP_GET, {{"X-A", "1\r\nX-Injected: 1"}, {"X-B", "2"}});
    EXPECT_TRUE(headerValues(header.echo, "X-Injected").empty());
    EXPECT_TRUE(headerValues(header.echo, "X-A").empty());
    EXPECT_EQ(headerValues(header.echo, "X-B"), std::vector<std::string>{"2"});
}

// A refused port and a silent socket both report "Can't connect". The short=100 request ends in
// "Can't receive data", and addresses that cannot be split give "Can't Connect" with a capital C.
// Method 3 is rejected, and every failure has status -1 and an empty URL, body and content type.
TEST(HttpTransport, FailuresReachNewErrorWithMinusOneAndTheirText) {
    EchoServer server;
    ASSERT_TRUE(server.ok());
    SilentSocket silent;
    struct Case {
        std::string url;
        int method;
        const char* reason;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(refusingPort()) + "/", OFX_HTTP_GET, "Can't connect"},
        {"http://" + silent.authority() + "/", OFX_HTTP_GET, "Can't connect"},
        {server.url("/?short=100"), OFX_HTTP_GET, "Can't receive data"},
        {"ftp://127.0.0.1/file", OFX_HTTP_GET, "Can't Connect"},
        {"not an address", OFX_HTTP_GET, "Can't Connect"},
        {server.url("/"), 3, "Unsupported method"},
    };
    for (const Case& c : cases) {
        Sent sent = sendOnce(c.url, c.method, {}, "", 500ms);
        ASSERT_EQ(sent.calls.size(), 1u) << c.url;
        const ofxHttpResponse& r = sent.calls[0].response;
        EXPECT_TRUE(sent.calls[0].error) << c.url;
        EXPECT_EQ(r.status, -1) << c.url;
        EXPECT_EQ(r.reason, c.reason) << c.url;
        EXPECT_EQ(r.url, "") << c.url;
        EXPECT_EQ(r.body, "") << c.url;
        EXPECT_EQ(r.contentType, "") << c.url;
    }
    // Without a listener the result is simply dropped.
    HttpTransport(500ms, 500ms).send(OFX_HTTP_GET, cases[0].url, {}, "", nullptr);
}

// The reason keeps the step's name, but the log tells a peer that was never
// reached from one that took the request and let the wait run out.
TEST(HttpTransport, TheLogTellsAnAnswerThatTimedOutFromNoConnection) {
    // The silent socket's listen backlog completes the connection, so the request is written and
    // only the answer times out. The refused port never connects, yet both report the same reason.
    SilentSocket silent;
    struct Case {
        std::string url;
        const char* logged;
        const char* notLogged;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(refusingPort()) + "/", ": Can't connect (", "answer"},
        {"http://" + silent.authority() + "/", ": the request was sent, but the answer timed out (",
         "Can't connect"},
    };
    for (const Case& c : cases) {
        // The transport writes its log lines to stdout, so the log is captured around the send.
        testing::internal::CaptureStdout();
        Sent sent = sendOnce(c.url, OFX_HTTP_GET, {}, "", 500ms);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_EQ(sent.calls.size(), 1u) << c.url;
        EXPECT_EQ(sent.calls[0].response.reason, "Can't connect") << c.url;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find(c.notLogged), std::string::npos) << log;
    }
}
