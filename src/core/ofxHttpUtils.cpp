#include "core/ofxHttpUtils.h"

#include "core/HttpTransport.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"

#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPResponse.h>
#include <event2/buffer.h>
#include <event2/dns.h>
#include <event2/event.h>
#include <event2/http.h>
#include <event2/thread.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <strings.h>
#include <vector>

namespace {

const char* const kTeapotReason = "I'm a teapot (RFC 2324)";
const char* const kTeapotBody = "NULL evhttp_request (maybe that's because of no network connection)";

// A write to a peer that has gone raises SIGPIPE, which would end the
// process; the HTTP threads take the error return instead.
void blockSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

timeval toTimeval(std::chrono::milliseconds ms) {
    timeval tv;
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

}  // namespace

std::string httpMethodVerb(int method) {
    switch (method) {
    case OFX_HTTP_GET: return "GET";
    case OFX_HTTP_POST: return "POST";
    case OFX_HTTP_PUT: return "PUT";
    case OFX_HTTP_DELETE: return "DELETE";
    default: return std::string();
    }
}

void HttpForm::addFormField(const std::string& id, const std::string& value) {
    formIds.push_back(id);
    formValues.push_back(value);
}

// One immediate request, from the hand-over to its reaping on the worker.
struct ofxHttpUtils::Immediate {
    ofxHttpUtils* owner = nullptr;
    bool valid = false;
    bool https = false;
    int method = 0;
    std::string authority;  // as the caller gave it
    std::string host;
    uint16_t port = 0;
    std::string uri;
    HttpHeaderList headers;
    std::string body;
    ofxHttpEventListener* listener = nullptr;
    size_t maxReplyBytes = kHttpDefaultReplyBytes;

    evhttp_connection* connection = nullptr;
    evhttp_request* request = nullptr;  // until answered or cancelled
    event* deadline = nullptr;           // the whole-exchange limit
    std::string refusal;                 // why the library or the deadline gave up
    std::thread tls;  // https requests run on a helper thread of their own
    HttpExchange tlsResult;
    bool done = false;  // worker only: answered, to be reaped
};

ofxHttpUtils& ofxHttpUtils::instance() {
    static ofxHttpUtils client;
    return client;
}

ofxHttpUtils::ofxHttpUtils(const HttpTimeouts& timeouts) : m_timeouts(timeouts) {
    // The TLS library tears its tables down from an exit handler of its own,
    // registered at its first use. Used first here, that handler runs after
    // the shared client's destructor has joined the helper threads that
    // handshake; used first by a helper thread, it ran before and pulled the
    // tables from under a handshake still going on at exit.
    OPENSSL_init_crypto(0, nullptr);
    // Requests are handed to the loop from other threads, which the event
    // library allows only with its locking switched on before a base exists.
    static std::once_flag threadsOn;
    std::call_once(threadsOn, [] { evthread_use_pthreads(); });

    m_base = event_base_new();
    if (m_base) {
        // The resolver must not keep the loop alive while nothing is asked,
        // or a loop run would never come back to the queue. Name servers
        // added while the base is made ignore that wish, so they come after.
        m_dns = evdns_base_new(m_base, EVDNS_BASE_DISABLE_WHEN_INACTIVE);
        if (m_dns) {
            evdns_base_resolv_conf_parse(m_dns, DNS_OPTIONS_ALL, "/etc/resolv.conf");
            long long seconds = std::max<long long>(1, (m_timeouts.immediate.count() + 999) / 1000);
            std::string text = std::to_string(seconds);
            evdns_base_set_option(m_dns, "timeout:", text.c_str());
            evdns_base_set_option(m_dns, "attempts:", "1");
        }
    } else {
        logMessage(OF_ERROR, "HTTP: no event loop, immediate requests will fail");
    }
    m_running = true;
    m_thread = std::thread(&ofxHttpUtils::threadedFunction, this);
}

ofxHttpUtils::~ofxHttpUtils() {
    stop();
    if (m_thread.joinable()) m_thread.join();
}

void ofxHttpUtils::addForm(const HttpForm& form) {
    {
        ScopedLock lock(m_queueLock);
        m_queue.push_back(form);
        ++m_queuedOrInFlight;
    }
    wakeWorker();
    breakEventLoop();
}

void ofxHttpUtils::addUrl(const std::string& url, ofxHttpEventListener* listener, size_t maxReplyBytes) {
    HttpForm form;
    form.action = url;
    form.method = OFX_HTTP_GET;
    form.listener = listener;
    form.maxReplyBytes = maxReplyBytes;
    addForm(form);
}

void ofxHttpUtils::setVerbose(bool verbose) {
    m_verbose = verbose;
}

int ofxHttpUtils::sendLibeventRequest(int method, const std::string& host, const std::string& uri,
                                      const std::map<std::string, std::string>& headers,
                                      const std::string& body, ofxHttpEventListener* listener,
                                      const std::string& scheme, size_t maxReplyBytes) {
    auto request = std::make_unique<Immediate>();
    Immediate& r = *request;
    r.owner = this;
    r.method = method;
    r.authority = host;
    r.listener = listener;
    r.body = body;
    r.maxReplyBytes = maxReplyBytes;
    // Callers name the scheme with or without its "://".
    std::string schemeName = toLower(scheme);
    if (schemeName.size() >= 3 && schemeName.compare(schemeName.size() - 3, 3, "://") == 0) {
        schemeName.resize(schemeName.size() - 3);
    }
    r.https = schemeName == "https";
    bool schemeOk = schemeName.empty() || schemeName == "http" || r.https;
    bool hostOk = splitHttpAuthority(host, r.https ? 443 : 80, r.host, r.port);
    bool methodOk = !httpMethodVerb(method).empty();
    r.valid = schemeOk && hostOk && methodOk;
    if (!r.valid) {
        logMessage(OF_WARNING, "HTTP: immediate request refused: %s",
                   !methodOk ? "unsupported method" : !schemeOk ? "unsupported scheme" : "bad host");
    }

    std::string target = uri.empty() || uri[0] != '/' ? "/" + uri : uri;
    r.uri = escapeRequestTarget(target);
    if (headers.find("Host") == headers.end()) r.headers.emplace_back("Host", host);
    if (headers.find("Content-Type") == headers.end()) r.headers.emplace_back("Content-Type", "text/plain");
    for (const auto& header : headers) {
        if (isSendableHeader(header.first, header.second)) r.headers.push_back(header);
    }

    // Once handed over, the request belongs to the worker, which may answer
    // and free it before this call returns.
    const bool started = r.valid;
    {
        ScopedLock lock(m_immediateLock);
        if (!m_running || !m_base) return -1;
        m_immediates.push_back(std::move(request));
        // The event library's locks make adding an event from another thread
        // safe; the request itself is only touched on the worker from here on.
        timeval now{0, 0};
        if (event_base_once(m_base, -1, EV_TIMEOUT, &ofxHttpUtils::onStart, &r, &now) != 0) {
            m_immediates.pop_back();
            logMessage(OF_ERROR, "HTTP: immediate request not handed to the event loop");
            return -1;
        }
    }
    wakeWorker();
    return started ? 0 : -1;
}

void ofxHttpUtils::stop() {
    m_running = false;
    if (std::this_thread::get_id() == m_thread.get_id()) return;
    {
        ScopedLock lock(m_immediateLock);
        // A break asked for outside a loop run is forgotten when the next run
        // starts, so the break travels as an event that the run itself meets.
        if (m_base) {
            timeval now{0, 0};
            event_base_once(m_base, -1, EV_TIMEOUT, &ofxHttpUtils::onBreak, m_base, &now);
        }
    }
    wakeWorker();
    if (m_thread.joinable()) m_thread.join();

    std::list<std::unique_ptr<Immediate>> left;
    event_base* base = nullptr;
    evdns_base* dns = nullptr;
    {
        ScopedLock lock(m_immediateLock);
        left.swap(m_immediates);
        std::swap(base, m_base);
        std::swap(dns, m_dns);
    }
    // Helper threads post to the base, so they end before it goes.
    for (auto& r : left) {
        if (r->tls.joinable()) r->tls.join();
    }
    for (auto& r : left) {
        if (r->deadline) event_free(r->deadline);
        if (r->connection) evhttp_connection_free(r->connection);
    }
    left.clear();
    if (dns) evdns_base_free(dns, 0);
    if (base) event_base_free(base);
    ScopedLock lock(m_queueLock);
    m_queue.clear();
    m_queuedOrInFlight = 0;
}

void ofxHttpUtils::wakeWorker() {
    ScopedLock lock(m_queueLock);
    m_poked = true;
    m_wake.notify_one();
}

void ofxHttpUtils::threadedFunction() {
    blockSigpipe();
    while (m_running) {
        runEventLoop();
        if (!m_running) break;
        startQueued();
        deliverFinished(false);
        // With nothing under way only a poke (new work, an answer, stop) can
        // give the worker something to do, so an idle game does not wake it
        // hundreds of times a second; a request of the event loop may still
        // need the loop run again soon.
        bool idle = m_inFlight.empty();
        if (idle) {
            ScopedLock immediates(m_immediateLock);
            idle = m_immediates.empty();
        }
        ScopedLock lock(m_queueLock);
        // A record that waited for its lane starts on the next pass.
        if (idle && m_queue.empty()) {
            while (!m_poked) m_wake.wait(m_queueLock);
        } else if (!m_poked) {
            m_wake.wait_for(m_queueLock, std::chrono::milliseconds(5));
        }
        m_poked = false;
    }
    // Requests in flight are finished and answered; what waits is dropped.
    deliverFinished(true);
}

void ofxHttpUtils::startQueued() {
    ScopedLock lock(m_queueLock);
    for (auto it = m_queue.begin(); it != m_queue.end() && m_inFlight.size() < kMostInFlight;) {
        // A listener's records keep their order: the next one waits until
        // the one in flight has been answered.
        bool laneBusy = false;
        for (const auto& running : m_inFlight) laneBusy = laneBusy || running->form.listener == it->listener;
        if (laneBusy) {
            ++it;
            continue;
        }
        auto record = std::make_unique<InFlight>();
        record->form = std::move(*it);
        it = m_queue.erase(it);
        InFlight* flying = record.get();
        m_inFlight.push_back(std::move(record));
        // No lock is held while the request runs: listeners queue from inside
        // their calls, and the record is answered on the worker.
        flying->thread = std::thread([this, flying] {
            blockSigpipe();
            ofxHttpResponse response;
            const bool isResponse = sendForm(flying->form, response);
            {
                ScopedLock done(m_queueLock);
                flying->response = std::move(response);
                flying->isResponse = isResponse;
                flying->answered = true;
            }
            wakeWorker();
            breakEventLoop();
        });
    }
}

void ofxHttpUtils::deliverFinished(bool waitForAll) {
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        bool answered = false;
        {
            ScopedLock lock(m_queueLock);
            answered = (*it)->answered;
        }
        if (!answered && !waitForAll) {
            ++it;
            continue;
        }
        std::unique_ptr<InFlight> record = std::move(*it);
        it = m_inFlight.erase(it);
        record->thread.join();
        if (ofxHttpEventListener* listener = record->form.listener) {
            if (record->isResponse)
                listener->newResponse(record->response);
            else
                listener->newError(record->response);
        }
        --m_queuedOrInFlight;
    }
}

void ofxHttpUtils::breakEventLoop() {
    ScopedLock lock(m_immediateLock);
    if (!m_base) return;
    timeval now{0, 0};
    event_base_once(m_base, -1, EV_TIMEOUT, &ofxHttpUtils::onBreak, m_base, &now);
}

void ofxHttpUtils::runEventLoop() {
    // Returns at once when nothing is pending, else after one answer has been
    // delivered (the answer breaks the run) or when all have ended.
    if (m_base) event_base_loop(m_base, 0);
    reapImmediates();
}

void ofxHttpUtils::reapImmediates() {
    std::vector<std::unique_ptr<Immediate>> finished;
    {
        ScopedLock lock(m_immediateLock);
        for (auto it = m_immediates.begin(); it != m_immediates.end();) {
            if ((*it)->done) {
                finished.push_back(std::move(*it));
                it = m_immediates.erase(it);
            } else {
                ++it;
            }
        }
    }
    // A finished connection would otherwise keep watching its idle socket
    // and hold the loop.
    for (auto& r : finished) {
        if (r->connection) evhttp_connection_free(r->connection);
        if (r->tls.joinable()) r->tls.join();
    }
}

void ofxHttpUtils::onStart(int, short, void* arg) {
    Immediate& r = *static_cast<Immediate*>(arg);
    r.owner->startImmediate(r);
}

void ofxHttpUtils::onBreak(int, short, void* arg) {
    event_base_loopbreak(static_cast<event_base*>(arg));
}

void ofxHttpUtils::startImmediate(Immediate& r) {
    if (!r.valid) {
        finishImmediate(r, nullptr);
        return;
    }
    if (r.https) {
        // The event library is linked here without its TLS layer, so an https
        // request runs as a blocking exchange on a thread of its own and its
        // answer comes back through the loop like any other.
        std::string url = "https://" + (r.host.find(':') != std::string::npos ? "[" + r.host + "]" : r.host) +
                          ":" + std::to_string(r.port) + r.uri;
        event_base* base = m_base;
        std::chrono::milliseconds timeout = m_timeouts.immediate;
        const HttpLimits limits{r.maxReplyBytes, m_timeouts.whole};
        Immediate* request = &r;
        r.tls = std::thread([this, request, url, base, timeout, limits] {
            blockSigpipe();
            request->tlsResult = HttpTransport::exchange(request->method, url, request->headers, request->body,
                                                         timeout, timeout, limits);
            timeval now{0, 0};
            event_base_once(base, -1, EV_TIMEOUT, &ofxHttpUtils::onTlsDone, request, &now);
            wakeWorker();
        });
        return;
    }

    r.connection = evhttp_connection_base_new(m_base, m_dns, r.host.c_str(), r.port);
    if (!r.connection) {
        finishImmediate(r, nullptr);
        return;
    }
    timeval timeout = toTimeval(m_timeouts.immediate);
    evhttp_connection_set_timeout_tv(r.connection, &timeout);
    evhttp_connection_set_retries(r.connection, 0);
    evhttp_connection_set_max_body_size(r.connection, static_cast<ev_ssize_t>(
                                                          std::min<size_t>(r.maxReplyBytes, EV_SSIZE_MAX)));
    evhttp_request* request = evhttp_request_new(&ofxHttpUtils::onReply, &r);
    if (!request) {
        finishImmediate(r, nullptr);
        return;
    }
    evhttp_request_set_error_cb(request, [](evhttp_request_error error, void* arg) {
        onRequestError(static_cast<int>(error), arg);
    });
    // The connection's time-out only bounds each wait: a reply that trickles
    // in is cut off when the whole exchange has taken too long.
    r.deadline = evtimer_new(m_base, &ofxHttpUtils::onDeadline, &r);
    if (r.deadline) {
        timeval whole = toTimeval(m_timeouts.whole);
        evtimer_add(r.deadline, &whole);
    }
    r.request = request;
    evkeyvalq* out = evhttp_request_get_output_headers(request);
    for (const auto& header : r.headers) evhttp_add_header(out, header.first.c_str(), header.second.c_str());
    if (!r.body.empty()) evbuffer_add(evhttp_request_get_output_buffer(request), r.body.data(), r.body.size());
    // On failure the library has either answered through onReply already or
    // kept the request out of its queue; it is not freed here because the
    // library frees it itself on some of those paths.
    if (evhttp_make_request(r.connection, request, static_cast<evhttp_cmd_type>(r.method), r.uri.c_str()) != 0) {
        r.request = nullptr;
        if (!r.done) finishImmediate(r, nullptr);
    }
}

void ofxHttpUtils::onRequestError(int error, void* arg) {
    Immediate& r = *static_cast<Immediate*>(arg);
    if (error == EVREQ_HTTP_DATA_TOO_LONG && r.refusal.empty())
        r.refusal = "the reply is larger than " + std::to_string(r.maxReplyBytes) + " bytes";
}

void ofxHttpUtils::onDeadline(int, short, void* arg) {
    Immediate& r = *static_cast<Immediate*>(arg);
    if (r.done || !r.request) return;
    // The library frees the request and calls nobody; the answer is ours.
    evhttp_request* request = r.request;
    r.request = nullptr;
    evhttp_cancel_request(request);
    r.refusal = "the reply took longer than " + std::to_string(r.owner->m_timeouts.whole.count()) + " ms";
    if (!r.done) r.owner->finishImmediate(r, nullptr);
}

void ofxHttpUtils::onReply(evhttp_request* request, void* arg) {
    Immediate& r = *static_cast<Immediate*>(arg);
    // The library frees the request once this returns.
    r.request = nullptr;
    if (!r.refusal.empty() || !request || evhttp_request_get_response_code(request) == 0) {
        r.owner->finishImmediate(r, nullptr);
        return;
    }
    ofxHttpResponse reply;
    reply.status = evhttp_request_get_response_code(request);
    const char* line = evhttp_request_get_response_code_line(request);
    reply.reason = line ? line : "";
    const char* uri = evhttp_request_get_uri(request);
    reply.url = uri ? uri : "";
    evbuffer* in = evhttp_request_get_input_buffer(request);
    size_t length = evbuffer_get_length(in);
    reply.body.resize(length);
    if (length > 0) evbuffer_copyout(in, &reply.body[0], length);
    r.owner->finishImmediate(r, &reply);
}

void ofxHttpUtils::onTlsDone(int, short, void* arg) {
    Immediate& r = *static_cast<Immediate*>(arg);
    if (r.tlsResult.failure != HttpExchange::NONE) {
        r.owner->finishImmediate(r, nullptr, r.tlsResult.error.c_str());
        return;
    }
    ofxHttpResponse reply;
    reply.status = r.tlsResult.status;
    reply.reason = r.tlsResult.reason;
    reply.url = r.uri;
    reply.body = std::move(r.tlsResult.body);
    r.owner->finishImmediate(r, &reply);
}

void ofxHttpUtils::finishImmediate(Immediate& r, ofxHttpResponse* reply, const char* why) {
    r.done = true;
    if (r.deadline) {
        event_free(r.deadline);
        r.deadline = nullptr;
    }
    if (!why && !r.refusal.empty()) why = r.refusal.c_str();
    // One answer per loop run, so the queue gets its turn between answers.
    event_base_loopbreak(m_base);
    if (!reply && r.valid) {
        logMessage(OF_WARNING, "HTTP %s %s%s: no answer (%s)", httpMethodVerb(r.method).c_str(), r.authority.c_str(),
                   httpUrlForLog(r.uri).c_str(), why ? why : "connection failed or timed out");
    }
    if (!m_running || !r.listener) return;
    if (!reply) {
        ofxHttpResponse teapot;
        teapot.status = 418;
        teapot.reason = kTeapotReason;
        teapot.url = "127.0.0.1";
        teapot.body = kTeapotBody;
        r.listener->newError(teapot);
    } else if (reply->status / 100 == 2) {
        r.listener->newResponse(*reply);
    } else {
        r.listener->newError(*reply);
    }
}

bool ofxHttpUtils::sendForm(const HttpForm& form, ofxHttpResponse& response) {
    if (form.method == OFX_HTTP_POST) return postForm(form, response);
    // Ids and values go in as they are: callers encode them.
    std::string url = form.action;
    for (size_t i = 0; i < form.formIds.size(); ++i) {
        url += i == 0 ? "?" : "&";
        url += form.formIds[i];
        url += "=";
        if (i < form.formValues.size()) url += form.formValues[i];
    }
    HttpTransport transport(m_timeouts.queuedConnect, m_timeouts.queuedReceive,
                            HttpLimits{form.maxReplyBytes, m_timeouts.whole});
    return transport.fetch(OFX_HTTP_GET, url, {}, std::string(), response);
}

bool ofxHttpUtils::postForm(const HttpForm& form, ofxHttpResponse& response) {
    // A field set again, in any letter case, keeps its first spelling and its
    // last value; the body lists the fields by name without regard to case.
    Poco::Net::HTMLForm fields(Poco::Net::HTMLForm::ENCODING_URL);
    for (size_t i = 0; i < form.formIds.size(); ++i) {
        fields.set(form.formIds[i], i < form.formValues.size() ? form.formValues[i] : std::string());
    }
    std::vector<std::pair<std::string, std::string>> sorted(fields.begin(), fields.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return strcasecmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    Poco::Net::HTMLForm ordered(Poco::Net::HTMLForm::ENCODING_URL);
    for (const auto& field : sorted) ordered.add(field.first, field.second);
    std::ostringstream body;
    ordered.write(body);

    HttpHeaderList headers{{"Content-Type", Poco::Net::HTMLForm::ENCODING_URL}};
    HttpExchange exchanged = HttpTransport::exchange(OFX_HTTP_POST, form.action, headers, body.str(), m_timeouts.form,
                                                     m_timeouts.form, HttpLimits{form.maxReplyBytes, m_timeouts.whole});

    response = ofxHttpResponse();
    response.url = form.action;
    if (exchanged.failure != HttpExchange::NONE) {
        logMessage(OF_WARNING, "HTTP POST %s failed: %s", httpUrlForLog(form.action).c_str(),
                   exchanged.error.c_str());
        if (m_verbose) std::fprintf(stderr, "%s\n", exchanged.error.c_str());
        response.status = 400;
        response.reason = "time out ";
        return false;
    }
    response.status = exchanged.status;
    response.reason =
        Poco::Net::HTTPResponse::getReasonForStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(exchanged.status));
    for (const auto& header : exchanged.headers) {
        if (strcasecmp(header.first.c_str(), "Content-Type") == 0) {
            response.contentType = header.second;
            break;
        }
    }
    response.body = std::move(exchanged.body);
    return true;
}
