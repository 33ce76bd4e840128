/*
 * Keeps the featured banner list. It loads the list from a cache file or a shipped resource and
 * rotates through it in priority order, one banner per nextBanner call. A click rests a banner for
 * kRestSeconds and is saved to the cache. Remote banner pictures are downloaded over HTTP into a
 * picture folder. All state is guarded by m_lock, and methods doing file, HTTP or resolver work
 * copy what they need under the lock and release it first. Answers arrive through m_gate, and a
 * stored picture's imageMissing flags are cleared by a task posted with m_alive.
 */
#include "promo/FeaturedManager.h"

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "core/HttpListenerGate.h"
#include "core/HttpTransport.h"
#include "core/MainThreadQueue.h"
#include "core/ofxHttpUtils.h"
#include "promo/RemotePicture.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

FeaturedManager::FeaturedManager() : m_gate(HttpListenerGate::make(this)), m_alive(m_liveness.token()) {}

FeaturedManager::~FeaturedManager() {
    // Waits for an answer in progress; later ones reach nobody, and tasks
    // already handed to the main thread find the manager gone.
    m_gate->close();
    // The gate closes first, so no new answer can post a task after the token is marked dead.
    m_liveness.markDead();
}

void FeaturedManager::setCachePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_cachePath = path;
}

std::string FeaturedManager::cachePath() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_cachePath;
}

void FeaturedManager::loadCachedBanners() {
    Device* device = getDevice();
    const std::string path = cachePath();
    std::string text;
    // An empty file is the cache of an empty list.
    if (!device || !readSavedDocument(path, text) || text.empty()) return;
    // Cached lists keep their click times.
    if (parseBanners(text, true)) return;
    // A cache that cannot be parsed is set aside and, if that succeeds, rewritten from the banners
    // already in memory.
    if (setAsideDamagedFile(path, text, "Featured banner cache", "cannot be read", "the list stays as it is"))
        saveBanners();
}

void FeaturedManager::loadShippedBanners(const std::string& resourcePath) {
    Device* device = getDevice();
    std::string text;
    if (!device || !device->readResource(resourcePath, text)) {
        logMessage(OF_WARNING, "featured banners: no shipped list \"%s\"", resourcePath.c_str());
        return;
    }
    parseBanners(text, true);
}

namespace {

const TiXmlElement* firstBanner(const TiXmlNode* parent) {
    return parent ? parent->FirstChildElement("banner") : nullptr;
}

}  // namespace

// Parses outside the lock, then rebuilds the order under it. Banners are merged by id: an existing
// record keeps imageMissing and, when cached is false, its click time. Ids that are no longer
// listed stay in m_banners but leave m_order.
bool FeaturedManager::parseBanners(const std::string& text, bool cached) {
    TiXmlDocument document;
    const bool parsed = xmlParseText(&document, text);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!parsed) {
        logMessage(OF_ERROR, "featured banners: a list for \"%s\" does not parse; the banners stay",
                   m_cachePath.c_str());
        return false;
    }

    // Three layouts are accepted: banners under <Banners>, at the top level, or under <result>,
    // whichever is found first.
    const TiXmlElement* banner = firstBanner(document.FirstChildElement("Banners"));
    if (!banner) banner = firstBanner(&document);
    if (!banner) banner = firstBanner(document.FirstChildElement("result"));
    m_order.clear();
    m_position = 0;
    m_hasLastChosen = false;
    // A document with no banners also empties the map, unlike a document that has some.
    if (!banner) {
        m_banners.clear();
        return true;
    }

    std::vector<std::pair<int32_t, std::string>> ranked;
    for (; banner; banner = banner->NextSiblingElement("banner")) {
        const std::string id = xmlGetString(banner, "id", "");
        // Entries without an id are dropped; a repeated id overwrites the record but is ranked
        // twice.
        if (id.empty()) continue;
        FeaturedBanner& record = m_banners[id];
        record.id = id;
        record.url = xmlGetString(banner, "url", "");
        record.target = xmlGetString(banner, "target", "");
        record.image = xmlGetString(banner, "image", "");
        record.reward = xmlGetInt(banner, "reward", 0);
        record.priority = xmlGetInt(banner, "priority", 10000);
        if (cached) record.click = static_cast<uint32_t>(std::strtoul(xmlGetString(banner, "click", "0").c_str(), nullptr, 10));
        ranked.emplace_back(record.priority, id);
    }
    // stable_sort keeps file order among equal priorities: priorities 5, 1, 5 for a, b, c give b,
    // a, c.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : ranked) m_order.push_back(entry.second);
    return true;
}

// Writes one banner element per line, in rotation order. Priority is not written, so a reloaded
// cache gives every banner 10000 and keeps this order.
std::string FeaturedManager::cacheText() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::string text;
    for (const std::string& id : m_order) {
        auto found = m_banners.find(id);
        if (found == m_banners.end()) continue;
        const FeaturedBanner& banner = found->second;
        TiXmlElement element("banner");
        element.SetAttribute("url", banner.url);
        element.SetAttribute("image", banner.image);
        element.SetAttribute("id", banner.id);
        element.SetAttribute("target", banner.target);
        element.SetAttribute("reward", banner.reward);
        element.SetAttribute("click", std::to_string(banner.click));
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        element.Accept(&printer);
        text += printer.CStr();
        text += '\n';
    }
    return text;
}

void FeaturedManager::saveBanners() {
    const std::string path = cachePath();
    // Without a cache path nothing is written.
    if (path.empty()) return;
    saveDocument(path, cacheText());
}

FeaturedBanner FeaturedManager::nextBanner() {
    std::unique_lock<std::mutex> lock(m_lock);
    // Cleared first, so a call that finds nothing leaves markImageMissing with no target.
    m_hasLastChosen = false;
    if (m_banners.empty() || m_order.empty()) return FeaturedBanner();
    // m_position equals the size after the last banner in the order was handed out.
    if (m_position >= m_order.size()) m_position = 0;

    const int64_t now = appNow();
    const size_t start = m_position;
    FeaturedBanner* chosen = nullptr;
    // Walks the ring once from the current position: with three banners and position 2 it checks
    // 2, 0, 1, and returns an empty banner if none qualifies.
    for (;;) {
        FeaturedBanner& record = m_banners[m_order[m_position]];
        // A remote picture whose name is refused can never be stored.
        const bool storable = !isRemotePicture(record.image) || !pictureFileName(record.image).empty();
        // A banner rests while now is at or below its click time plus kRestSeconds.
        if (now > static_cast<int64_t>(record.click) + kRestSeconds && !record.imageMissing && storable) {
            chosen = &record;
            break;
        }
        m_position = (m_position + 1) % m_order.size();
        if (m_position == start) return FeaturedBanner();
    }
    m_lastChosen = m_order[m_position];
    m_hasLastChosen = true;
    FeaturedBanner copy = *chosen;
    // The position moves past the chosen banner, so lastBeforePosition finds it again for
    // registerClick.
    ++m_position;
    auto resolver = m_imagePath;
    const bool remote = isRemotePicture(copy.image);
    // The lock is released because localImagePath takes m_lock itself.
    lock.unlock();

    if (remote)
        copy.image = scaledImageName(localImagePath(copy.image));
    else if (resolver)
        copy.image = resolver(copy.image);
    return copy;
}

// The caller holds m_lock. Returns the banner just before the rotation position, wrapping from 0
// to the last; with 3 banners and position 0, that is index 2.
FeaturedBanner* FeaturedManager::lastBeforePosition() {
    if (m_order.empty()) return nullptr;
    const size_t before = (m_position == 0 || m_position > m_order.size()) ? m_order.size() - 1 : m_position - 1;
    return &m_banners[m_order[before]];
}

void FeaturedManager::registerClick() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_banners.empty()) return;
        FeaturedBanner* clicked = lastBeforePosition();
        if (!clicked) return;
        const int64_t now = appNow();
        // A negative time counts as 0, and max keeps a click time from moving backwards.
        const uint32_t stamp = now < 0 ? 0u : static_cast<uint32_t>(now);
        clicked->click = std::max(clicked->click, stamp);
    }
    // Saved after the lock is released, because saveBanners locks again through cachePath and
    // cacheText.
    saveBanners();
}

void FeaturedManager::markImageMissing() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Only the banner from the last successful nextBanner is marked; the flag stays until its
    // picture is stored.
    if (!m_hasLastChosen) return;
    auto found = m_banners.find(m_lastChosen);
    if (found != m_banners.end()) found->second.imageMissing = true;
}

void FeaturedManager::request(const std::string& address) {
    // An injected client replaces the shared instance.
    ofxHttpUtils& client = m_http ? *m_http : ofxHttpUtils::instance();
    client.addUrl(address, m_gate, kHttpPictureReplyBytes);
}

void FeaturedManager::downloadImages() {
    std::vector<std::string> asks;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Each call restarts the pending set, so answers for addresses from an earlier round are
        // dropped unless they are asked for again.
        m_pending.clear();
        for (const auto& entry : m_banners) {
            const std::string& image = entry.second.image;
            if (!isRemotePicture(image)) continue;
            // A name that could never be stored is not asked for.
            if (pictureFileName(image).empty()) {
                logMessage(OF_WARNING, "featured banner \"%s\": picture \"%s\" refused", entry.first.c_str(),
                           httpUrlForLog(image).c_str());
                continue;
            }
            // Keyed by the scaled address that is requested and mapped to the plain address;
            // banners sharing a picture cause one request.
            m_pending[scaledPictureName(image, m_contentScale)] = image;
        }
        for (const auto& entry : m_pending) asks.push_back(entry.first);
    }
    // Requests go out after the lock is released.
    for (const std::string& address : asks) request(address);
}

void FeaturedManager::newResponse(ofxHttpResponse& response) {
    std::string plain;
    bool stored = false;
    bool fallBack = false;
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Answers for addresses that are not pending are ignored.
        auto found = m_pending.find(response.url);
        if (found == m_pending.end()) return;
        plain = found->second;
        if (response.status == 200) {
            m_pending.erase(found);
            stored = storePicture("featured banners", m_pictureFolder, response.url, response.body);
        } else if (response.status / 100 == 4 && plain != response.url) {
            m_pending.erase(found);
            m_pending[plain] = plain;
            fallBack = true;
        } else {
            // The entry stays pending, so pendingDownloads still counts it.
            failed = true;
        }
    }
    if (fallBack) request(plain);
    if (failed) logPictureDownloadFailed("featured banners", response.url, response.status, response.reason);
    if (!stored) return;
    // The picture is on disk before the widget hears of it, on its own thread.
    postWhileAlive(m_alive, [this, plain] { pictureStored(plain); });
}

void FeaturedManager::pictureStored(const std::string& plain) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Every banner that shares this picture becomes eligible again.
    for (auto& entry : m_banners)
        if (entry.second.image == plain) entry.second.imageMissing = false;
}

void FeaturedManager::setPictureFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pictureFolder = folder;
}

std::string FeaturedManager::localImagePath(const std::string& address) const {
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        folder = m_pictureFolder;
    }
    return pictureFilePath(folder, address);
}

std::string FeaturedManager::scaledImageName(const std::string& path) const {
    return scaledPictureName(path, m_contentScale);
}

void FeaturedManager::setImagePathResolver(std::function<std::string(const std::string&)> resolver) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_imagePath = std::move(resolver);
}

std::vector<std::string> FeaturedManager::order() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_order;
}

bool FeaturedManager::hasBanners() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_order.empty();
}

bool FeaturedManager::findBanner(const std::string& id, FeaturedBanner& out) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_banners.find(id);
    if (it == m_banners.end()) return false;
    out = it->second;
    return true;
}

size_t FeaturedManager::pendingDownloads() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pending.size();
}
