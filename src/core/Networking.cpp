#include "core/Networking.h"

#include "core/AppServices.h"
#include "core/MainThreadQueue.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SchedulerTime.h"
#include "core/ofxHttpUtils.h"
#include "utils/ofLog.h"
#include "core/Goods.h"
#include "core/TextSource.h"
#include "utils/Md5.h"
#include "utils/Mutex.h"
#include "utils/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

// Tasks handed to the main thread hold the relay, not the client, and read
// its target there without the lock: the target is only ever cleared by the
// client's destructor, on the main thread.
struct Networking::Relay : public ofxHttpEventListener {
    // Held while a reply is handed to the client, so the client's destructor
    // waits for a hand-over in progress.
    Mutex lock;
    Networking* target = nullptr;
    // A failed queued GET comes back without its address, so settings
    // downloads have a relay of their own to tell their failures apart.
    bool settings = false;

    void newResponse(ofxHttpResponse& response) override {
        ScopedLock guard(lock);
        if (target) target->newResponse(response);
    }
    void newError(ofxHttpResponse& response) override {
        ScopedLock guard(lock);
        if (!target) return;
        if (settings) {
            target->configFailed();
        } else {
            target->newError(response);
        }
    }
};

namespace {

Config* applicationConfig() { return appConfig(); }

// A reward total as the server writes it: plain decimal digits that fit 32
// bits. Signs, blanks and anything else are refused, so a reply of "-1"
// cannot turn into four billion mana.
bool parseRewardTotal(const std::string& body, uint32_t& value) {
    if (body.empty() || body.size() > 10) return false;
    uint64_t total = 0;
    for (char c : body) {
        if (c < '0' || c > '9') return false;
        total = total * 10 + static_cast<uint64_t>(c - '0');
    }
    if (total > 0xFFFFFFFFull) return false;
    value = static_cast<uint32_t>(total);
    return true;
}

// Whether a settings reply reads as settings: every line that is not blank
// starts with a key of letters, digits, "_", "." or "-", and nothing in it is
// a control character but the tab and the line ends. An error page or a
// reply meant for another query (a JSON document) is none, so none of its
// lines can become a setting.
bool isSettingsText(const std::string& text) {
    bool inKey = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            inKey = true;
            continue;
        }
        if (c < 0x20 && c != '\t' && c != '\r') return false;
        if (!inKey) continue;
        if (c == ' ' || c == '\t' || c == '\r') {
            inKey = false;
            continue;
        }
        const bool keyChar = std::isalnum(c) || c == '_' || c == '.' || c == '-';
        if (!keyChar) return false;
    }
    return true;
}

bool addressHas(const ofxHttpResponse& response, const char* command) {
    return response.url.find(command) != std::string::npos;
}

} // namespace

Networking::Relay* Networking::makeRelay(Networking* target, bool settings) {
    // The HTTP client may answer a relay after its client is gone, up to the
    // end of the process, so relays are kept, reachable, and never freed.
    // There are two per client made, and the game makes one client.
    static std::mutex* lock = new std::mutex();
    static auto* relays = new std::vector<std::unique_ptr<Relay>>();
    auto relay = std::make_unique<Relay>();
    relay->target = target;
    relay->settings = settings;
    std::lock_guard<std::mutex> guard(*lock);
    relays->push_back(std::move(relay));
    return relays->back().get();
}

Networking::Networking(MainThreadQueue& mainThread, SchedulerTime& scheduler, ofxHttpUtils& http)
    : m_mainThread(mainThread), m_scheduler(scheduler), m_http(http),
      m_relay(makeRelay(this, false)), m_configRelay(makeRelay(this, true)) {
    m_rewardBundle.stat = kRewardStat;
    m_rewardBundle.applyOnShow = false;
}

Networking::~Networking() {
    m_scheduler.cancel(this);
    for (Relay* relay : {m_relay, m_configRelay}) {
        ScopedLock guard(relay->lock);
        relay->target = nullptr;
    }
}

void Networking::setRewardPresenter(RewardPresenter presenter) {
    m_presenter = std::move(presenter);
    // Mana granted while nothing could show it (late in the last session, or
    // before loading had finished) is shown as soon as something can.
    Config* config = applicationConfig();
    if (m_presenter && config && config->getInt(ConfigKey::social_net_reward_mana_temp) > 0 &&
        !m_scheduler.isScheduled(this))
        m_scheduler.schedule(this, 0.0f, 0);
}

std::string Networking::baseQuery() const {
    Device* device = getDevice();
    if (!device) return "udid=&version=&platform=&store=&game_type=&game_id=";
    return "udid=" + urlEncode(device->getUDID()) + "&version=" + urlEncode(device->getVersion()) +
           "&platform=" + urlEncode(device->getPlatform()) + "&store=" + urlEncode(device->getStore()) +
           "&game_type=" + urlEncode(getGameTypeName(*device)) + "&game_id=" +
           urlEncode(device->getGameID() + device->getGameIDSuffix());
}

std::string Networking::sign(const std::string& query) const {
    Config* config = applicationConfig();
    const std::string salt = config ? config->getString(ConfigKey::config_secret_key) : std::string();
    return "&sig=" + md5Hex(query + salt);
}

void Networking::queue(const char* endpointKey, const char* prefix, const std::string& parameters,
                       Relay* relay) {
    Config* config = applicationConfig();
    if (!config) {
        logMessage(OF_WARNING, "game server query %s not sent: no settings store", prefix);
        return;
    }
    const std::string address = endpoint(*config, endpointKey);
    if (address.empty()) return;
    const std::string query = prefix + parameters;
    m_http.addUrl(address + query + sign(query), relay, kMaxReplyBytes);
}

std::string Networking::endpoint(Config& config, const char* endpointKey) {
    std::string address = config.getString(endpointKey);
    if (!address.empty()) return address;
    const bool settings = std::string(endpointKey) == ConfigKey::game_server_config_url;
    std::atomic<bool>& logged = settings ? m_emptyConfigLogged : m_emptyStatsLogged;
    if (!logged.exchange(true))
        logMessage(OF_WARNING, "game server: setting \"%s\" is empty; its queries are not sent", endpointKey);
    return address;
}

void Networking::requestConfig() {
    queue(ConfigKey::game_server_config_url, kConfigCommand, baseQuery(), m_configRelay);
}

void Networking::startGame() {
    if (!m_mainThread.isOwnerThread()) {
        Relay* relay = m_relay;
        m_mainThread.post([relay] {
            if (relay->target) relay->target->startGame();
        });
        return;
    }
    queue(ConfigKey::game_server_stats_url, kStartGameCommand, composeStartGame(), m_relay);
}

std::string Networking::composeStartGame() const {
    Device* device = getDevice();
    auto deviceText = [device](std::string (Device::*get)()) { return device ? (device->*get)() : std::string(); };

    std::string language;
    if (TextSource* texts = textSource()) language = texts->textLanguage();
    NetworkingDelegate* delegate = getDelegate();
    const uint32_t progress = delegate ? delegate->startGameProgress() : 0;
    const uint32_t timestamp = static_cast<uint32_t>(std::time(nullptr));

    return baseQuery() + "&token=" + urlEncode(deviceText(&Device::getPushToken)) + "&lang=" + urlEncode(language) +
           "&region=" + urlEncode(deviceText(&Device::getRegion)) + "&timestamp=" + uintToString(timestamp) +
           "&timezone=" + urlEncode(deviceText(&Device::getTimezone)) + "&tags=" +
           "&progress=" + uintToString(progress) + "&device=" + urlEncode(deviceText(&Device::getDeviceDesc)) +
           "&scr=" + urlEncode(deviceText(&Device::getDeviceResolution));
}

void Networking::setToken() {
    Device* device = getDevice();
    const std::string token = device ? device->getPushToken() : std::string();
    queue(ConfigKey::game_server_stats_url, kSetTokenCommand, baseQuery() + "&token=" + urlEncode(token), m_relay);
}

void Networking::requestReward() {
    queue(ConfigKey::game_server_stats_url, kRewardCommand, baseQuery(), m_relay);
}

bool Networking::send(const HttpForm& form) {
    Config* config = applicationConfig();
    if (!config) {
        logMessage(OF_WARNING, "statistics request not sent: no settings store");
        return false;
    }
    const std::string address = endpoint(*config, ConfigKey::game_server_stats_url);
    if (address.empty()) return false;
    HttpForm copy = form;
    copy.action = address + form.action + sign(form.action);
    m_http.addForm(copy);
    return true;
}

void Networking::newResponse(ofxHttpResponse& response) {
    if (response.status != 200) return;
    Relay* relay = m_relay;

    if (addressHas(response, "?cmd=get_config") || addressHas(response, "?cmd=start_game")) {
        if (!getDelegate()) return;
        const bool config = addressHas(response, "?cmd=get_config");
        if (config && !isSettingsText(response.body)) {
            logMessage(OF_WARNING, "game server: the settings reply (%zu bytes) is no settings text; nothing is taken",
                       response.body.size());
            configFailed();
            return;
        }
        m_mainThread.post([relay, config, body = response.body] {
            NetworkingDelegate* delegate = relay->target ? relay->target->getDelegate() : nullptr;
            if (!delegate) return;
            if (config) {
                delegate->onConfigReceived(body);
            } else {
                delegate->onStartGameResponse(body);
            }
        });
        return;
    }

    if (addressHas(response, "?cmd=reward")) {
        uint32_t value = 0;
        if (!parseRewardTotal(response.body, value)) return;
        m_mainThread.post([relay, value] {
            if (relay->target) relay->target->applyReward(value);
        });
    }
}

void Networking::newError(ofxHttpResponse& response) {
    if (addressHas(response, "?cmd=get_config")) configFailed();
}

void Networking::configFailed() {
    if (!getDelegate()) return;
    Relay* relay = m_relay;
    m_mainThread.post([relay] {
        NetworkingDelegate* delegate = relay->target ? relay->target->getDelegate() : nullptr;
        if (delegate) delegate->onConfigReceived(std::string());
    });
}

void Networking::applyReward(uint32_t value) {
    AppServices* services = appServices();
    Config* config = services ? services->getConfig() : nullptr;
    if (!config) return;

    const uint32_t total = config->getUInt(ConfigKey::social_net_reward_mana_total);
    if (value <= total) return;
    uint32_t difference = value - total;

    if (Goods* goods = services->getGoods()) goods->addGood("mana", difference, false);
    // Added in 64 bits and capped: a total more than 2^31 above the stored
    // one must not wrap into a negative amount that is never presented.
    const int64_t sum = int64_t{config->getInt(ConfigKey::social_net_reward_mana_temp)} + int64_t{difference};
    const int32_t pending = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    config->setInt(ConfigKey::social_net_reward_mana_temp, pending);
    if (pending > 0) m_scheduler.schedule(this, 0.0f, 0);
    sendEventByName(event_mana_reward_received, this, EventParameter::fromNumber(difference));
    config->setUInt(ConfigKey::social_net_reward_mana_total, value);
}

void Networking::onTimer(double& elapsed) {
    (void)elapsed;
    Config* config = applicationConfig();
    if (!config) return;
    const int32_t pending = config->getInt(ConfigKey::social_net_reward_mana_temp);
    if (!m_presenter || pending <= 0) return;

    m_rewardBundle.items.clear();
    m_rewardBundle.items.push_back(RewardItem{"mana", pending, true});
    m_presenter(m_rewardBundle, kRewardMessage);
    config->setInt(ConfigKey::social_net_reward_mana_temp, 0);
}
