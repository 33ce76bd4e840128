#pragma once
// The promotions of the series' other games: fetched once a run from the
// promotion server, kept verbatim in "promo_manager_settings.json" so they
// work offline, their content files downloaded into "promo_resources/" of the
// documents folder (and files no promotion names any more removed), and
// handed to the registered operators, which decide what shows where. New data
// waits while a promotion is on screen.
//
// Process-wide, made on first use by the application's loading step; every
// operation runs on the main thread. The server's reply arrives on the HTTP
// worker and is handed to the main thread, so no promotion is freed under a
// widget or box that shows it.

#include "core/DownloadManager.h"
#include "core/LivenessToken.h"
#include "core/ofxHttpTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HttpListenerGate;
class PromoOperator;
class ofxHttpUtils;

// The target of a promotion's link.
struct PromoTarget {
    std::string platform;
    std::string store;
    std::string gameType;
    std::string gameId;
};

// One content file of a promotion, fetched from path + filename.
struct PromoContentFile {
    int32_t promoId = 0;
    int32_t version = 0;
    std::string path;
    std::string filename;

    std::string getUrl() const { return path + filename; }
    // "promo_resources/<id>/<version>/<filename>" under the documents folder;
    // empty unless the file name is one plain name, since it comes from the
    // server and must not lead out of the promotion folder.
    std::string getLocalPath() const;
};

// One promotion of the server's answer.
struct Promo {
    int32_t id = 0;
    std::string type = "unknown";
    std::vector<std::unique_ptr<PromoContentFile>> files;
    // The promotion's own JSON object; operators read their keys from it.
    std::string json;

    // The first content file whose URL is exactly this one, or null.
    const PromoContentFile* findContentByUrl(const std::string& url) const;
};

// What the manager needs of the running program, given by the application
// before the manager is made (tests give their own).
struct PromoEnvironment {
    // The server's address without the "/api/" path; empty sends nothing.
    std::string endpoint;
    // Networking::baseQuery of the moment.
    std::string baseQuery;
    // The resolved language code, lower case.
    std::string locale;
    double contentScale = 1.0;
    // The client requests go through; the process-wide one when null.
    ofxHttpUtils* http = nullptr;
    // Queues a statistic with its amount (the application's statistics queue).
    std::function<void(const std::string& name, const std::string& amount)> sendStatistic;
};

class PromoManager : public ofxHttpEventListener, public DownloadManagerDelegate {
public:
    static constexpr char kCacheFile[] = "promo_manager_settings.json";
    static constexpr char kResourceFolder[] = "promo_resources/";
    // What one answer may hold: the series has a few dozen promotions, each
    // with a handful of files.
    static constexpr size_t kMaxPromos = 1000;
    static constexpr size_t kMaxFilesPerPromo = 100;
    // The largest answer taken from the server or the cache, in bytes.
    static constexpr size_t kMaxAnswerBytes = size_t{1} << 20;

    // Read when the manager is made and by restart().
    static void setEnvironment(PromoEnvironment environment);
    // Made on first call: builds the request and requests the promotions.
    static PromoManager& instance();
    ~PromoManager() override;

    // As if made anew with the current environment: the request rebuilt, the
    // data and the count cleared, then requestPromos. Operators stay.
    void restart();
    // Applies the cached answer, then asks the server once.
    void requestPromos();
    // Applies an answer; fromServer only for the server's reply. Held while a
    // promotion is on screen.
    void applyPromoData(const std::string& text, bool fromServer);

    std::vector<Promo*> getPromosOfType(const std::string& type) const;
    void reloadOperators();
    void registerOperator(PromoOperator* promoOperator);

    // A promotion came on screen or left it; the last to leave applies the
    // answer that waited.
    void onPromoShown();
    void onPromoHidden();
    int32_t promosOnScreen() const { return m_onScreen; }
    bool hasPendingData() const { return m_hasPending; }

    // Queues the statistic with the link (percent-encoded) and the target.
    void sendPromoStat(const std::string& link, const PromoTarget* target, const std::string& statistic);
    // The amount text sendPromoStat sends.
    static std::string promoStatAmount(const std::string& link, const PromoTarget* target);

    const std::string& requestUrl() const { return m_requestUrl; }
    // Replies and failures of the request handled so far.
    int32_t answersHandled() const { return m_answers; }
    const std::string& currentData() const { return m_currentData; }
    const std::vector<std::unique_ptr<Promo>>& promos() const { return m_promos; }

    // HTTP worker: the reply is handed to the main thread.
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;
    // Download notifications, on the HTTP worker: a debug line each and
    // nothing else (no state is touched). A content file that failed stays
    // missing, and its promotion unshown, until the next applied answer asks
    // for it again; the download manager's warning gave address and cause.
    void downloadFinished(const std::string& url, const std::string& localPath) override;
    void downloadFailed(const std::string& url, const std::string& reason) override;

    // The request address of an environment, with the device's region and
    // resolution of the moment.
    static std::string buildRequestUrl(const PromoEnvironment& environment);
    // Whether a text is an answer the manager takes: a JSON object with a
    // "promo" array.
    static bool isPromoAnswer(const std::string& text);

private:
    PromoManager();
    // The cache's text; empty when there is none, or when it is no answer
    // the manager takes: such a file is set aside and replaced by the data
    // applied.
    std::string readCache();
    void parsePromos();
    void downloadContent();
    // Main thread: the server's reply.
    void applyServerReply(int status, const std::string& body);

    PromoEnvironment m_environment;
    std::string m_requestUrl;
    std::string m_currentData;
    std::string m_pendingData;
    bool m_hasPending = false;
    int32_t m_onScreen = 0;
    int32_t m_answers = 0;
    std::vector<std::unique_ptr<Promo>> m_promos;
    std::vector<PromoOperator*> m_operators;

    HttpListenerGate* m_gate;
    LivenessFlag m_liveness;
    LivenessToken m_alive;
};

// One widget's part in the count of promotions on screen. It counts the
// widget at most once and gives back only what it counted, so a widget that
// showed nothing cannot bring the count to 0 (and let a waiting answer
// replace the promotions) under another that still shows an entry. A part
// still counted when it goes gives its count back. Main thread only.
class PromoOnScreenShare {
public:
    PromoOnScreenShare() = default;
    ~PromoOnScreenShare() { giveBack(); }
    PromoOnScreenShare(const PromoOnScreenShare&) = delete;
    PromoOnScreenShare& operator=(const PromoOnScreenShare&) = delete;

    // PromoManager::onPromoShown, unless already counted.
    void count();
    // PromoManager::onPromoHidden, only when counted.
    void giveBack();
    bool counted() const { return m_counted; }

private:
    bool m_counted = false;
};

// The priority order every operator uses: vertical priority highest first,
// then within each group a shuffle weighted by horizontal priority (from the
// process's 15-bit random source). Works on any entries whose first fields
// are verticalPriority and horizontalPriority.
template <class EntryPointer>
void sortPromoEntries(std::vector<EntryPointer>& entries);

// --- implementation of the template ---

int promoRandom();

template <class EntryPointer>
void sortPromoEntries(std::vector<EntryPointer>& entries) {
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < count; ++j)
            if (entries[j]->verticalPriority > entries[best]->verticalPriority) best = j;
        if (best != i) std::swap(entries[i], entries[best]);
    }
    for (size_t start = 0; start < count;) {
        size_t end = start + 1;
        while (end < count && entries[end]->verticalPriority == entries[start]->verticalPriority) ++end;
        int64_t total = 0;
        for (size_t k = start; k < end; ++k) total += entries[k]->horizontalPriority;
        for (size_t position = start; position < end; ++position) {
            const int64_t r = total != 0 ? int64_t(promoRandom()) % total + 1 : 0;
            int64_t sum = 0;
            size_t chosen = position;
            for (size_t k = position; k < end; ++k) {
                sum += entries[k]->horizontalPriority;
                chosen = k;
                if (sum >= r) break;
            }
            total -= entries[chosen]->horizontalPriority;
            if (chosen != position) std::swap(entries[position], entries[chosen]);
        }
        start = end;
    }
}
