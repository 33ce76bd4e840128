#pragma once
// The synchronous transport of the HTTP client's queued GET requests, and the
// one blocking exchange that every Poco-based request of the client goes
// through. Runs on the calling thread (the HTTP worker) and keeps no state
// between requests. Accepts http and https (certificates and host names
// verified against the system's trusted authorities) and a host with a port.

#include "core/ofxHttpTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;

// An absolute http or https address taken apart.
struct HttpUrl {
    bool https = false;
    std::string host;    // without brackets for an IPv6 literal
    uint16_t port = 0;   // the scheme's port when the address names none
    std::string target;  // path and query as sent: never empty, unsafe bytes escaped
};

// Splits "http://host[:port]/path?query" (the fragment is dropped). False for
// another scheme, a user part, a bad host or port.
bool splitHttpUrl(const std::string& url, HttpUrl& out);

// Splits "host", "host:port" or "[v6]:port" into host and port, with
// defaultPort when none is given. False for an empty or malformed host.
bool splitHttpAuthority(const std::string& authority, uint16_t defaultPort, std::string& host,
                        uint16_t& port);

// Percent-encodes the bytes that may not stand in a request line (controls,
// blanks, non-ASCII, quotes and the like) and keeps everything else, "%"
// included, so an address that is already encoded goes out unchanged and one
// that holds a line break cannot add a header.
std::string escapeRequestTarget(const std::string& target);

// False for a header that must not be sent: an empty name, or a line break
// in name or value, which would let it smuggle in headers of its own.
bool isSendableHeader(const std::string& name, const std::string& value);

// The address without its query or fragment, for log lines: queries carry
// tokens and signatures. A "user:password@" before the host goes too.
std::string httpUrlForLog(const std::string& url);

// What a whole exchange may take: the reply's bytes, and the time from the
// start to the last byte (each wait for data is bounded apart from that).
struct HttpLimits {
    size_t maxReplyBytes = kHttpDefaultReplyBytes;
    std::chrono::milliseconds whole = HttpTimeouts().whole;
};

// What one exchange gave: a reply, or the step at which it failed.
struct HttpExchange {
    enum Failure { NONE, BAD_METHOD, CREATE, OPEN, SEND, RECEIVE };
    Failure failure = NONE;
    std::string error;  // the library's text of a failure
    // A SEND failure after the request went out: the connection was made and
    // the answer did not come (timedOut: not within the wait).
    bool requestSent = false;
    bool timedOut = false;
    int status = 0;
    std::string reason;
    HttpHeaderList headers;  // as received: names keep their letter case
    std::string body;
};

class HttpTransport {
public:
    HttpTransport(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
                  HttpLimits limits = HttpLimits());

    // Performs the request and calls the listener (when there is one) before
    // returning: newResponse for a reply of any status, newError with status
    // -1 and the failing step's text otherwise.
    void send(int method, const std::string& url, const std::map<std::string, std::string>& headers,
              const std::string& body, ofxHttpEventListener* listener) const;
    // The same without calling anyone: true with the reply, false with the
    // error result.
    bool fetch(int method, const std::string& url, const std::map<std::string, std::string>& headers,
               const std::string& body, ofxHttpResponse& response) const;

    // One blocking request over a fresh connection, headers sent in the
    // given order. Headers whose name or value holds a line break are dropped.
    // A reply shorter than its announced length counts as a failed read, and
    // so does one past the limits (with a log line).
    static HttpExchange exchange(int method, const std::string& url, const HttpHeaderList& headers,
                                 const std::string& body, std::chrono::milliseconds connectTimeout,
                                 std::chrono::milliseconds receiveTimeout, HttpLimits limits = HttpLimits());

private:
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_receiveTimeout;
    HttpLimits m_limits;
};
