/*
 * Fetches the promotion list, keeps the last accepted answer in a cache file and parses it into
 * promotions with content-file records. It downloads missing content, prunes stale files and has
 * every registered operator reload. restart copies the process-wide environment, builds the
 * request URL, applies the cached answer at once and queues the server request. Answers come in on
 * the HTTP worker and are posted, guarded by the liveness token, to the main thread, where only
 * the reply to the current URL is applied. While any promotion is on screen, new data waits as
 * pending and is applied once the count drops back to zero.
 */
#include "promo/PromoManager.h"

#include "core/AppServices.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "core/HttpListenerGate.h"
#include "core/HttpTransport.h"
#include "core/MemoryZip.h"
#include "core/ofxHttpUtils.h"
#include "promo/PromoOperator.h"
#include "promo/RemotePicture.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// setEnvironment writes this copy and restart reads it, so a change takes effect only at the next
// restart.
PromoEnvironment& promoEnvironment() {
    static PromoEnvironment environment;
    return environment;
}

std::string documentsPath(const std::string& relative) {
    AppServices* services = appServices();
    // Without app services the relative path is used as it is.
    return services ? services->dataPath(relative) : relative;
}

bool isPlainFileName(const std::string& name) {
    // Besides the zip entry check, any '/' is refused, so the name stays a single component under
    // its promotion and version folder.
    return MemoryZip::isPlainEntryName(name) && name.find('/') == std::string::npos;
}

// A link is never walked into (nor is what it points at deleted): only the
// link itself is a stale file.
bool isLink(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_symlink(std::filesystem::path(path), ignored);
}

void deleteStaleFiles(Device& device, const std::string& path, const std::set<std::string>& keep) {
    // A path without a trailing '/' counts as a file and is deleted unless keep holds it. keep
    // holds full documents paths, as downloadContent builds them. A trailing '/' marks a folder to
    // list.
    if (path.empty() || path.back() != '/') {
        if (!keep.count(path)) device.deleteCacheFile(path);
        return;
    }
    std::vector<FolderEntry> entries;
    device.listFiles(path, entries);
    for (const FolderEntry& entry : entries) {
        // Names starting with '.' are skipped, which also keeps "." and ".." from being walked.
        if (entry.name.empty() || entry.name[0] == '.') continue;
        const std::string child = path + entry.name;
        // A real folder recurses with "/" appended. A link to a folder gets no slash, so it is
        // judged as a file.
        deleteStaleFiles(device, entry.isFolder && !isLink(child) ? child + "/" : child, keep);
    }
}

// Depth first; true when the folder was removed.
bool removeEmptyFolders(Device& device, const std::string& folder) {
    std::vector<FolderEntry> entries;
    device.listFiles(folder, entries);
    bool empty = true;
    for (const FolderEntry& entry : entries) {
        if (entry.name.empty() || entry.name[0] == '.') continue;
        const std::string child = folder + entry.name;
        // A child folder that was removed does not make this folder non-empty. Entries starting
        // with '.' are not counted, so a folder that holds only such entries is still tried with
        // removeDirectory.
        if (entry.isFolder && !isLink(child) && removeEmptyFolders(device, child + "/")) continue;
        empty = false;
    }
    // The folder passed in is itself removed when empty, so the resource folder can go too.
    return empty && device.removeDirectory(folder);
}

}  // namespace

int promoRandom() { return rand15(); }

std::string PromoContentFile::getLocalPath() const {
    if (!isPlainFileName(filename)) {
        logMessage(OF_WARNING, "promotions: refused the content file name \"%s\"", filename.c_str());
        return std::string();
    }
    // The layout is the resource folder, the promotion id, the version and the file name:
    // promotion 12, version 3 and "icon.png" give "12/3/icon.png" under the folder. A refused name
    // returns "", which downloadContent skips.
    return std::string(PromoManager::kResourceFolder) + std::to_string(promoId) + "/" + std::to_string(version) +
           "/" + filename;
}

const PromoContentFile* Promo::findContentByUrl(const std::string& url) const {
    // The first file whose URL matches wins.
    for (const auto& file : files)
        if (file->getUrl() == url) return file.get();
    return nullptr;
}

void PromoManager::setEnvironment(PromoEnvironment environment) { promoEnvironment() = std::move(environment); }

PromoManager& PromoManager::instance() {
    static PromoManager manager;
    return manager;
}

// The gate exists before restart runs, so the request that restart queues can be given it as its
// listener.
PromoManager::PromoManager() : m_gate(HttpListenerGate::make(this)), m_alive(m_liveness.token()) { restart(); }

PromoManager::~PromoManager() {
    // An answer on its way now reaches nobody.
    m_gate->close();
    m_liveness.markDead();
}

void PromoManager::restart() {
    // Everything is reset here, the on-screen count included. The operators therefore reload over
    // an empty list first, and requestPromos then applies the cache.
    m_environment = promoEnvironment();
    m_requestUrl = buildRequestUrl(m_environment);
    m_currentData.clear();
    m_pendingData.clear();
    m_hasPending = false;
    m_onScreen = 0;
    m_promos.clear();
    reloadOperators();
    requestPromos();
}

std::string PromoManager::buildRequestUrl(const PromoEnvironment& environment) {
    if (environment.endpoint.empty()) return std::string();
    // Trailing slashes are trimmed, so "host/" and "host" give the same "host/api/?..." URL. Only
    // the region is URL-encoded; the locale, base query and resolution are appended as they are.
    std::string endpoint = environment.endpoint;
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    Device* device = getDevice();
    const std::string region = device ? device->getRegion() : std::string();
    const std::string resolution = device ? device->getDeviceResolution() : std::string();
    return endpoint + "/api/?cmd=get_promo&" + environment.baseQuery + "&locale=" + environment.locale +
           "&region=" + urlEncode(region) + "&screen_scale_factor=" + ofToString(environment.contentScale, 7) +
           "&screen_resolution=" + resolution;
}

std::string PromoManager::readCache() {
    Device* device = getDevice();
    const std::string path = documentsPath(kCacheFile);
    std::string text;
    // No device, a failed read or an empty file all give "" with nothing set aside.
    if (!device || !device->readCacheFile(path, text) || text.empty()) return std::string();
    // Only answers the manager took are written here: anything else was
    // damaged on disk, and would be read and refused at every start.
    const char* damage = text.size() > kMaxAnswerBytes ? "is larger than any answer taken"
                         : !isPromoAnswer(text)        ? "holds no promotion list"
                                                       : nullptr;
    if (!damage) return text;
    // Once the damaged file is set aside, the cache is rewritten with the data applied so far.
    // Right after a restart that data is empty, and an empty file reads back as "" without
    // complaint.
    if (setAsideDamagedFile(path, text, "Promotion cache", damage, "the promotions stay as they are") &&
        !device->writeCacheFile(path, m_currentData))
        logMessage(OF_ERROR, "promotions: cannot write \"%s\"", kCacheFile);
    return std::string();
}

void PromoManager::requestPromos() {
    // The cache is applied before the request goes out, so promotions show without waiting for the
    // network. With no URL the cache alone stays in use.
    applyPromoData(readCache(), false);
    if (m_requestUrl.empty()) {
        logMessage(OF_NOTICE, "promotions: no promotion server set; nothing requested");
        return;
    }
    ofxHttpUtils& client = m_environment.http ? *m_environment.http : ofxHttpUtils::instance();
    client.addUrl(m_requestUrl, m_gate, kMaxAnswerBytes);
}

bool PromoManager::isPromoAnswer(const std::string& text) {
    JsonDocument document(text);
    // {"promo":[]} passes, while [] or {"promo":{}} fail.
    return document.root().type() == JSON_OBJECT && document.root().child("promo").type() == JSON_ARRAY;
}

void PromoManager::applyPromoData(const std::string& text, bool fromServer) {
    // While promotions are on screen, only the latest text is kept and any earlier pending text is
    // replaced. onPromoHidden applies it when the count reaches zero.
    if (m_onScreen > 0) {
        m_pendingData = text;
        m_hasPending = true;
        return;
    }
    m_pendingData.clear();
    m_hasPending = false;
    if (text.empty()) {
        // An empty server body falls back to re-reading the cache. An empty cache read does
        // nothing.
        if (!fromServer) return;
        applyPromoData(readCache(), false);
        return;
    }
    // An answer refused changes nothing, so the content the cache named
    // stays until a good answer comes; nor does one too large to be an answer.
    if (text.size() > kMaxAnswerBytes) {
        logMessage(OF_WARNING, "promotions: an answer of %zu bytes is larger than %zu bytes; kept as it was",
                   text.size(), kMaxAnswerBytes);
        return;
    }
    if (!isPromoAnswer(text)) {
        logMessage(OF_WARNING, "promotions: \"%s\" holds no promotion list; kept as it was", kCacheFile);
        return;
    }
    // The cache is written only after both checks pass, which is what lets readCache treat any
    // other content as damage.
    m_currentData = text;
    if (Device* device = getDevice()) {
        if (!device->writeCacheFile(documentsPath(kCacheFile), text))
            logMessage(OF_ERROR, "promotions: cannot write \"%s\"", kCacheFile);
    }
    // Order matters: the new list is parsed first, then its content is fetched and pruned, and the
    // operators reload from the new m_promos last.
    parsePromos();
    downloadContent();
    reloadOperators();
}

void PromoManager::parsePromos() {
    JsonDocument document(m_currentData);
    JsonValue list = document.root().child("promo");
    if (list.type() != JSON_ARRAY) return;
    m_promos.clear();
    m_onScreen = 0;
    // Walked by sibling: a count and an index inside the loop would walk the
    // list again for every entry.
    for (JsonValue element = list.firstChild(); element.isValid(); element = element.nextSibling()) {
        // Promotions past kMaxPromos are dropped with a single warning.
        if (m_promos.size() >= kMaxPromos) {
            logMessage(OF_WARNING, "promotions: the answer lists more than %zu promotions; the rest are left out",
                       kMaxPromos);
            break;
        }
        auto promo = std::make_unique<Promo>();
        promo->id = element.child("id").asInt();
        JsonValue type = element.child("promo_type");
        // A non-string "promo_type" leaves the type at its default.
        if (type.type() == JSON_STRING) promo->type = type.asString();
        promo->json = element.write();
        JsonValue content = element.child("content");
        for (JsonValue item = content.firstChild(); item.isValid(); item = item.nextSibling()) {
            // Only accepted files count toward the cap. Entries that are not of type "file" are
            // skipped, and records missing a path or file name are dropped before they count.
            if (promo->files.size() >= kMaxFilesPerPromo) break;
            if (item.child("type").asString() != "file") continue;
            auto file = std::make_unique<PromoContentFile>();
            file->promoId = promo->id;
            file->version = item.child("version").asInt();
            file->path = item.child("path").asString();
            file->filename = item.child("filename").asString();
            if (file->path.empty() || file->filename.empty()) continue;
            promo->files.push_back(std::move(file));
        }
        m_promos.push_back(std::move(promo));
    }
}

void PromoManager::downloadContent() {
    DownloadManager* downloads = getDownloadManager();
    Device* device = getDevice();
    if (!downloads || !device) return;
    // keep gets the full path of every valid file, including files already present, so the prune
    // below spares them. Without a download manager or device nothing is fetched or pruned.
    std::set<std::string> keep;
    for (const auto& promo : m_promos) {
        for (const auto& file : promo->files) {
            const std::string local = file->getLocalPath();
            if (local.empty()) continue;
            const std::string full = documentsPath(local);
            keep.insert(full);
            // The download is given the relative local path; the full path serves only the
            // existence test and keep.
            if (!device->fileExists(full)) downloads->download(file->getUrl(), local, this);
        }
    }
    const std::string folder = documentsPath(kResourceFolder);
    deleteStaleFiles(*device, folder, keep);
    removeEmptyFolders(*device, folder);
}

std::vector<Promo*> PromoManager::getPromosOfType(const std::string& type) const {
    std::vector<Promo*> found;
    for (const auto& promo : m_promos)
        if (type.empty() || promo->type == type) found.push_back(promo.get());
    return found;
}

void PromoManager::reloadOperators() {
    // The operators reload in registration order.
    for (PromoOperator* promoOperator : m_operators) promoOperator->reload();
}

// There is no duplicate check, so an operator registered twice reloads twice.
void PromoManager::registerOperator(PromoOperator* promoOperator) { m_operators.push_back(promoOperator); }

void PromoManager::onPromoShown() { ++m_onScreen; }

void PromoManager::onPromoHidden() {
    // The count is clamped at zero, so an extra hide cannot push it negative.
    if (--m_onScreen < 0) m_onScreen = 0;
    // The pending text is copied first because applyPromoData clears m_pendingData before it reads
    // its argument.
    if (m_onScreen == 0 && m_hasPending) applyPromoData(std::string(m_pendingData), false);
}

void PromoOnScreenShare::count() {
    // m_counted makes each share add at most one to the count and take back only what it added.
    if (m_counted) return;
    m_counted = true;
    PromoManager::instance().onPromoShown();
}

void PromoOnScreenShare::giveBack() {
    if (!m_counted) return;
    m_counted = false;
    PromoManager::instance().onPromoHidden();
}

std::string PromoManager::promoStatAmount(const std::string& link, const PromoTarget* target) {
    std::string amount;
    // Only the link is URL-encoded; the target parts go in as they are. Without a link the string
    // starts with "&promo_target_platform=".
    if (!link.empty()) amount += "link=" + urlEncode(link);
    if (target) {
        amount += "&promo_target_platform=" + target->platform;
        amount += "&promo_target_store=" + target->store;
        amount += "&promo_target_gameType=" + target->gameType;
        amount += "&promo_target_gameID=" + target->gameId;
    }
    return amount;
}

void PromoManager::sendPromoStat(const std::string& link, const PromoTarget* target, const std::string& statistic) {
    // Nothing is sent when the environment has no statistic sender.
    if (m_environment.sendStatistic) m_environment.sendStatistic(statistic, promoStatAmount(link, target));
}

void PromoManager::newResponse(ofxHttpResponse& response) {
    // Compared on the main thread, which alone changes the request.
    postWhileAlive(m_alive, [this, url = response.url, status = response.status, body = response.body] {
        if (url != m_requestUrl) return;
        ++m_answers;
        applyServerReply(status, body);
    });
}

void PromoManager::newError(ofxHttpResponse& response) {
    // Not retried: the cached promotions stay until the next start.
    postWhileAlive(m_alive, [this, status = response.status] {
        ++m_answers;
        logMessage(OF_NOTICE, "promotions: the promotion request failed (%d)", status);
    });
}

// Debug lines only: in the game's usual log a failure's one line is the
// download manager's warning; these say what each download means here.
void PromoManager::downloadFinished(const std::string& url, const std::string&) {
    logMessage(OF_VERBOSE, "promotions: content %s stored", httpUrlForLog(url).c_str());
}

void PromoManager::downloadFailed(const std::string& url, const std::string& reason) {
    logMessage(OF_VERBOSE, "promotions: content %s not stored (%s); missing until the next answer is applied",
               httpUrlForLog(url).c_str(), reason.c_str());
}

void PromoManager::applyServerReply(int status, const std::string& body) {
    // Only a good answer replaces the cache: an error page would otherwise
    // empty the promotions and their content at the next start.
    if (status < 200 || status > 299) {
        logMessage(OF_WARNING, "promotions: the server answered %d; the cached promotions stay", status);
        return;
    }
    // An empty 2xx body passes through, and applyPromoData answers it by re-reading the cache.
    if (!body.empty() && !isPromoAnswer(body)) {
        logMessage(OF_WARNING, "promotions: the server's answer holds no promotion list; the cached promotions stay");
        return;
    }
    applyPromoData(body, true);
}
