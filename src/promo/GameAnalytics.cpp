/*
 * Reports play to an analytics service over HTTPS. start reads the keys and hosts from the config,
 * counts a new session and queues the init request; the launch, exit and discovery events from the
 * bus become queued event batches. update, called with the elapsed milliseconds, sends the queue's
 * front as a signed POST once the delay has run out and nothing is in flight. The answers reach
 * this object through the listener gate: status 200 drops the front, and every answer or error
 * sets the next delay. m_lock guards the queue, the in-flight flag and the server offset, while
 * the atomic m_delay is counted down without it.
 */
#include "promo/GameAnalytics.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/HttpListenerGate.h"
#include "core/ofxHttpUtils.h"
#include "utils/HmacSha256.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"
#include "utils/ofLog.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kHttps[] = "https://";

// An empty string stands for a missing config.
std::string setting(Config* config, const char* key) { return config ? config->getString(key) : std::string(); }

// Calls a Device getter through a member pointer; empty when there is no device.
std::string deviceText(std::string (Device::*get)()) {
    Device* device = getDevice();
    return device ? (device->*get)() : std::string();
}

// The service's clock is seconds since 1970; it is counted in the low 32 bits.
int32_t nowSeconds() { return static_cast<int32_t>(static_cast<uint32_t>(appNow())); }

// A JSON member, name and text each quoted by JsonWriter; the integer overload writes the number
// bare, so member("v", 2) gives "v":2.
std::string member(const std::string& name, const std::string& text) {
    return JsonWriter::quoted(name) + ":" + JsonWriter::quoted(text);
}

std::string member(const std::string& name, int64_t number) {
    return JsonWriter::quoted(name) + ":" + std::to_string(number);
}

// "server_ts" of the init answer: an integer, or a number with a fraction
// cut off; 0 when missing. Read from the text, because the JSON reader keeps
// fractions in 32-bit floats, which are minutes off at today's clock.
int64_t serverTimestamp(const std::string& body) {
    // The parse only confirms that server_ts is present. Its value is then read from the raw text
    // after the first "server_ts" key, skipping spaces, tabs and the colon, and the cast cuts the
    // fraction: 1234.9 gives 1234.
    JsonDocument document(body);
    if (!document.child("server_ts").isValid()) return 0;
    const std::string key = "\"server_ts\"";
    size_t at = body.find(key);
    if (at == std::string::npos) return 0;
    at += key.size();
    while (at < body.size() && (body[at] == ' ' || body[at] == ':' || body[at] == '\t')) ++at;
    const double value = std::strtod(body.c_str() + at, nullptr);
    return static_cast<int64_t>(value);
}

} // namespace

GameAnalytics::GameAnalytics(ofxHttpUtils* http)
    : m_http(http ? http : &ofxHttpUtils::instance()), m_gate(HttpListenerGate::make(this)) {}

// The gate, not this object, is the listener handed to each request, and it is closed here;
// removing the listener is skipped once the bus is gone.
GameAnalytics::~GameAnalytics() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    m_gate->close();
}

// --- Start and events ---

void GameAnalytics::start() {
    Config* config = appConfig();
    m_gameKey = setting(config, ConfigKey::analytics_game_key);
    m_secretKey = setting(config, ConfigKey::analytics_secret_key);
    m_sandboxKey = setting(config, ConfigKey::analytics_sandbox_key);
    m_host = setting(config, ConfigKey::analytics_host);
    m_sandboxHost = setting(config, ConfigKey::analytics_sandbox_host);

    // Cleared so that sessionId fetches and stores an id afresh on its first call this session.
    resetSessionId();
    EventManager* bus = EventManager::instance();
    bus->addListener(event_application_launch, this);
    bus->addListener(event_application_exit, this);
    bus->addListener(event_element_discovered, this);
    // Every event goes to this path, and queueRequest compares against it to tell events from the
    // init request.
    m_eventsPath = "/v2/" + m_gameKey + "/events";
    m_sessionStart = nowSeconds();
    // The session count is read, raised by one and stored, so defaultAnnotations reports this
    // run's number.
    if (config) config->setInt(ConfigKey::session_num, static_cast<int32_t>(config->getUInt(ConfigKey::session_num) + 1));
    sendInit();
}

bool GameAnalytics::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == event_application_launch)
        onLaunch();
    else if (event->name == event_application_exit)
        onExit();
    else if (event->name == event_element_discovered)
        onElementDiscovered();
    return false;
}

void GameAnalytics::sendInit() {
    std::string body = "{" + member("v", 2);
    body += "," + member("platform", deviceText(&Device::getPlatform));
    body += "," + member("os_version", deviceText(&Device::getOSVersion));
    body += "," + member("sdk_version", kSdkVersion) + "}";
    queueRequest("/v2/" + m_gameKey + "/init", body);
}

void GameAnalytics::onLaunch() {
    Config* config = appConfig();
    // A zero first_start_time means none has been stored yet, so player:first_start is sent only
    // at that launch.
    if (config && config->getUInt(ConfigKey::first_start_time) == 0) {
        const int32_t now = nowSeconds();
        designEvent("player:first_start", now);
        // Stored with the send, so that the first start is told once.
        config->setInt(ConfigKey::first_start_time, now);
    }
    // Every launch also sends a user event.
    queueEvent(defaultAnnotations() + "," + member("category", "user"));
}

void GameAnalytics::onExit() {
    // The length is the seconds since start set m_sessionStart.
    queueEvent(defaultAnnotations() + "," + member("category", "session_end") + "," +
               member("length", static_cast<int64_t>(nowSeconds()) - m_sessionStart));
}

void GameAnalytics::onElementDiscovered() {
    // The reaction raised and saved the count with its game; the result
    // screen that announces the discovery comes later.
    Config* config = appConfig();
    const uint32_t count = config ? config->getUInt(ConfigKey::reactions_count) : 0;
    designEvent("player:reactions_count", static_cast<int32_t>(count));
}

void GameAnalytics::designEvent(const std::string& eventId, int32_t value) {
    queueEvent(defaultAnnotations() + "," + member("category", "design") + "," + member("event_id", eventId) + "," +
               member("value", value));
}

// Each event goes out alone, as a one-object JSON array; bodyToSend later adds client_ts to that
// object.
void GameAnalytics::queueEvent(const std::string& members) { queueRequest(m_eventsPath, "[ {" + members + "} ]"); }

std::string GameAnalytics::defaultAnnotations() {
    Config* config = appConfig();
    std::string text = member("v", 2);
    text += "," + member("user_id", userId());
    text += "," + member("sdk_version", kSdkVersion);
    text += "," + member("os_version", deviceText(&Device::getOSVersion));
    text += "," + member("manufacturer", "manufacturer");
    text += "," + member("device", "unknown");
    // The device's own platform, as the init request tells it.
    text += "," + member("platform", deviceText(&Device::getPlatform));
    text += "," + member("session_id", sessionId());
    text += "," + member("session_num", config ? config->getUInt(ConfigKey::session_num) : 0);
    text += "," + member("build_version", deviceText(&Device::getVersion));
    return text;
}

// A stored idfa wins. Otherwise the device's advertising id is upper-cased and stored, so later
// calls return it; an empty one is stored empty and fetched again next time.
std::string GameAnalytics::userId() {
    Config* config = appConfig();
    std::string id = setting(config, ConfigKey::idfa);
    if (!id.empty()) return id;
    id = toUpper(deviceText(&Device::getAdvertisingId));
    if (config) config->setString(ConfigKey::idfa, id);
    return id;
}

// Works like userId but without upper-casing; start clears the stored id each session.
std::string GameAnalytics::sessionId() {
    Config* config = appConfig();
    std::string id = setting(config, ConfigKey::session_id);
    if (!id.empty()) return id;
    id = deviceText(&Device::getAdvertisingId);
    if (config) config->setString(ConfigKey::session_id, id);
    return id;
}

void GameAnalytics::resetSessionId() {
    if (Config* config = appConfig()) config->setString(ConfigKey::session_id, "");
}

void GameAnalytics::queueRequest(const std::string& path, const std::string& body) {
    ScopedLock guard(m_lock);
    // Example: with the init in flight at the front and events behind it, the first event after
    // the front is erased and the new request appended. A full queue with no event behind the
    // front drops the new request instead.
    if (m_queue.size() >= kMaxQueued) {
        // The front may be in flight, and the init request must go before
        // any event; the oldest event after them makes room.
        auto oldest = m_queue.begin() + (m_inFlight ? 1 : 0);
        while (oldest != m_queue.end() && oldest->first != m_eventsPath) ++oldest;
        if (oldest == m_queue.end()) return;
        m_queue.erase(oldest);
    }
    m_queue.emplace_back(path, body);
}

// --- Sending ---

std::string GameAnalytics::endpointHost() {
    std::string host = m_gameKey == m_sandboxKey ? m_sandboxHost : m_host;
    if (host.compare(0, std::strlen(kHttps), kHttps) == 0) host.erase(0, std::strlen(kHttps));
    while (!host.empty() && host.back() == '/') host.pop_back();
    // The service speaks https only; any other scheme, a path or nothing at
    // all sends nothing.
    if (host.empty() || host.find('/') != std::string::npos) {
        // Logged once for the life of the object.
        if (!m_hostLogged)
            logMessage(OF_NOTICE, "analytics: no https host is set for the %s key; nothing is sent",
                       m_gameKey == m_sandboxKey ? "sandbox" : "game");
        m_hostLogged = true;
        return std::string();
    }
    return host;
}

std::string GameAnalytics::bodyToSend(const std::string& path, const std::string& body) {
    // Only event paths get a timestamp; the init body goes out as queued.
    if (path.find("/event") == std::string::npos) return body;
    JsonDocument document(body);
    JsonValue first = document.root().at(0);
    // A body whose first array element is not an object is sent unchanged.
    if (!first.isValid() || first.type() != JSON_OBJECT) return body;
    int32_t offset = 0;
    {
        ScopedLock guard(m_lock);
        offset = m_serverOffset;
    }
    // client_ts is the local clock moved by the server offset: local 1000 with offset 10 gives
    // 990.
    first.addChild("client_ts", JSON_INT).setInt(nowSeconds() - offset);
    return document.write();
}

std::map<std::string, std::string> GameAnalytics::headersFor(const std::string& body) const {
    // The authorization is hmacSha256Base64 of the exact body sent, keyed by the secret key. The
    // headers must therefore be built from the body after client_ts is added.
    return {
        {"Content-Type", "application/json"},
        {"Authorization", hmacSha256Base64(m_secretKey, body)},
        {"Accept", "application/atom+xml,application/xml"},
        {"Accept-Charset", "UTF-8"},
        {"Content-Length", std::to_string(body.size())},
    };
}

void GameAnalytics::countDown(double elapsedMs) {
    // A compare-and-swap loop subtracts the elapsed time; a failed exchange reloads delay with the
    // current value and tries again. The delay may fall below zero and stays there until an answer
    // or a failure sets it.
    double delay = m_delay.load();
    while (!m_delay.compare_exchange_weak(delay, delay - elapsedMs)) {
    }
}

void GameAnalytics::update(double elapsedMs) {
    countDown(elapsedMs);
    // tryLock keeps the caller from waiting on an answer handler. Time has already been counted,
    // and the send waits for a later update.
    if (!m_lock.tryLock()) return;
    if (!m_inFlight && m_delay.load() <= 0.0 && !m_queue.empty()) {
        // Copied, because the front stays in the queue until a 200 answer pops it.
        const std::pair<std::string, std::string> front = m_queue.front();
        const std::string host = endpointHost();
        if (host.empty()) {
            // Kept, and looked at again as a refused request would be.
            m_delay.store(kDelayAfterFailure);
        } else {
            // Set before the send, so no second request starts while this one is open.
            m_inFlight = true;
            const std::string body = bodyToSend(front.first, front.second);
            if (m_http->sendLibeventRequest(OFX_HTTP_POST, host, front.first, headersFor(body), body, m_gate,
                                            "https") != 0) {
                // Tried again like a refused request; an error the client may
                // still report for it changes nothing more.
                logMessage(OF_WARNING, "analytics: could not start a request to %s", host.c_str());
                m_inFlight = false;
                m_delay.store(kDelayAfterFailure);
            }
        }
    }
    m_lock.unlock();
}

void GameAnalytics::newResponse(ofxHttpResponse& response) {
    ScopedLock guard(m_lock);
    // Only status 200 pops the front, which is the request in flight; any other status keeps it
    // for a retry after the failure delay.
    if (response.status == 200) {
        m_delay.store(kDelayAfterSuccess);
        if (!m_queue.empty()) m_queue.pop_front();
        if (response.url.find("/init") != std::string::npos)
            m_serverOffset = static_cast<int32_t>(nowSeconds() - serverTimestamp(response.body));
    } else {
        m_delay.store(kDelayAfterFailure);
    }
    m_inFlight = false;
}

void GameAnalytics::newError(ofxHttpResponse& response) {
    ScopedLock guard(m_lock);
    // A status of 0 or below is not logged; either way the front stays queued for a retry.
    if (response.status > 0)
        logMessage(OF_NOTICE, "analytics: request answered %d; tried again in %.0f s", response.status,
                   kDelayAfterFailure / 1000.0);
    m_inFlight = false;
    m_delay.store(kDelayAfterFailure);
}

// --- Reading the state ---

std::vector<std::pair<std::string, std::string>> GameAnalytics::queued() {
    ScopedLock guard(m_lock);
    // A copy taken under the lock, so the caller sees the queue as it stood at one moment.
    return {m_queue.begin(), m_queue.end()};
}

bool GameAnalytics::isInFlight() {
    ScopedLock guard(m_lock);
    return m_inFlight;
}

int32_t GameAnalytics::serverOffset() {
    ScopedLock guard(m_lock);
    return m_serverOffset;
}
