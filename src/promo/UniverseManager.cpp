#include "promo/UniverseManager.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/HttpListenerGate.h"
#include "core/HttpTransport.h"
#include "core/MainThreadQueue.h"
#include "core/ofxHttpUtils.h"
#include "promo/RemotePicture.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

const char* const kUniverseFile = "universe/universe.json";
// {"ids": [...]}, with one setting per id and one per id followed by
// "_order"; no built-in default.
const char* const kUniverseSetting = "universe_baners";

// The "ids" array of the first line or the setting, in order.
std::vector<std::string> readIds(const std::string& text) {
    std::vector<std::string> ids;
    JsonDocument document(text);
    JsonValue list = document.root().child("ids");
    if (list.type() != JSON_ARRAY) {
        logMessage(OF_WARNING, "universe: no \"ids\" list");
        return ids;
    }
    for (int i = 0; i < list.childCount(); ++i) ids.push_back(list.at(i).asString());
    return ids;
}

// Whether each entry of the list is the last of its name: a game listed
// more than once keeps the record of its last entry.
std::vector<bool> lastOfEachName(const std::vector<std::string>& ids) {
    std::vector<bool> last(ids.size());
    std::unordered_set<std::string> later;
    for (size_t i = ids.size(); i-- > 0;) last[i] = later.insert(ids[i]).second;
    return last;
}

UniversePicture pictureOf(const JsonValue& object, const char* name) {
    UniversePicture picture;
    picture.text = object.child(name).asString();
    return picture;
}

// Every picture field of a game, in the order downloads are asked for.
template <typename Game, typename Visit>
void forEachPicture(Game& game, Visit visit) {
    visit(game.banner);
    visit(game.logo);
    visit(game.logo2);
    visit(game.icon);
    for (auto& button : game.buttons) {
        visit(button.image);
        visit(button.image2);
    }
    for (auto& screenshot : game.screenshots) visit(screenshot);
}

}  // namespace

UniverseManager::UniverseManager() : m_gate(HttpListenerGate::make(this)), m_alive(m_liveness.token()) {}

UniverseManager::~UniverseManager() {
    // Waits for an answer in progress; later ones reach nobody, and tasks
    // already handed to the main thread find the manager gone.
    m_gate->close();
    m_liveness.markDead();
}

void UniverseManager::load() {
    std::function<std::string(const std::string&)> localized;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ids.clear();
        m_gameTexts.clear();
        m_orderTexts.clear();
        m_games.clear();
        m_pending.clear();
        localized = m_localizedPath;
    }

    Config* config = appConfig();
    const std::string setting = config ? config->getString(kUniverseSetting) : std::string();
    std::vector<std::string> ids;
    std::vector<std::string> games;
    std::vector<std::string> orders;
    // Only a name's last entry is read and parsed: a list naming one game
    // over and over would otherwise copy and parse that game's texts once
    // for every entry.
    std::vector<bool> last;
    if (!setting.empty()) {
        ids = readIds(setting);
        last = lastOfEachName(ids);
        for (size_t i = 0; i < ids.size(); ++i) {
            games.push_back(last[i] ? config->getString(ids[i]) : std::string());
            orders.push_back(last[i] ? config->getString(ids[i] + "_order") : std::string());
        }
    } else {
        Device* device = getDevice();
        const std::string path = localized ? localized(kUniverseFile) : std::string(kUniverseFile);
        std::string text;
        if (!device || !device->readResource(path, text)) {
            logMessage(OF_WARNING, "universe: cannot read \"%s\"", path.c_str());
            return;
        }
        // Only lines ended by a line break count: a last line without one is
        // taken for a cut-off write.
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (lines.empty()) return;
        ids = readIds(lines[0]);
        last = lastOfEachName(ids);
        const size_t n = ids.size();
        for (size_t i = 0; i < n; ++i) orders.push_back(1 + i < lines.size() ? lines[1 + i] : std::string());
        for (size_t i = 0; i < n; ++i) games.push_back(1 + n + i < lines.size() ? lines[1 + n + i] : std::string());
    }

    std::lock_guard<std::mutex> lock(m_lock);
    m_ids = std::move(ids);
    m_gameTexts = std::move(games);
    m_orderTexts = std::move(orders);
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (last[i]) parseGame(i);
}

void UniverseManager::parseGame(size_t index) {
    UniverseGame& game = m_games[m_ids[index]];
    game = UniverseGame();
    JsonDocument text(m_gameTexts[index]);
    JsonValue root = text.root();
    if (root.type() != JSON_OBJECT || root.child("banner_uri").asString().empty()) {
        game.enabled = false;
        return;
    }
    game.id = root.child("id").asString();
    game.banner = pictureOf(root, "banner_uri");
    game.logo = pictureOf(root, "game_img");
    game.logo2 = pictureOf(root, "game_img2");
    game.icon = pictureOf(root, "icon");
    game.desc1 = root.child("desc1").asString();
    game.desc2 = root.child("desc2").asString();
    game.desc3 = root.child("desc3").asString();
    game.desc4 = root.child("desc4").asString();
    JsonValue screenshots = root.child("scr");
    if (screenshots.type() == JSON_ARRAY) {
        for (int i = 0; i < screenshots.childCount(); ++i) {
            UniversePicture picture;
            picture.text = screenshots.at(i).asString();
            game.screenshots.push_back(picture);
        }
    }
    std::vector<UniverseButton> buttons;
    JsonValue list = root.child("buttons");
    if (list.type() == JSON_ARRAY) {
        Device* device = getDevice();
        for (int i = 0; i < list.childCount(); ++i) {
            JsonValue item = list.at(i);
            UniverseButton button;
            button.type = item.child("type").asInt();
            button.id = item.child("id").asString();
            button.link = item.child("click_uri").asString();
            const std::string linked = device && !button.link.empty() ? device->readLinks(button.link) : std::string();
            if (!linked.empty()) button.link = linked;
            button.image = pictureOf(item, "img_uri");
            button.image2 = pictureOf(item, "img_uri2");
            buttons.push_back(button);
        }
    }

    JsonDocument orderText(m_orderTexts[index]);
    JsonValue order = orderText.root();
    if (order.type() == JSON_OBJECT) {
        JsonValue banners = order.child("banners");
        for (int i = 0; i < banners.childCount(); ++i) game.bannerOrder.push_back(banners.at(i).asString());
    }
    // The order line decides which buttons show, and in which order: each of
    // its ids takes every button of that id, in list order. Looked up, as
    // both lists may be long. An id the order names again takes nothing
    // again: each button shows once, where its id is first named, so that
    // an id repeated on both lists (two settings lines of a few hundred
    // kilobytes) cannot make a billion buttons and end every start.
    std::unordered_map<std::string, std::vector<size_t>> buttonsOfId;
    for (size_t i = 0; i < buttons.size(); ++i) buttonsOfId[buttons[i].id].push_back(i);
    for (const std::string& id : game.bannerOrder) {
        const auto found = buttonsOfId.find(id);
        if (found == buttonsOfId.end()) continue;
        for (size_t i : found->second) game.buttons.push_back(buttons[i]);
        buttonsOfId.erase(found);
    }
}

bool UniverseManager::isCached(const std::string& address) const {
    Device* device = getDevice();
    if (!device) return false;
    const std::string path = pictureFilePath(m_pictureFolder, address);
    return !path.empty() && device->cacheFileExists(path);
}

void UniverseManager::collectPicture(UniversePicture& picture, std::vector<std::string>& refused) {
    if (!isRemotePicture(picture.text)) {
        picture.present = true;
        return;
    }
    if (pictureFileName(picture.text).empty()) {
        refused.push_back(picture.text);
        return;
    }
    const std::string scaled = scaledPictureName(picture.text, m_contentScale);
    if (isCached(picture.text) || isCached(scaled)) {
        picture.present = true;
        return;
    }
    m_pending[picture.text] = scaled;
}

void UniverseManager::downloadBanners() {
    std::vector<std::string> asks;
    std::vector<std::string> refused;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.clear();
        for (auto& entry : m_games)
            forEachPicture(entry.second, [&](UniversePicture& picture) { collectPicture(picture, refused); });
        for (const auto& entry : m_pending) asks.push_back(entry.second);
    }
    for (const std::string& address : refused)
        logMessage(OF_WARNING, "universe: picture \"%s\" has no plain picture name; not downloaded",
                   httpUrlForLog(address).c_str());
    for (const std::string& address : asks) request(address);
}

void UniverseManager::request(const std::string& address) {
    ofxHttpUtils& client = m_http ? *m_http : ofxHttpUtils::instance();
    client.addUrl(address, m_gate, kHttpPictureReplyBytes);
}

void UniverseManager::newResponse(ofxHttpResponse& response) {
    std::string key;
    bool stored = false;
    bool fallBack = false;
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                  [&](const auto& entry) { return entry.second == response.url; });
        if (found == m_pending.end()) return;
        key = found->first;
        if (response.status == 200) {
            m_pending.erase(found);
            // Stored under the name that answered, so a scaled picture keeps
            // its mark.
            stored = storePicture("universe", m_pictureFolder, response.url, response.body);
        } else if (response.status == 404 && response.url != key) {
            found->second = key;
            fallBack = true;
        } else {
            failed = true;
        }
    }
    if (fallBack) request(key);
    if (failed) logPictureDownloadFailed("universe", response.url, response.status, response.reason);
    if (!stored) return;
    postWhileAlive(m_alive, [this, key] { pictureStored(key); });
}

void UniverseManager::pictureStored(const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& entry : m_games)
            forEachPicture(entry.second, [&](UniversePicture& picture) {
                if (picture.text == key) picture.present = true;
            });
    }
    // A copy: a listener may leave (and remove itself) while it is told.
    const std::vector<UniverseManagerListener*> listeners = m_listeners;
    for (UniverseManagerListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->onBannerDownloaded();
}

void UniverseManager::localisePicture(UniversePicture& picture) const {
    if (!isRemotePicture(picture.text)) return;
    const std::string scaled = scaledPictureName(picture.text, m_contentScale);
    picture.text = pictureFilePath(m_pictureFolder, isCached(scaled) ? scaled : picture.text);
    picture.remote = true;
}

UniverseGame UniverseManager::getGame(const std::string& id) {
    std::lock_guard<std::mutex> lock(m_lock);
    UniverseGame game = m_games[id];
    forEachPicture(game, [this](UniversePicture& picture) { localisePicture(picture); });
    return game;
}

void UniverseManager::addListener(UniverseManagerListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void UniverseManager::removeListener(UniverseManagerListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void UniverseManager::setPictureFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pictureFolder = folder;
}

std::string UniverseManager::scaledImageName(const std::string& address) const {
    return scaledPictureName(address, m_contentScale);
}

void UniverseManager::setLocalizedPathResolver(std::function<std::string(const std::string&)> resolver) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_localizedPath = std::move(resolver);
}

std::vector<std::string> UniverseManager::ids() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ids;
}

size_t UniverseManager::pendingDownloads() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pending.size();
}
