#pragma once
// The money shop's rows of real-money products. InAppWidget ("InAppWidget")
// is one product's row, named by its product key: store price, crossed-out
// old price, sale badge, what the product gives, the player's stock, the
// countdown of a running bonus or offer, and the buy and use buttons.
// SaleInAppWidget ("SaleInAppWidget") advertises the cheapest product on a
// timed bonus and buys it after a confirmation box. NoAdsInappControl
// ("ShowNoAds") shows the no-ads product while it can be bought. Made by
// the shop's layouts; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"
#include "ui/YButton.h"
#include "ui/YMessageBox.h"

class AnimationController;
class Commodity;
class InappTimer;
struct StringTriple;

class InAppWidget : public Widget, public CommandHandler, public DialogDelegate, public EventListener,
                    public YButtonDelegate {
public:
    static constexpr int32_t kAvoidInappsTag = 1;
    static constexpr const char* kBuyCommand = "msg_box_buy_inapp";

    ~InAppWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool onEvent(Event* event) override;
    void buttonClicked(YButton* button) override;

    // Every child again from the product, the store and the player's goods.
    void refresh();
    // The row's percentage off against the reference product (per unit of
    // the good); 0 when a pack or a price is missing.
    static int salePercent(const std::string& referenceKey, const std::string& ownJson, const std::string& storeId,
                           const std::string& goodName);

    const std::string& pendingCommand() const { return m_pendingCommand; }

private:
    std::string m_pendingCommand;
    std::string m_compareTo;
    std::string m_goodName;
    std::string m_ownText;
    Commodity* m_good = nullptr;
    bool m_useLayoutKnown = false;
    float m_useLayoutX = 0.0f;
    std::unique_ptr<YMessageBox> m_avoidBox;
};

// The store's price text made shorter for the rows: "RUB" and "руб." become
// "p.", and ",00" or ".00" not followed by a digit goes.
std::string normalizePriceText(const std::string& priceText);

// The product's mana (first item of the pack named like its store id) at
// the reference's price per unit of its own pack's first item, as price
// digits; 0 when a pack is missing or empty.
uint64_t scaledProductPrice(const StringTriple& product, const StringTriple& reference);

// Whether the no-ads product may be offered: never on a "PAID" build.
bool shouldOfferNoAds();

class SaleInAppWidget : public Widget, public EventListener, public YButtonDelegate, public DialogDelegate {
public:
    static constexpr const char* kConfirmLayout = "message_box/message_box_confirm_inapp.xml";

    ~SaleInAppWidget() override;

    void enter() override;
    void update(double& elapsedMs) override;
    bool onEvent(Event* event) override;
    void buttonClicked(YButton* button) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    void refresh();
    const std::string& storeId() const { return m_storeId; }

    // Every AnimationController below the widget: its whole subtree when
    // recursive, else its direct children.
    static void collectAnimations(Widget* widget, std::vector<AnimationController*>& list, bool recursive);

private:
    void nameRowOf(Widget* box);

    std::string m_storeId;
    InappTimer* m_timer = nullptr;
    int64_t m_endTime = 0;
};

class NoAdsInappControl : public Widget, public EventListener {
public:
    ~NoAdsInappControl() override;
    void enter() override;
    bool onEvent(Event* event) override;
    void refresh();
};
