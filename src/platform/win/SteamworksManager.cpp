#include "platform/win/SteamworksManager.h"

#include "app/Application.h"
#include "core/MainThreadQueue.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/HttpTransport.h"
#include "core/ofxHttpUtils.h"
#include "game/AchievementsMng.h"
#include "utils/ofLog.h"
#include "menus/BuyInAppWaitScreen.h"
#include "platform/steam/SteamClient.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace {

const char* const kImageFolder = "img";
const int kOverlayBottomLeft = 2;

bool refuse(const char* textKey) {
    logMessage(OF_ERROR, "SteamworksManager: %s", textKey);
    if (Application* application = getApplication()) application->showMessageBox(nullptr, 0, textKey, "DISMISS", "");
    return false;
}

std::string setting(const char* key) {
    Application* application = getApplication();
    Config* config = application ? application->getConfig() : nullptr;
    return config ? config->getString(key) : std::string();
}

// An order id as the payment server writes it: the decimal digits of a
// 64-bit number, which is what Steam's answer carries. Anything else could
// never be approved, and it goes into the end request's query.
bool parseOrderNumber(const std::string& text, uint64_t& number) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    number = value;
    return true;
}

} // namespace

// What a payment request's listener holds of the manager: the queue its reply
// is handed to and the manager that wants it. Both are cut when the manager
// shuts down or goes, so a late reply reaches nobody.
struct SteamworksManager::ReplyLink {
    std::mutex lock;
    MainThreadQueue* mainThread = nullptr;
    SteamworksManager* target = nullptr;
};

// The listener of one payment request, made when it is queued. It hands the
// result to the main thread and frees itself; one the HTTP client drops at
// exit stays listed, so it is never lost track of.
class SteamworksManager::PaymentRequest : public ofxHttpEventListener {
public:
    PaymentRequest(std::shared_ptr<ReplyLink> link, uint64_t purchase, Stage stage, std::string orderId)
        : m_link(std::move(link)), m_purchase(purchase), m_stage(stage), m_orderId(std::move(orderId)) {
        std::lock_guard<std::mutex> guard(registryLock());
        registry().insert(this);
    }

    void newResponse(ofxHttpResponse& response) override { handOver(false, response.status, response.body); }
    void newError(ofxHttpResponse& response) override { handOver(true, response.status, std::string()); }

private:
    ~PaymentRequest() override {
        std::lock_guard<std::mutex> guard(registryLock());
        registry().erase(this);
    }

    void handOver(bool failed, int status, std::string body) {
        {
            std::lock_guard<std::mutex> guard(m_link->lock);
            if (m_link->mainThread) {
                std::shared_ptr<ReplyLink> link = m_link;
                uint64_t purchase = m_purchase;
                Stage stage = m_stage;
                std::string orderId = m_orderId;
                m_link->mainThread->post([link, purchase, stage, orderId, failed, status, body] {
                    SteamworksManager* target = nullptr;
                    {
                        std::lock_guard<std::mutex> guard(link->lock);
                        target = link->target;
                    }
                    if (target) target->onPaymentReply(purchase, stage, orderId, failed, status, body);
                });
            }
        }
        delete this;
    }

    static std::mutex& registryLock() {
        static std::mutex* s_lock = new std::mutex();
        return *s_lock;
    }
    static std::set<PaymentRequest*>& registry() {
        static auto* s_requests = new std::set<PaymentRequest*>();
        return *s_requests;
    }

    std::shared_ptr<ReplyLink> m_link;
    const uint64_t m_purchase;
    const Stage m_stage;
    const std::string m_orderId;
};

SteamworksManager::SteamworksManager() : m_link(std::make_shared<ReplyLink>()) {}

SteamworksManager::~SteamworksManager() {
    {
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_link->mainThread = nullptr;
        m_link->target = nullptr;
    }
    if (m_client && steamClient() == m_client) m_client->setMicroTxnHandler(nullptr);
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    closePurchaseWaitScreen();
    Application* application = getApplication();
    if (m_scheduler && application && &application->getScheduler() == m_scheduler) m_scheduler->cancel(this);
}

bool SteamworksManager::init(AchievementsMng* achievements) {
    Application* application = getApplication();
    m_client = steamClient();
    if (!application || !m_client || !m_client->init()) return refuse("ERROR_NO_STEAM");
    m_client->setMicroTxnHandler(
        [this](const MicroTxnAuthorizationResponse_t& response) { onMicroTxnAuthorization(response); });
    m_client->setWarningMessageHook([](int, const char*) {});
    m_client->setOverlayNotificationPosition(kOverlayBottomLeft);
    m_userStats = m_client->userStats();
    if (!m_userStats) return refuse("ERROR_NO_PERSONAL_STATS");
    if (!m_client->isLoggedOn()) return refuse("ERROR_NO_STEAM");

    m_purchaseState = kPurchaseReady;
    if (Device* device = getDevice()) {
        std::string images = application->dataPath(kImageFolder);
        device->removeDirectory(images);
        device->createDirectory(images);
    }
    EventManager::instance()->addListener(event_achievement, this);
    m_scheduler = &application->getScheduler();
    m_scheduler->schedule(this, kPumpSeconds, -1);
    m_firings.restart();

    char text[32];
    m_appId = m_client->getAppID();
    std::snprintf(text, sizeof text, "%10lld", static_cast<long long>(m_client->getSteamID()));
    m_steamIdText = text;
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(m_appId));
    m_appIdText = text;

    if (achievements) achievements->postUnlockedAchievements();
    return true;
}

void SteamworksManager::shutdown() {
    {
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_link->mainThread = nullptr;
    }
    if (m_scheduler) m_scheduler->cancel(this);
    m_scheduler = nullptr;
    if (m_client) m_client->shutdown();
    m_userStats = nullptr;
}

void SteamworksManager::onTimer(double& firedMs) {
    // The waits end after the time that passed, not after a long frame's
    // milliseconds handed over again at every firing.
    const double elapsed = m_firings.added(firedMs);
    if (m_client) m_client->runCallbacks();
    if (m_purchaseState == kEndConfirmed) completePurchase();
    retryOrderRecords(elapsed);
    if (m_purchasing && m_awaitingAuthorization && m_callback) {
        m_authorizationWaitedMs += elapsed;
        if (m_authorizationWaitedMs >= kAuthorizationWaitMs) {
            // This platform has no overlay that could still be answering: the
            // player is let go, and the open order is kept for a late answer,
            // which is told to the same callback.
            logMessage(OF_WARNING, "SteamworksManager: no answer from the overlay for %s; the order stays open",
                       m_productId.c_str());
            closePurchaseWaitScreen();
            m_lateCallback = std::move(m_callback);
            m_callback = nullptr;
            if (m_lateCallback) m_lateCallback(m_productId, std::string(), false, kPurchasePending);
        }
    }
}

bool SteamworksManager::onEvent(Event* event) {
    if (!event || event->name != event_achievement || !m_userStats) return false;
    const Achievement* achievement = event->parameter.asObject<Achievement>();
    if (!achievement || !achievement->done) return false;
    if (!m_userStats->setAchievement(achievement->openfeintid)) return false;
    // Stored at once: a set the client never stored is lost when it exits.
    if (!m_userStats->storeStats())
        logMessage(OF_WARNING, "SteamworksManager: storing %s failed", achievement->openfeintid.c_str());
    return true;
}

// --- Purchases ---

std::string SteamworksManager::priceDigits(const std::string& priceText) {
    // Kept as digits rather than read into an integer: a long price text
    // cannot overflow, and leading zeros go as a number's would.
    std::string digits;
    for (char c : priceText)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    return digits.empty() ? "0" : digits;
}

bool SteamworksManager::buy(const std::string& productId, PurchaseCallback callback) {
    if (m_purchasing && m_callback) {
        // Replacing it would leave its callback untold and its order unowned.
        logMessage(OF_WARNING, "SteamworksManager: %s is still being bought; %s is not", m_productId.c_str(),
                   productId.c_str());
        return false;
    }
    showPurchaseWaitScreen();
    m_purchaseState = kPurchaseReady;
    if (m_lateCallback)
        logMessage(OF_WARNING, "SteamworksManager: the open order of %s is dropped for a new purchase",
                   m_productId.c_str());
    m_lateCallback = nullptr;
    m_callback = std::move(callback);
    m_productId = productId;
    m_authorizationWaitedMs = 0;
    m_transactionId.clear();
    m_orderId.clear();
    m_orderNumber = 0;
    m_awaitingAuthorization = false;
    m_purchasing = true;
    ++m_purchaseSerial;

    std::optional<std::string> price = m_findProduct ? m_findProduct(productId) : std::nullopt;
    if (!price) {
        // Nothing would ever answer this purchase: it ends now, so the wait
        // screen does not stay up for good.
        logMessage(OF_ERROR, "SteamworksManager: %s is not in the product list", productId.c_str());
        failPurchase(kProductNotFound);
        return true;
    }
    if (!m_scheduler) {
        // Without the pump Steam's approval would never be heard.
        logMessage(OF_ERROR, "SteamworksManager: Steam is not running; no purchase");
        failPurchase(kConnectionError);
        return true;
    }
    // Both ends are checked before the server opens an order that could
    // never be closed.
    if (!isPaymentAddress(ConfigKey::steam_payment_start_url) || !isPaymentAddress(ConfigKey::steam_payment_end_url)) {
        failPurchase(kConnectionError);
        return true;
    }
    std::string query = "?steamid=" + m_steamIdText + "&language=ru&price=" + priceDigits(*price) +
                        "&description=" + urlEncode("mana");
    if (!queuePayment(ConfigKey::steam_payment_start_url, query, Stage::Start)) failPurchase(kConnectionError);
    return true;
}

bool SteamworksManager::isPaymentAddress(const char* endpointKey) {
    HttpUrl parsed;
    if (splitHttpUrl(setting(endpointKey), parsed)) return true;
    logMessage(OF_ERROR, "SteamworksManager: the setting \"%s\" is not an http or https address; no purchase",
               endpointKey);
    return false;
}

bool SteamworksManager::queuePayment(const char* endpointKey, const std::string& query, Stage stage) {
    Application* application = getApplication();
    if (!application || !isPaymentAddress(endpointKey)) return false;
    const std::string url = setting(endpointKey) + query;
    {
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_link->mainThread = &application->getMainThreadQueue();
        m_link->target = this;
    }
    ofxHttpUtils& http = m_http ? *m_http : ofxHttpUtils::instance();
    http.addUrl(url, new PaymentRequest(m_link, m_purchaseSerial, stage, m_orderId));
    return true;
}

void SteamworksManager::onPaymentReply(uint64_t purchase, Stage stage, const std::string& orderId,
                                       bool transportFailed, int status, const std::string& body) {
    if (!m_purchasing || purchase != m_purchaseSerial) {
        logMessage(OF_NOTICE, "SteamworksManager: a payment reply of no purchase under way is dropped");
        return;
    }
    if (transportFailed) {
        failPurchase("");
        return;
    }
    if (status != 200) {
        logMessage(OF_ERROR, "SteamworksManager: the payment server answered %d", status);
        failPurchase(kConnectionError);
        return;
    }
    JsonDocument document(body);
    handlePaymentReply(stage, orderId, document.root());
}

void SteamworksManager::handlePaymentReply(Stage stage, const std::string& orderId, JsonValue root) {
    if (toLower(root.child("result").asString()) == "ok") {
        if (stage == Stage::Start && m_purchaseState != kEndRequested) {
            JsonValue params = root.child("params");
            std::string order = params.child("orderid").asString();
            uint64_t number = 0;
            if (!parseOrderNumber(order, number)) {
                // Steam's approval names the order by number: without one
                // the purchase could only wait for good.
                logMessage(OF_ERROR, "SteamworksManager: the payment server opened no usable order (\"%s\")",
                           order.c_str());
                failPurchase(kConnectionError);
                return;
            }
            m_transactionId = params.child("transid").asString();
            m_orderId = order;
            m_orderNumber = number;
            m_awaitingAuthorization = true;
        } else if (stage == Stage::End && m_purchaseState == kEndRequested && orderId == m_orderId) {
            m_purchaseState = kEndConfirmed;
        }
        return;
    }
    JsonValue error = root.child("error");
    if (error.isValid()) {
        failPurchase(error.asString());
        return;
    }
    // Neither "ok" nor an error: nothing further would come of this request,
    // and the wait screen would stay up for good.
    logMessage(OF_ERROR, "SteamworksManager: the payment server's reply is not understood");
    failPurchase(kConnectionError);
}

void SteamworksManager::onMicroTxnAuthorization(const MicroTxnAuthorizationResponse_t& response) {
    if (!m_purchasing || !m_awaitingAuthorization) {
        logMessage(OF_WARNING, "SteamworksManager: an authorisation nobody waits for is dropped");
        return;
    }
    if (response.appId != m_appId || response.orderId != m_orderNumber) {
        logMessage(OF_WARNING, "SteamworksManager: an authorisation of application %u, order %llu is not this "
                               "purchase's; dropped",
                   static_cast<unsigned>(response.appId), static_cast<unsigned long long>(response.orderId));
        return;
    }
    m_awaitingAuthorization = false;
    if (response.authorized) {
        sendEndPay();
    } else {
        failPurchase(kUserCancelled, false);
    }
}

void SteamworksManager::sendEndPay() {
    m_purchaseState = kEndRequested;
    std::string query = "?orderid=" + m_orderId + "&steamid=" + m_steamIdText;
    if (!queuePayment(ConfigKey::steam_payment_end_url, query, Stage::End)) failPurchase(kConnectionError);
}

PurchaseCallback SteamworksManager::takeCallback() {
    PurchaseCallback callback = m_callback ? std::move(m_callback) : std::move(m_lateCallback);
    m_callback = nullptr;
    m_lateCallback = nullptr;
    m_purchasing = false;
    m_awaitingAuthorization = false;
    return callback;
}

void SteamworksManager::failPurchase(const std::string& error, bool withTransaction) {
    closePurchaseWaitScreen();
    if (!m_purchasing) return;
    logMessage(OF_WARNING, "SteamworksManager: the purchase of %s failed (%s)", m_productId.c_str(), error.c_str());
    std::string transaction = withTransaction ? m_transactionId : std::string();
    std::string product = m_productId;
    if (PurchaseCallback callback = takeCallback()) callback(product, transaction, false, error);
}

void SteamworksManager::completePurchase() {
    closePurchaseWaitScreen();
    m_purchaseState = kPurchaseFinished;
    if (!m_purchasing) return;
    // The order's own number stands in for a ticket the server left out, so
    // no two orders share one.
    std::string transaction = m_transactionId.empty() ? m_orderId : m_transactionId;
    std::string product = m_productId;
    const bool toldPending = !m_callback;
    PurchaseCallback callback = takeCallback();
    if (m_recordOrder && !m_recordOrder(product, transaction)) {
        // The server has the money: the order is kept and written again
        // until it lands, and only then granted.
        logMessage(OF_ERROR, "SteamworksManager: the completed order of %s could not be recorded; trying again",
                   product.c_str());
        m_unrecorded.push_back(UnrecordedOrder{product, transaction, callback});
        m_recordRetryWaitedMs = 0;
        if (callback && !toldPending) callback(product, transaction, false, kPurchasePending);
        return;
    }
    if (callback) callback(product, transaction, true, "Ok");
}

void SteamworksManager::retryOrderRecords(double elapsedMs) {
    if (m_unrecorded.empty()) return;
    m_recordRetryWaitedMs += elapsedMs;
    if (m_recordRetryWaitedMs < kRecordRetryMs) return;
    m_recordRetryWaitedMs = 0;
    // Taken out first: a callback may start the next purchase.
    std::vector<UnrecordedOrder> waiting = std::move(m_unrecorded);
    m_unrecorded.clear();
    std::vector<UnrecordedOrder> landed;
    for (UnrecordedOrder& order : waiting) {
        if (m_recordOrder && !m_recordOrder(order.product, order.ticket)) {
            m_unrecorded.push_back(std::move(order));
            continue;
        }
        logMessage(OF_NOTICE, "SteamworksManager: the order of %s is recorded at last", order.product.c_str());
        landed.push_back(std::move(order));
    }
    for (UnrecordedOrder& order : landed)
        if (order.callback) order.callback(order.product, order.ticket, true, "Ok");
}

void SteamworksManager::showPurchaseWaitScreen() {
    showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
    m_waitScreenShown = true;
}

void SteamworksManager::closePurchaseWaitScreen() {
    if (!m_waitScreenShown) return;
    m_waitScreenShown = false;
    // Another wait screen that has replaced the purchase's is not ours to end.
    if (dynamic_cast<BuyInAppWaitScreen*>(currentWaitScreen.get())) hideWaitScreen();
}
