#pragma once
// The game-server client: signed GET queries that download the settings text,
// announce the game start, register the push token and ask for the server's
// mana reward, plus the signing of the statistics sender's forms. The
// application creates the one client, names itself its delegate and deletes
// it at shut-down.
//
// Replies arrive on the HTTP worker; everything they change (the delegate's
// settings and banner work, the mana grant, the settings writes, the event,
// the timer) is handed to the main thread through the given task queue. A
// reply that arrives after the client is gone reaches nobody.

#include "core/TimerListener.h"
#include "core/ofxHttpTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Config;

class MainThreadQueue;
class SchedulerTime;
class ofxHttpUtils;

// Implemented by the application. Every operation runs on the main thread.
class NetworkingDelegate {
public:
    virtual ~NetworkingDelegate() = default;
    // The progress the game-start query reports: the visible elements of the
    // main chain.
    virtual uint32_t startGameProgress() = 0;
    // The downloaded settings text; empty when the download failed.
    virtual void onConfigReceived(std::string text) = 0;
    // The game-start reply body, unchanged.
    virtual void onStartGameResponse(std::string body) = 0;
};

// One good of a reward bundle.
struct RewardItem {
    std::string good;
    int32_t amount = 0;
    bool amountShown = true;
};

// The bundle a server reward is shown with. applyOnShow is off: the mana was
// granted when the reply came, so presenting must not add it again.
struct RewardBundle {
    std::string stat;
    bool applyOnShow = true;
    std::vector<RewardItem> items;
};

class Networking : public ofxHttpEventListener, public TimerListener {
public:
    static constexpr char kConfigCommand[] = "?cmd=get_config&";
    static constexpr char kStartGameCommand[] = "?cmd=start_game&";
    static constexpr char kSetTokenCommand[] = "?cmd=set_token&";
    static constexpr char kRewardCommand[] = "?cmd=reward&";
    static constexpr char kRewardStat[] = "serverreward";
    static constexpr char kRewardMessage[] = "SERVER_REWARD_BONUS_MESSAGEBOX";
    // The largest reply of a query: settings texts and banner lists are a
    // few kilobytes.
    static constexpr size_t kMaxReplyBytes = size_t{256} << 10;

    // Shows a reward box (the shop's reward presenter). While none is
    // installed, granted mana stays pending in the settings.
    using RewardPresenter = std::function<void(const RewardBundle& bundle, const std::string& textKey)>;

    // mainThread and scheduler belong to the owner and outlive the client.
    Networking(MainThreadQueue& mainThread, SchedulerTime& scheduler, ofxHttpUtils& http);
    // Leaves the scheduler; replies still in flight are dropped.
    ~Networking() override;
    Networking(const Networking&) = delete;
    Networking& operator=(const Networking&) = delete;

    // Null until the application sets itself while loading.
    void setDelegate(NetworkingDelegate* delegate) { m_delegate.store(delegate); }
    NetworkingDelegate* getDelegate() const { return m_delegate.load(); }
    // Installing one shows the mana still pending at the next tick.
    void setRewardPresenter(RewardPresenter presenter);

    // "udid=...&version=...&platform=...&store=...&game_type=...&game_id=...",
    // every value percent-encoded.
    std::string baseQuery() const;
    // "&sig=" and the lower-case MD5 of the query (command prefix included)
    // followed by the salt setting. The endpoint is not signed.
    std::string sign(const std::string& query) const;

    // Each queues a GET of endpoint + prefix + parameters + signature: the
    // settings query to "game_server_config_url", every other one (and
    // send) to "game_server_stats_url". Without a settings store or with an
    // empty address nothing is sent; an empty address is logged once.
    void requestConfig();
    // Asks the delegate for the game progress, so it is composed on the main
    // thread; from another thread it is handed over. The language is the
    // published texts' one.
    void startGame();
    void setToken();
    void requestReward();
    // Queues a copy of the form whose action (a prefix and parameters) is
    // put after the statistics endpoint and signed; method and listener stay.
    // False when nothing was queued (no settings store, no address).
    bool send(const HttpForm& form);

    // HTTP worker: sorts the reply by its address and hands it over.
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;
    // Main thread, the frame after a reward: shows what is pending.
    void onTimer(double& elapsed) override;

    const RewardBundle& rewardBundle() const { return m_rewardBundle; }

private:
    struct Relay;
    static Relay* makeRelay(Networking* target, bool settings);

    void queue(const char* endpointKey, const char* prefix, const std::string& parameters, Relay* relay);
    // The address a setting holds; "" with one log line the first time the
    // setting is found empty.
    std::string endpoint(Config& config, const char* endpointKey);
    // HTTP worker: a settings download failed; the delegate gets "".
    void configFailed();
    std::string composeStartGame() const;
    // Main thread: grants what a reward reply adds to the running total.
    void applyReward(uint32_t value);

    MainThreadQueue& m_mainThread;
    SchedulerTime& m_scheduler;
    ofxHttpUtils& m_http;
    // Stand in for the client as the HTTP listeners and outlive it, so a
    // late reply finds no client instead of a dead one.
    Relay* m_relay;
    Relay* m_configRelay;
    std::atomic<NetworkingDelegate*> m_delegate{nullptr};
    RewardPresenter m_presenter;
    RewardBundle m_rewardBundle;
    // Whether an empty settings or statistics address was logged already.
    std::atomic<bool> m_emptyConfigLogged{false};
    std::atomic<bool> m_emptyStatsLogged{false};
};
