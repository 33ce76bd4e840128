#pragma once
// The keeper of the free bonuses that wait for a confirmation, and the one
// way every part of the game shows a reward. It tests the shop bonuses whose
// state setting reads "check" again when certain events come (a "like" or a
// "follow" asked of the social network, or the test of a BonusHandler) and
// grants a confirmed one once; offers to connect a social network once the
// player has come far enough and rewards the connection; keeps the stamps of
// the daily bonus; and shows rewards in a ShopBonusMessageBox, giving the
// goods. It never consumes an event.
//
// Exists at most once per process: made while loading, deleted by the
// application when it goes. Main thread only; answers of the social queue
// and of handlers (which may come on the HTTP worker) are handed to the main
// thread's task queue.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/LivenessToken.h"
#include "ui/DialogDelegate.h"

class BonusHandler;
class BonusPack;
class JsonDocument;
class ShopBonusMessageBox;
class YMessageBox;
struct SocialShareInfo;

class BonusChecker : public EventListener, public DialogDelegate {
public:
    // One bonus waiting for its test.
    struct Entry {
        // The bonus's settings text, parsed; empty for a text that is no JSON.
        std::unique_ptr<JsonDocument> description;
        // Application seconds when the entry was added.
        uint32_t addedAt = 0;
        // 0 waits for a test, 1 a social request for it is under way,
        // kGranted granted and gone at the next event.
        int state = 0;
    };
    using Clock = std::function<int64_t()>;
    static constexpr int kGranted = 2;

    // Makes the one checker and installs it, unless one is installed;
    // answers the installed one.
    static BonusChecker* createInstance();
    // With a checker: installs it when none is (taking it) and answers it.
    // With null: deletes the installed one. The answer for null is null.
    static BonusChecker* setInstance(BonusChecker* checker);
    // Null until createInstance, and again after deleteInstance.
    static BonusChecker* instance();
    static void deleteInstance() { setInstance(nullptr); }

    // Takes the bonuses waiting for a check in (reloadEntries) and listens
    // for the events that test them, the screen changes, the reactions and
    // discoveries, the daily bonus and social connections. Called again
    // whenever a bonus has been started.
    void subscribeEvents();
    // Forgets every entry without a social request under way, then adds one
    // for each "shop_bonus_N" (in ascending N) whose state reads "check";
    // true when entries remain.
    bool reloadEntries();
    // For the bonus key K: 0 empties K_state and writes 0 to K_last_use, 1
    // writes "check", 2 "completed" and, with stampLastUse, the application
    // clock's seconds to K_last_use. Other states change nothing.
    static void setBonusState(const std::string& key, int state, bool stampLastUse);

    // The one way to grant and show a reward: either pack may be null (the
    // box then shows its text only). The box is queued on the application's
    // dialog queue with the one button "DISMISS" and this checker as its
    // delegate; the delegate given, when any, hears that it showed and
    // closed. The goods of the box's copy are given at once when it asks to
    // be applied: to the bought part exactly when a bought pack was given.
    // Boxes that have closed are deleted here.
    void showReward(const BonusPack* boughtPack, const BonusPack* bonusPack, const std::string& textKey,
                    DialogDelegate* delegate);

    // Tests the entries and does the event's own work; always false.
    bool onEvent(Event* event) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // The system clock (seconds since 1970) of the daily bonus, the
    // reaction stamps and the connect offers; tests set their own.
    void setSystemClock(Clock clock) { m_systemClock = std::move(clock); }

    // What makes a connect offer from its layout file: the greeting box
    // stands above the shop, so the application hands the maker over when
    // it is made. A box that is a DialogDelegate answers itself. Without a
    // maker, or when it makes nothing, the offer is a plain message box.
    using ConnectBoxCreator = std::function<std::unique_ptr<YMessageBox>(const std::string& layout)>;
    static void setConnectBoxCreator(ConnectBoxCreator creator);

    const std::map<std::string, Entry>& entries() const { return m_entries; }
    uint32_t lastAddTime() const { return m_lastAddTime; }
    // Reward boxes made and not deleted yet.
    size_t openBoxCount() const { return m_openBoxes.size(); }
    const YMessageBox* facebookConnectBox() const { return m_facebookConnectBox.get(); }
    const YMessageBox* googlePlusConnectBox() const { return m_googlePlusConnectBox.get(); }
    bool shouldOfferFacebookConnect() const;
    bool shouldOfferGooglePlusConnect() const;

    BonusChecker(const BonusChecker&) = delete;
    BonusChecker& operator=(const BonusChecker&) = delete;

private:
    struct OpenBox {
        std::unique_ptr<ShopBonusMessageBox> box;
        DialogDelegate* delegate = nullptr;
        LivenessToken delegateAlive;
        bool closed = false;
    };

    BonusChecker();
    ~BonusChecker() override;

    void addEntry(const std::string& key, const std::string& text);
    // True when the test queued a social request.
    bool checkEntry(const std::string& key, Entry& entry);
    bool queueSocialCheck(const std::string& network, const std::string& action, const std::string& key,
                          Entry& entry);
    void runHandlerCheck(const std::string& key, Entry& entry);
    void onSocialCheckDone(const SocialShareInfo& request, int error);
    void onHandlerCheckDone(const std::string& key, int result, BonusHandler* handler);
    void grantBonus(const std::string& key, BonusHandler* handler);
    void reportReward(const BonusPack* boughtPack, const BonusPack* bonusPack);

    void onLayoutChanged(Event* event);
    void onDailyBonusReceived();
    void onConnectionSuccess(const std::string& network);
    void showFacebookConnectBox();
    void showGooglePlusConnectBox();
    std::unique_ptr<YMessageBox> showConnectBox(const std::string& layout);

    int64_t systemNow() const;
    OpenBox* findOpenBox(Dialog* dialog);

    uint32_t m_lastAddTime = 0;
    std::map<std::string, Entry> m_entries;
    std::vector<std::string> m_pendingRemovals;
    std::list<OpenBox> m_openBoxes;
    std::unique_ptr<YMessageBox> m_facebookConnectBox;
    std::unique_ptr<YMessageBox> m_googlePlusConnectBox;
    // Each connect box is offered once while the checker lives, which is
    // the whole run of the game.
    bool m_facebookBoxShown = false;
    bool m_googlePlusBoxShown = false;
    Clock m_systemClock;
    // Checks answered on the main thread reach the checker only while it lives.
    LivenessFlag m_life;
};
