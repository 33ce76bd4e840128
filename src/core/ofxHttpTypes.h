#pragma once
// The records the HTTP client trades with its callers: the request record that
// callers fill and queue, the result handed to a listener, the listener
// interface, the method codes and the time-outs of the three transports.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// Method codes shared by the queue and the immediate requests. They are the
// event library's request-type values, so immediate requests pass them on as
// they are. In the queue only OFX_HTTP_POST means something of its own.
enum : int {
    OFX_HTTP_GET = 1,
    OFX_HTTP_POST = 2,
    OFX_HTTP_PUT = 8,
    OFX_HTTP_DELETE = 16,
};

// The verb of a method code ("GET", "POST", "PUT", "DELETE"); empty for any
// other code.
std::string httpMethodVerb(int method);

// The result of one request, passed by reference and valid during the call.
struct ofxHttpResponse {
    int status = 0;           // HTTP status, or the client's own 400, 418 or -1
    std::string reason;       // status text or the client's error text
    std::string body;         // reply bytes
    std::string contentType;  // where the transport reads it, else empty
    std::string url;          // what was requested, as each transport fills it
};

// Receives results on the HTTP worker thread. A listener must outlive every
// request that names it.
class ofxHttpEventListener {
public:
    virtual ~ofxHttpEventListener() = default;
    virtual void newResponse(ofxHttpResponse& response) { (void)response; }
    virtual void newError(ofxHttpResponse& response) = 0;
};

// The largest reply a request takes unless its caller expects more: a reply
// past its cap is cut off, logged and ends as a failure.
inline constexpr size_t kHttpDefaultReplyBytes = size_t{1} << 20;
// The largest picture (or other promotion content) a download takes.
inline constexpr size_t kHttpPictureReplyBytes = size_t{16} << 20;

// A queued request: method 2 is posted as a URL-encoded form, anything else
// goes out as a GET with the fields in the query. Copied when queued.
class HttpForm {
public:
    // A field id may be added more than once.
    void addFormField(const std::string& id, const std::string& value);

    std::vector<std::string> formIds;
    std::vector<std::string> formValues;
    int method = 0;
    std::string action;
    ofxHttpEventListener* listener = nullptr;
    size_t maxReplyBytes = kHttpDefaultReplyBytes;
};

// Every wait of the client is bounded, so no request can hang on a silent
// peer. The receive limits apply to each wait for data; `whole` bounds a
// whole exchange, so a reply that trickles in cannot last for ever either.
struct HttpTimeouts {
    std::chrono::milliseconds form{90000};           // form POST: connect and each read
    std::chrono::milliseconds queuedConnect{30000};  // queued GET
    std::chrono::milliseconds queuedReceive{30000};
    std::chrono::milliseconds immediate{5000};       // immediate requests, every phase
    std::chrono::milliseconds whole{120000};         // any request, from start to the last byte
};
