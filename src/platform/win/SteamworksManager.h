#pragma once
// Connects the game to the Steam client (SteamClient): starts it once the
// splash has finished, pumps its callbacks every 0.1 s on the main thread's
// scheduler, turns achievement unlocks into Steam achievements, stored at
// once, and runs a purchase of mana as a Steam microtransaction with the
// maker's payment endpoints. One instance per process through instance();
// main thread only, apart from the HTTP replies, which are handed to the
// main thread before anything looks at them.
//
// A purchase: the wait screen goes up and a start request asks the payment
// server to open an order; its "ok" names the transaction and the order,
// and Steam's overlay asks the player. An approval of exactly that order of
// this application sends the end request; its "ok" completes the purchase
// on the next pump tick. Every other outcome fails the purchase; either way
// the wait screen closes and the callback is told once, then forgotten. The
// one exception is money the server has taken or may still take: an
// overlay left unanswered, or a confirmed order whose record cannot be
// written yet, is told kPurchasePending first and its outcome later.

#include "core/Device.h"
#include "core/EventListener.h"
#include "core/TimerFirings.h"
#include "core/Singleton.h"
#include "core/TimerListener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AchievementsMng;
class JsonValue;
class SchedulerTime;
class SteamClient;
class SteamUserStats;
class ofxHttpUtils;
struct MicroTxnAuthorizationResponse_t;

class SteamworksManager : public EventListener, public TimerListener, public Singleton<SteamworksManager> {
public:
    // Purchase states.
    enum { kPurchaseReady = 1, kEndRequested = 2, kEndConfirmed = 3, kPurchaseFinished = 4 };
    // How long the player may take to answer in the overlay before the
    // wait screen goes; the order stays open until a new purchase starts.
    static constexpr double kAuthorizationWaitMs = 120000.0;
    // Failure texts of the purchase callback besides the server's own.
    static constexpr const char* kUserCancelled = "inapp_user_cancelled";
    static constexpr const char* kConnectionError = "connection_error";
    static constexpr const char* kProductNotFound = "product_not_found";
    // Not an outcome: the order is still open or its record not written;
    // the same callback hears the outcome later in this run.
    static constexpr const char* kPurchasePending = "inapp_pending";
    // How often an order record that could not be written is tried again.
    static constexpr double kRecordRetryMs = 1000.0;

    // The price text of a product of the store's list; nothing when the list
    // has no such product.
    using ProductFinder = std::function<std::optional<std::string>(const std::string& productId)>;
    // Keeps a completed order (product id, ticket) where it survives a
    // crash; false when it could not.
    using OrderRecorder = std::function<bool(const std::string& productId, const std::string& ticket)>;

    SteamworksManager();
    // Leaves the event bus, the scheduler it was started on and the client's
    // purchase answers; replies still on their way reach nobody.
    ~SteamworksManager() override;

    // Starts the installed client. Without a running client or a logged-on
    // user the box "ERROR_NO_STEAM", without the user's stats the box
    // "ERROR_NO_PERSONAL_STATS" (button "DISMISS"), and false: no pump then.
    // Otherwise the purchase state is ready, the overlay goes bottom left,
    // the data folder's "img" is emptied, the manager hears
    // "event_achievement", the pump starts, the ids are formatted and every
    // done achievement of `achievements` is posted again; true.
    bool init(AchievementsMng* achievements);
    // Stops the pump and shuts the client down (the device's exit). Replies
    // of a purchase still under way are not handed over any more.
    void shutdown();

    // The pump: the client's callbacks, then the completion of a purchase
    // whose end the server confirmed.
    void onTimer(double& elapsed) override;
    // Completed orders whose record is not written yet.
    size_t unrecordedOrderCount() const { return m_unrecorded.size(); }
    // A done Achievement of "event_achievement" is set in Steam under its
    // "openfeintid" and the stats are stored; the answer is whether Steam
    // took it (a taken one is consumed). Every other event: false.
    bool onEvent(Event* event) override;

    // Starts a purchase of the product at its price in the store's list and
    // shows the wait screen; false, and nothing started, while another
    // purchase is under way. The callback gets (product id, ticket, success,
    // error text) exactly once, on the main thread: at once when the product
    // is not in the store's list or a payment endpoint is not an http or
    // https address; otherwise when the purchase has run. When the player
    // has not answered in the overlay for kAuthorizationWaitMs it is told
    // kPurchasePending and the wait screen goes; an order answered after
    // that still completes, is recorded and told then, unless a newer
    // purchase has dropped it. A completed order is recorded before success
    // is told; a record that cannot be written is told kPurchasePending, kept
    // in memory and written again every kRecordRetryMs until it lands, and
    // success is told then.
    bool buy(const std::string& productId, PurchaseCallback callback);
    // Steam's answer from the overlay (the pump delivers it). It counts only
    // while the purchase waits for it and only for this application and the
    // purchase's order: an approval sends the end request, a refusal fails
    // the purchase with kUserCancelled.
    void onMicroTxnAuthorization(const MicroTxnAuthorizationResponse_t& response);

    // Who answers for the store's product list (the in-app manager); none
    // means every purchase fails with kProductNotFound.
    void setProductFinder(ProductFinder finder) { m_findProduct = std::move(finder); }
    void setOrderRecorder(OrderRecorder recorder) { m_recordOrder = std::move(recorder); }
    // The HTTP client the payment requests are queued on; the process-wide
    // one unless set. It must outlive the requests queued on it.
    void setHttpClient(ofxHttpUtils* http) { m_http = http; }

    // "%10lld" of the user's id and "%u" of the application's id, once init
    // has succeeded.
    const std::string& steamIdText() const { return m_steamIdText; }
    const std::string& appIdText() const { return m_appIdText; }
    int purchaseState() const { return m_purchaseState; }
    // Whether the purchase under way waits for the player's answer in the
    // overlay (the server has opened its order).
    bool isAwaitingAuthorization() const { return m_awaitingAuthorization; }
    // Whether the purchase under way shows its wait screen (currentWaitScreen).
    bool showsWaitScreen() const { return m_waitScreenShown; }

    // The price the start request names: the decimal digits of the price
    // text as one number ("0.99 USD" gives "99"), "0" without any.
    static std::string priceDigits(const std::string& priceText);

private:
    enum class Stage { Start, End };
    struct ReplyLink;
    class PaymentRequest;

    // Main thread: a payment reply of a purchase and stage; a reply of any
    // other purchase, or of none, changes nothing.
    void onPaymentReply(uint64_t purchase, Stage stage, const std::string& orderId, bool transportFailed,
                        int status, const std::string& body);
    void handlePaymentReply(Stage stage, const std::string& orderId, JsonValue root);
    void sendEndPay();
    // Whether the setting holds an http or https address (logged when not).
    static bool isPaymentAddress(const char* endpointKey);
    // Queues a GET of the endpoint setting + query; false (nothing queued)
    // when the setting is not an http or https address.
    bool queuePayment(const char* endpointKey, const std::string& query, Stage stage);
    void failPurchase(const std::string& error, bool withTransaction = true);
    void completePurchase();
    void showPurchaseWaitScreen();
    void closePurchaseWaitScreen();
    // Ends the purchase under way: nothing more of it is listened to. The
    // callback of a purchase told kPurchasePending when there is no other.
    PurchaseCallback takeCallback();
    void retryOrderRecords(double elapsedMs);

    SteamClient* m_client = nullptr;
    SteamUserStats* m_userStats = nullptr;
    SchedulerTime* m_scheduler = nullptr;
    // The pump's period; its waits count each millisecond once.
    static constexpr float kPumpSeconds = 0.1f;
    TimerFirings m_firings{kPumpSeconds};
    std::string m_steamIdText;
    std::string m_appIdText;
    uint32_t m_appId = 0;

    PurchaseCallback m_callback;
    std::string m_productId;
    std::string m_transactionId;
    std::string m_orderId;
    uint64_t m_orderNumber = 0;
    int m_purchaseState = 0;
    // A purchase is under way from buy until its callback is told.
    bool m_purchasing = false;
    bool m_awaitingAuthorization = false;
    uint64_t m_purchaseSerial = 0;
    bool m_waitScreenShown = false;

    // A purchase told kPurchasePending after the overlay wait: its outcome
    // still goes here.
    PurchaseCallback m_lateCallback;
    struct UnrecordedOrder {
        std::string product;
        std::string ticket;
        PurchaseCallback callback;
    };
    std::vector<UnrecordedOrder> m_unrecorded;
    double m_recordRetryWaitedMs = 0;

    ProductFinder m_findProduct;
    OrderRecorder m_recordOrder;
    // Milliseconds the player has been asked in the overlay.
    double m_authorizationWaitedMs = 0;
    ofxHttpUtils* m_http = nullptr;
    std::shared_ptr<ReplyLink> m_link;
};
