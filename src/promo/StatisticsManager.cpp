/*
 * Queues statistics, sends them one at a time and keeps the queue on disk while saving is switched
 * on. sendEvent and queueRequest build each request's action from the common parameters, and
 * append adds it under m_lock with a sequence number. update, run once a frame, only tries the
 * lock and hands the front request to Networking. Answers come back through m_gate and call
 * answered, which removes the request only on success and sets the next delay. saveQueue copies
 * the queue under the lock, serialises it outside the lock and writes snapshots in the order they
 * were taken.
 */
#include "promo/StatisticsManager.h"

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/HttpListenerGate.h"
#include "core/Networking.h"
#include "promo/StatisticsEventListener.h"
#include "promo/StatisticsFreeEventListener.h"
#include "promo/StatisticsQueueFile.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char kCloseStatistic[] = "STAT_APPLICATION_CLOSE";

// Without app services the path is empty, and saveQueue and loadQueue then do nothing.
std::string queuePath() {
    AppServices* services = appServices();
    return services ? services->dataPath(StatisticsManager::kQueueFile) : std::string();
}

// When the initial type A differs from the current type B, the parameter is "A_B"; otherwise it is
// just the current type.
std::string gameTypeParameter(Device& device) {
    const int current = device.getGameType();
    const int initial = device.getInitialGameType();
    if (initial == current) return gameTypeToString(current);
    return gameTypeToString(initial) + "_" + gameTypeToString(current);
}

uint32_t settingUInt(Config* config, const char* key) { return config ? config->getUInt(key) : 0; }

} // namespace

// m_gate is made before loadQueue because append sets every form's listener to it.
StatisticsManager::StatisticsManager(Networking* networking, std::unique_ptr<StatisticsHost> host)
    : m_networking(networking), m_host(std::move(host)), m_gate(HttpListenerGate::make(this)) {
    loadQueue();
}

StatisticsManager::~StatisticsManager() {
    // Events raised from now on must not reach a queue that is gone.
    if (StatisticsEventListener::isAlive()) StatisticsEventListener::instance()->release(this);
    if (StatisticsFreeEventListener::isAlive()) StatisticsFreeEventListener::instance()->release(this);
    // Once the gate is closed, answers still on their way reach nobody.
    m_gate->close();
}

// --- Queueing ---

std::string StatisticsManager::commonParams() {
    Device* device = getDevice();
    Config* config = appConfig();
    // Each device text is read through a member-function pointer and is empty when there is no
    // device.
    auto deviceText = [device](std::string (Device::*get)()) {
        return device ? urlEncode((device->*get)()) : std::string();
    };

    std::string query;
    query.reserve(320);
    query += "&udid=" + deviceText(&Device::getUDID);
    query += "&version=" + deviceText(&Device::getVersion);
    query += "&platform=" + deviceText(&Device::getPlatform);
    query += "&store=" + deviceText(&Device::getStore);
    query += "&game_type=" + (device ? urlEncode(gameTypeParameter(*device)) : std::string());
    query += "&game_id=" + (device ? urlEncode(device->getGameID() + device->getGameIDSuffix()) : std::string());
    std::string language;
    // The lang pair is left out entirely without a language, while the other pairs appear with an
    // empty value.
    if (m_host && m_host->currentLanguage(language)) query += "&lang=" + urlEncode(language);
    query += "&timestamp=" + uintToString(static_cast<uint32_t>(appNow()));
    query += "&timezone=" + deviceText(&Device::getTimezone);
    query += "&mana=" + uintToString(settingUInt(config, ConfigKey::initgame_params_mana));
    query += "&mana_buy=" + uintToString(settingUInt(config, ConfigKey::initgame_params_mana_buy));
    query += "&elements=" + uintToString(m_host ? m_host->openedElementCount() : 0);
    query += "&episode=" + urlEncode(m_host ? m_host->currentGameName() : std::string());
    query += "&session=" + uintToString(settingUInt(config, ConfigKey::social_net_session_number));
    const std::string extra = device ? device->getExtraStatParams() : std::string();
    // The extra pairs are appended as the device gives them, without percent-encoding.
    if (!extra.empty()) query += "&" + extra;
    return query;
}

void StatisticsManager::sendEvent(const std::string& event, const std::string& amount) {
    queueRequest(event, amount, HttpForm());
}

void StatisticsManager::queueRequest(const std::string& event, const std::string& amount, HttpForm form) {
    // sendEvent("STAT_X", "7") gives "?cmd=stat&udid=…&session=…&event=STAT_X&amount=7".
    form.action = "?cmd=stat" + commonParams() + "&event=" + urlEncode(event) + "&amount=" + urlEncode(amount);
    if (form.method == 0) form.method = OFX_HTTP_GET;
    append(std::move(form), true);
}

void StatisticsManager::append(HttpForm form, bool capped) {
    form.listener = m_gate;
    bool save = false;
    {
        ScopedLock guard(m_lock);
        // With 100 queued, the oldest entry is dropped before the push, so the size stays at 100.
        // A loaded queue can hold more, and it still shrinks by only one here.
        if (capped && m_queue.size() >= kMaxQueued) m_queue.pop_front();
        m_queue.push_back(Entry{std::move(form), m_nextSequence++});
        save = m_saveOnChange;
    }
    // The save runs after the lock is released because saveQueue takes the lock itself.
    if (save) saveQueue();
}

// --- Sending ---

void StatisticsManager::countDown(double elapsedMs) {
    // The loop retries until the subtraction lands, so a concurrent setDelay is never lost to a
    // plain read-then-write.
    double delay = m_delay.load();
    while (!m_delay.compare_exchange_weak(delay, delay - elapsedMs)) {
    }
}

void StatisticsManager::update(double elapsedMs) {
    countDown(elapsedMs);
    if (!m_lock.tryLock()) return;
    if (m_inFlight == 0 && m_delay.load() <= 0.0 && !m_queue.empty()) {
        const Entry& front = m_queue.front();
        // m_inFlight is set before the send, so an answer that arrives during the send waits for
        // the lock and then finds the request.
        m_inFlight = front.sequence;
        // A request that could not be handed over (no settings, no address)
        // is tried again like one that failed.
        if (!m_networking || !m_networking->send(front.form)) {
            m_inFlight = 0;
            setDelay(kDelayAfterFailure);
        } else {
            ++m_sent;
        }
    }
    m_lock.unlock();
}

void StatisticsManager::answered(bool success) {
    bool save = false;
    {
        ScopedLock guard(m_lock);
        // An answer with nothing in flight changes nothing, not even the delay.
        if (m_inFlight == 0) return;
        if (success) {
            // The entry is found by its sequence number rather than taken from the front, because
            // the cap may already have dropped it. A failed request stays queued and is retried
            // after 15000 ms.
            auto sent = std::find_if(m_queue.begin(), m_queue.end(),
                                     [this](const Entry& entry) { return entry.sequence == m_inFlight; });
            if (sent != m_queue.end()) m_queue.erase(sent);
        }
        setDelay(success ? kDelayAfterSuccess : kDelayAfterFailure);
        m_inFlight = 0;
        save = m_saveOnChange;
    }
    if (save) saveQueue();
}

// Any status other than 200 counts as a failure and is retried.
void StatisticsManager::newResponse(ofxHttpResponse& response) { answered(response.status == 200); }

void StatisticsManager::newError(ofxHttpResponse& response) {
    (void)response;
    answered(false);
}

// --- Focus ---

void StatisticsManager::onApplicationClose() {
    {
        ScopedLock guard(m_lock);
        // m_saveOnChange is set first, so appending the close statistic already writes the file.
        m_saveOnChange = true;
    }
    const std::string goods = m_host ? m_host->goodsJson() : std::string("{}");
    sendEvent(kCloseStatistic, urlEncode(goods));
    saveQueue();
}

void StatisticsManager::stopSaving() {
    ScopedLock guard(m_lock);
    m_saveOnChange = false;
}

// --- The queue file ---

void StatisticsManager::saveQueue() {
    const std::string path = queuePath();
    if (path.empty()) return;
    std::vector<HttpForm> forms;
    uint64_t snapshot = 0;
    {
        ScopedLock guard(m_lock);
        forms.reserve(m_queue.size());
        for (const Entry& entry : m_queue) forms.push_back(entry.form);
        // Snapshots are numbered in lock order. If save A takes 5 and save B takes 6, and B writes
        // first, A then sees 5 < 6 and returns without writing.
        snapshot = ++m_snapshots;
    }
    std::string text = statisticsQueueText(forms);
    std::lock_guard<std::mutex> guard(m_saveLock);
    if (snapshot < m_savedSnapshot) return;
    m_savedSnapshot = snapshot;
    saveDocument(path, std::move(text));
}

void StatisticsManager::loadQueue() {
    const std::string path = queuePath();
    std::string text;
    // A missing, unreadable or empty file leaves the queue as it is.
    if (path.empty() || !readSavedDocument(path, text) || text.empty()) return;
    std::vector<HttpForm> forms;
    if (!parseStatisticsQueue(text, forms)) {
        // After the broken file is set aside, the unchanged queue is written back in its place.
        if (setAsideDamagedFile(path, text, "statistics:", "is no queue file", "the queue starts empty")) saveQueue();
        return;
    }
    // Loaded forms bypass the cap, and nothing is saved while m_saveOnChange is false.
    for (HttpForm& form : forms) append(std::move(form), false);
}

// --- Reading the state ---

std::vector<HttpForm> StatisticsManager::queuedForms() {
    ScopedLock guard(m_lock);
    std::vector<HttpForm> forms;
    for (const Entry& entry : m_queue) forms.push_back(entry.form);
    return forms;
}

bool StatisticsManager::isInFlight() {
    ScopedLock guard(m_lock);
    return m_inFlight != 0;
}

uint64_t StatisticsManager::sentCount() {
    ScopedLock guard(m_lock);
    return m_sent;
}

bool StatisticsManager::savesOnChange() {
    ScopedLock guard(m_lock);
    return m_saveOnChange;
}
