#pragma once
// The timed offers of the shop, once per process. The loading sequence
// starts them; from then on a 5-second timer on the application's scheduler
// and four events start offers when the player reaches certain points
// (classic mode, "auto_offers_enabled"), or a tap on a product in the money
// shop starts one instead of the purchase (super-offer mode,
// "auto_offers_minPrior_enabled"). Each offer is a preset shipped in
// "data/auto_offers_presets.xml"; a started offer's window (unix seconds)
// is kept for good in the player's "auto_offers.xml". The shop asks here
// whether an offer runs for a product, for how long, and which discount
// applies. Main thread only (start runs while loading, before any tick),
// on the application's clock.

#include <cstdint>
#include <map>
#include <string>

#include "core/EventListener.h"
#include "core/Singleton.h"
#include "core/TimerListener.h"

class Commodity;

struct AutoOfferPreset {
    // Seconds the window lasts; 0: no such offer.
    int period = 0;
    // May start again once it has started.
    bool repeat = false;
    // The product key the offer is about.
    std::string productId;
    // 0 "discount", 1 "inapp_discount_x2", 2 "inapp_mana_x2", -1 none.
    int bonusType = -1;
};

struct AutoOfferWindow {
    int64_t timeStart = 0;
    int64_t timeEnd = 0;
};

class AutoOffers : public EventListener, public TimerListener, public Singleton<AutoOffers> {
public:
    static constexpr const char* kPresetsFile = "data/auto_offers_presets.xml";
    static constexpr const char* kStateFile = "auto_offers.xml";
    static constexpr float kTickSeconds = 5.0f;
    // The first tap on a super offer's product shows this screen's row.
    static constexpr const char* kShopScreen = "ShopMoney";

    // Reads the presets and the windows, schedules the timer and listens.
    void start();
    // Where start reads the presets: the shipped file unless set; empty
    // restores it.
    void setPresetsPath(const std::string& path) { m_presetsPath = path; }
    // Before a purchase of the product key starts: true when a super offer
    // was shown instead and the purchase must not start.
    bool onBuyRequest(const std::string& productId);
    // The seconds left of the soonest-ending counted offer; 0 when none.
    int64_t secondsLeft() const;
    // Super-offer mode: the end of the window stored under the product key;
    // else 0.
    int64_t offerEndTime(const std::string& productId) const;
    // 2 while a running offer doubles the mana of the product key, else -1.
    int runningBonusType(const std::string& productId) const;
    // The strongest price change (0 or negative, in per cent) for the good
    // from running "discount" offers; 0 when none.
    int shopDiscount(const Commodity& good) const;
    // "x2_" + the pack name while double-mana offers may run, else the name.
    std::string x2PackName(const std::string& packName) const;
    // The product key + "_x2" while double-mana offers may run, else the key.
    std::string x2ProductKey(const std::string& productId) const;
    // An offer, or the timed bonus of the cheapest in-app offer, has time left.
    bool hasRunningOfferTimer() const;

    bool onEvent(Event* event) override;
    void onTimer(double& elapsed) override;

    // The preset of the id, or the empty one (period 0).
    AutoOfferPreset preset(const std::string& id) const;
    const std::map<std::string, AutoOfferWindow>& windows() const { return m_windows; }
    bool classicMode() const { return m_enabled; }
    bool superOfferMode() const { return m_minPriorEnabled; }

    // The presets of a presets file's text; false when it is no XML document.
    static bool parsePresets(const std::string& text, std::map<std::string, AutoOfferPreset>& presets);
    // The windows of a state file's text; false when it is no XML document.
    static bool parseWindows(const std::string& text, std::map<std::string, AutoOfferWindow>& windows);
    static std::string windowsText(const std::map<std::string, AutoOfferWindow>& windows);

private:
    friend class Singleton<AutoOffers>;
    AutoOffers() = default;
    ~AutoOffers() override;

    void refreshModes();
    void loadPresets();
    void loadState();
    void saveState() const;
    bool isRunning(const AutoOfferWindow& window) const;
    bool doubleManaAllowed() const;
    bool tryStartOffer(const std::string& id, bool show);
    void checkLowMana();
    bool startSuperOffer(const std::string& productId);
    void showOfferBox(const std::string& id);
    void settleShopRows();

    bool m_enabled = false;
    bool m_minPriorEnabled = false;
    bool m_shopRowsSettled = false;
    std::map<std::string, AutoOfferWindow> m_windows;
    std::map<std::string, AutoOfferPreset> m_presets;
    std::string m_presetsPath;
};

// The seconds left of the cheapest in-app offer's timed bonus.
int64_t inAppBonusTimeLeft();
