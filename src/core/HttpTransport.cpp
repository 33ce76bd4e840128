/*
 * Sends one HTTP or HTTPS request synchronously through Poco and turns the outcome into an
 * ofxHttpResponse for a listener. send() calls fetch(), which adds a default content type, runs
 * exchange() and maps a failed exchange to status -1, a reason named after the failing step and a
 * warning in the log. exchange() checks the method, splits the address with splitHttpUrl and
 * splitHttpAuthority, connects, doing any TLS handshake up front with the shared clientContext,
 * and writes the request. It then reads the body piece by piece against a size cap and a deadline
 * for the whole exchange. The free helpers parse and escape addresses, filter headers and strip
 * queries and user info from logged addresses.
 */
#include "core/HttpTransport.h"

#include "utils/ofLog.h"
#include "utils/StringUtils.h"

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPMessage.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/SSLException.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Timespan.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>
#include <strings.h>

namespace {

// Allowed bytes of a host written without brackets; anything else, such as a space, '@' or '/',
// rejects the address.
bool isHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// Digits only, one to five of them, in 1..65535: "8080" gives 8080, while "0", "65536", "+80" and
// "" fail. The five-digit limit keeps value from overflowing, and port is left unchanged on
// failure.
bool parsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// One client context for the process: loading the trusted authorities is the
// slow part of a TLS connection, and the context is safe to share between
// threads once made. Null when it cannot be made.
Poco::Net::Context::Ptr clientContext() {
    // The lock is held for the whole creation, so the first HTTPS requests of two threads build
    // one context; after a failure the context stays null and the next call tries again.
    static std::mutex lock;
    static Poco::Net::Context::Ptr context;
    std::lock_guard<std::mutex> guard(lock);
    if (context.isNull()) {
        try {
            Poco::Net::initializeSSL();
            Poco::Net::Context::Params params;
            // Strict: the relaxed mode skips the host name check for local
            // addresses.
            params.verificationMode = Poco::Net::Context::VERIFY_STRICT;
            // Trusts the default certificate authorities of the system.
            params.loadDefaultCAs = true;
            context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
            // Makes the socket check the certificate against the peer host name that exchange sets
            // on it.
            context->enableExtendedCertificateVerification(true);
        } catch (const Poco::Exception& e) {
            logMessage(OF_ERROR, "HTTP: no TLS client context: %s", e.displayText().c_str());
            context = nullptr;
        }
    }
    return context;
}

// Fixed reason text for each failed step; NONE gives "", and fetch asks only after a failure.
const char* transportErrorText(HttpExchange::Failure failure) {
    switch (failure) {
    case HttpExchange::BAD_METHOD: return "Unsupported method";
    case HttpExchange::CREATE: return "Can't create XmlRequest";
    case HttpExchange::OPEN: return "Can't Connect";
    case HttpExchange::SEND: return "Can't connect";
    case HttpExchange::RECEIVE: return "Can't receive data";
    case HttpExchange::NONE: break;
    }
    return "";
}

}  // namespace

// Splits "host[:port]" or "[ipv6][:port]", writing host and port only on success:
// "example.com:8443" with default 443 gives example.com and 8443, and "example.com" gives
// example.com and 443.
bool splitHttpAuthority(const std::string& authority, uint16_t defaultPort, std::string& host,
                        uint16_t& port) {
    std::string name;
    std::string portText;
    bool hasPort = false;
    // Bracketed form: the inside may hold only hex digits, ':' and '.', and host receives it
    // without the brackets.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        name = authority.substr(1, close - 1);
        if (name.empty()) return false;
        for (char c : name) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        }
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            // Anything after ']' other than a ':' and its port, such as "]x", fails.
            if (rest[0] != ':') return false;
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        // The first ':' splits, so an unbracketed text with several colons, such as "a:b:c", fails
        // because its port text "b:c" is not all digits.
        size_t colon = authority.find(':');
        name = authority.substr(0, colon);
        if (colon != std::string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
        if (name.empty()) return false;
        for (char c : name) {
            if (!isHostNameChar(c)) return false;
        }
    }
    // Starts at the port of the scheme, so an address without a port keeps it.
    uint16_t value = defaultPort;
    // An empty port ("host:") means the scheme's own.
    if (hasPort && !portText.empty() && !parsePort(portText, value)) return false;
    // The outputs are assigned last, so a rejected authority leaves the caller's host and port
    // untouched.
    host = name;
    port = value;
    return true;
}

bool splitHttpUrl(const std::string& url, HttpUrl& out) {
    size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = toLower(url.substr(0, sep));
    bool https;
    if (scheme == "http") {
        https = false;
    } else if (scheme == "https") {
        https = true;
    } else {
        return false;
    }
    std::string rest = url.substr(sep + 3);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, authorityEnd);
    std::string target = authorityEnd == std::string::npos ? std::string() : rest.substr(authorityEnd);
    size_t fragment = target.find('#');
    // The fragment is never sent to the server.
    if (fragment != std::string::npos) target.erase(fragment);
    // An empty target, or one that starts with the query, is given the root path.
    if (target.empty() || target[0] == '?') target.insert(0, "/");

    HttpUrl parsed;
    parsed.https = https;
    if (!splitHttpAuthority(authority, https ? 443 : 80, parsed.host, parsed.port)) return false;
    parsed.target = escapeRequestTarget(target);
    // out is written only after every part has parsed.
    out = parsed;
    return true;
}

// Percent-encodes control bytes, the space, DEL, bytes above 0x7f and the characters "<>\^`{|}, so
// the target stays one token of the request line. '%' itself is kept, so text that is already
// escaped is not escaped twice. Example: "/a b" becomes "/a%20b".
std::string escapeRequestTarget(const std::string& target) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(target.size());
    for (char ch : target) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || std::strchr("\"<>\\^`{|}", ch) != nullptr) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Rejects an empty name and any CR or LF in the name or value, so one header cannot become several
// header lines; exchange drops such headers without notice.
bool isSendableHeader(const std::string& name, const std::string& value) {
    return !name.empty() && name.find_first_of("\r\n") == std::string::npos &&
           value.find_first_of("\r\n") == std::string::npos;
}

std::string httpUrlForLog(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = shown.find("://");
    if (scheme == std::string::npos) return shown;
    const size_t authority = scheme + 3;
    // The '@' is searched only before the first '/' of the path, so an '@' inside the path is
    // kept; with no path, the whole remaining text is searched.
    const size_t at = shown.rfind('@', shown.find('/', authority));
    if (at != std::string::npos && at >= authority) shown.erase(authority, at + 1 - authority);
    return shown;
}

HttpTransport::HttpTransport(std::chrono::milliseconds connectTimeout,
                             std::chrono::milliseconds receiveTimeout, HttpLimits limits)
    : m_connectTimeout(connectTimeout), m_receiveTimeout(receiveTimeout), m_limits(limits) {}

// Blocks until the exchange ends, then reports on the calling thread to the listener, if there is
// one: newResponse for any HTTP status, and newError only when no answer came.
void HttpTransport::send(int method, const std::string& url,
                         const std::map<std::string, std::string>& headers, const std::string& body,
                         ofxHttpEventListener* listener) const {
    ofxHttpResponse response;
    const bool answered = fetch(method, url, headers, body, response);
    if (!listener) return;
    if (answered)
        listener->newResponse(response);
    else
        listener->newError(response);
}

bool HttpTransport::fetch(int method, const std::string& url, const std::map<std::string, std::string>& headers,
                          const std::string& body, ofxHttpResponse& response) const {
    // The headers keep the order of the map, which is sorted by name.
    HttpHeaderList list(headers.begin(), headers.end());
    // Only an exact "Content-Type" key suppresses the default, since the map compares names
    // case-sensitively.
    if (!body.empty() && headers.find("Content-Type") == headers.end()) {
        list.emplace_back("Content-Type", "application/octet_stream");
    }
    HttpExchange exchanged = exchange(method, url, list, body, m_connectTimeout, m_receiveTimeout, m_limits);

    // Reset first, so nothing from an earlier use of the response survives a failure.
    response = ofxHttpResponse();
    if (exchanged.failure != HttpExchange::NONE) {
        // -1 marks a transport failure; an HTTP error status such as 404 takes the success path,
        // and fetch returns true.
        response.status = -1;
        response.reason = transportErrorText(exchanged.failure);
        std::string verb = httpMethodVerb(method);
        if (verb.empty()) verb = "method " + std::to_string(method);
        // The reason keeps the step's name; the log says what happened, as
        // a peer that took the request and never answered was connected to.
        const char* happened = response.reason.c_str();
        // Example: a SEND failure with requestSent and timedOut set logs "the request was sent,
        // but the answer timed out"; a failure before the request went out logs the plain reason
        // "Can't connect".
        if (exchanged.failure == HttpExchange::SEND && exchanged.requestSent)
            happened = exchanged.timedOut ? "the request was sent, but the answer timed out"
                                          : "the request was sent, but no answer came";
        logMessage(OF_WARNING, "HTTP %s %s: %s (%s)", verb.c_str(), httpUrlForLog(url).c_str(), happened,
                   exchanged.error.c_str());
        return false;
    }

    response.url = url;
    response.status = exchanged.status;
    response.reason = exchanged.reason;
    // Only the exact spelling counts, and a later header of that name wins.
    for (const auto& header : exchanged.headers) {
        if (header.first == "Content-Type") response.contentType = header.second;
    }
    // Moved, because exchanged is not used again.
    response.body = std::move(exchanged.body);
    return true;
}

HttpExchange HttpTransport::exchange(int method, const std::string& url,
                                     const HttpHeaderList& headers, const std::string& body,
                                     std::chrono::milliseconds connectTimeout,
                                     std::chrono::milliseconds receiveTimeout, HttpLimits limits) {
    // The deadline starts before connecting, so the time spent connecting and sending shortens
    // what is left for reading the body.
    const auto deadline = std::chrono::steady_clock::now() + limits.whole;
    HttpExchange result;
    std::string verb = httpMethodVerb(method);
    // Failures before any network use return with requestSent still false.
    if (verb.empty()) {
        result.failure = HttpExchange::BAD_METHOD;
        result.error = "method code " + std::to_string(method);
        return result;
    }
    HttpUrl target;
    if (!splitHttpUrl(url, target)) {
        // An address that does not parse is reported as an OPEN failure.
        result.failure = HttpExchange::OPEN;
        result.error = "not an http or https address";
        return result;
    }

    Poco::Net::Context::Ptr context;
    if (target.https) {
        context = clientContext();
        if (context.isNull()) {
            result.failure = HttpExchange::CREATE;
            result.error = "no TLS client context";
            return result;
        }
    }
    // Poco::Timespan counts microseconds, so 1500 ms becomes 1,500,000.
    auto micro = [](std::chrono::milliseconds ms) {
        return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(ms.count()) * 1000);
    };

    Poco::Net::HTTPResponse response;
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    std::istream* replyStream = nullptr;
    try {
        if (target.https) {
            // The handshake is done here, bounded by the connect time-out
            // (the library waits on it at most twice); left to the first
            // write, a silent peer would hold it for several receive
            // time-outs.
            Poco::Net::SecureStreamSocket socket(context);
            socket.setLazyHandshake(true);
            // The name the certificate is checked against, as enabled in clientContext.
            socket.setPeerHostName(target.host);
            socket.connect(Poco::Net::SocketAddress(target.host, target.port), micro(connectTimeout));
            // These socket time-outs bound the handshake and the certificate check that follow.
            socket.setReceiveTimeout(micro(connectTimeout));
            socket.setSendTimeout(micro(connectTimeout));
            // Any result other than 1 means the handshake did not finish; turning it into an
            // exception makes it a SEND failure.
            if (socket.completeHandshake() != 1) throw Poco::Net::SSLException("handshake not completed");
            // The certificate is checked before any request byte is written.
            socket.verifyPeerCertificate();
            // A plain session over the secure socket: it reads and writes
            // through the socket and needs nothing of the TLS session class.
            session.reset(new Poco::Net::HTTPClientSession(socket));
        } else {
            session.reset(new Poco::Net::HTTPClientSession(target.host, target.port));
        }
        // Connect, send and receive limits; sending uses the receive time-out.
        session->setTimeout(micro(connectTimeout), micro(receiveTimeout), micro(receiveTimeout));
        // One request per connection: nothing is pooled, and the server is asked to close
        // afterwards.
        session->setKeepAlive(false);

        Poco::Net::HTTPRequest request(verb, target.target, Poco::Net::HTTPMessage::HTTP_1_1);
        bool hostGiven = false;
        // Host is matched ignoring case; a Host header given by the caller is sent in place of the
        // computed one.
        for (const auto& header : headers) {
            if (strcasecmp(header.first.c_str(), "Host") == 0) hostGiven = true;
        }
        if (!hostGiven) {
            // An IPv6 host, which contains ':', gets its brackets back, and a non-default port is
            // appended: host ::1 on port 8080 gives "[::1]:8080", and example.com on 443 over
            // https gives "example.com".
            std::string host = target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host;
            if (target.port != (target.https ? 443 : 80)) host += ":" + std::to_string(target.port);
            request.set("Host", host);
        }
        for (const auto& header : headers) {
            // add rather than set, so each sendable header of the list is added to the request.
            if (isSendableHeader(header.first, header.second)) request.add(header.first, header.second);
        }
        // Content-Length is sent for any body, and as 0 for an empty POST or PUT.
        if (!body.empty() || method == OFX_HTTP_POST || method == OFX_HTTP_PUT) {
            request.setContentLength64(static_cast<Poco::Int64>(body.size()));
        }
        std::ostream& out = session->sendRequest(request);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        out.flush();
        // A failed write, for example to a peer that closed, becomes a SEND failure with
        // requestSent still false.
        if (!out) throw Poco::IOException("request body not written");
        // Set before waiting for the answer, so a later SEND failure means the request went out
        // but the reply headers never came.
        result.requestSent = true;
        replyStream = &session->receiveResponse(response);
    } catch (const Poco::Exception& e) {
        result.failure = HttpExchange::SEND;
        result.error = e.displayText();
        // True only for Poco's TimeoutException and its subclasses; fetch turns it into the
        // "answer timed out" log line.
        result.timedOut = dynamic_cast<const Poco::TimeoutException*>(&e) != nullptr;
        return result;
    } catch (const std::exception& e) {
        result.failure = HttpExchange::SEND;
        result.error = e.what();
        return result;
    }

    // Status and headers are stored before the body is read; if that read fails, fetch still
    // reports a failure.
    result.status = static_cast<int>(response.getStatus());
    result.reason = response.getReason();
    for (const auto& header : response) result.headers.emplace_back(header.first, header.second);

    try {
        // A declared length above the cap fails before any body byte is read.
        if (response.hasContentLength() &&
            response.getContentLength64() > static_cast<Poco::Int64>(limits.maxReplyBytes)) {
            throw Poco::IOException("the reply announces more than " + std::to_string(limits.maxReplyBytes) +
                                    " bytes");
        }
        // One wait for data at a time (peek), then what has come: so the
        // size and the time are looked at after every piece, however slowly
        // the pieces come.
        char buffer[16384];
        for (;;) {
            // The time left to the deadline, computed again before each piece.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                throw Poco::TimeoutException("the reply took longer than " + std::to_string(limits.whole.count()) +
                                             " ms");
            // Each wait is bounded by both the receive time-out and the time left: with 500 ms
            // left and a 10 s receive time-out, it waits at most 500 ms.
            session->socket().setReceiveTimeout(micro(std::min(receiveTimeout, left)));
            // peek waits for the next byte; the end of the stream ends the body.
            if (replyStream->peek() == std::char_traits<char>::eof()) break;
            // readsome takes only what is already buffered, at most 16384 bytes, without waiting
            // again.
            const std::streamsize got = replyStream->readsome(buffer, sizeof buffer);
            if (got > 0) result.body.append(buffer, static_cast<size_t>(got));
            // Checked after each piece, so the body can pass the cap by less than one buffer
            // before the read fails.
            if (result.body.size() > limits.maxReplyBytes)
                throw Poco::IOException("the reply is larger than " + std::to_string(limits.maxReplyBytes) +
                                        " bytes");
            // The loop stops once the stream has failed; the checks after it decide whether that
            // is an error.
            if (!*replyStream) break;
        }
        // The reply streams swallow read errors into the bad bit, and a
        // connection that closes early simply ends the body.
        if (replyStream->bad()) throw Poco::IOException("reply body not read");
        // A body shorter than its announced length means the connection closed early.
        if (response.hasContentLength() &&
            static_cast<Poco::Int64>(result.body.size()) < response.getContentLength64()) {
            throw Poco::IOException("reply shorter than its Content-Length");
        }
    } catch (const Poco::Exception& e) {
        result.failure = HttpExchange::RECEIVE;
        result.error = e.displayText();
        // A failed read leaves no partial body in the result.
        result.body.clear();
        return result;
    } catch (const std::exception& e) {
        result.failure = HttpExchange::RECEIVE;
        result.error = e.what();
        result.body.clear();
        return result;
    }
    // Success: failure stays NONE, and status, reason, headers and the whole body are filled.
    return result;
}
