#pragma once
// One hint offer in the landscape play screen's hints pane: its good comes
// from the layout ("commodity"), with a mana price ("price" names the
// setting holding it), an amount bought at once ("qty") and a description.
// It shows "use" while the good is held, "use_d" when it is not, "buy"
// while store purchases are on, and the recharge time and bar of a
// recharging good. It talks to the screen by events instead of a delegate.
// Layout key "HintItem".

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class Commodity;

class HintItem : public Widget, public YButtonDelegate, public DialogDelegate, public EventListener {
public:
    static constexpr uint32_t kDefaultPrice = 50;
    static constexpr int32_t kDefaultQty = 10;

    // Forgets the ad-hint listener's portrait screen: hints paid by an
    // advertisement now go to the landscape screen by event.
    HintItem();
    ~HintItem() override;

    // The widget's attributes, then "commodity", "price", "qty",
    // "msg_buy", "msg_no_mana" and "desc".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    virtual void refresh();
    // "use" asks the screen for a hint of the good; "buy" and "use_d" ask
    // it to sell one; an "ad_button" asks the advertisement service.
    void buttonClicked(YButton* button) override;
    // Message boxes opened with the item as delegate: tag 3 (purchases
    // switched) refreshes and tells the shop rows; a left answer to tag 1
    // buys with mana, to tag 2 opens the mana shop.
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool onEvent(Event* event) override;
    bool isAdHintAvailable();
    // Spends the price in mana for qty of the good, only when the mana
    // held covers the price.
    void buyWithMana();
    void showBank();

    std::string commodityName;
    Commodity* commodity = nullptr;
    uint32_t price = kDefaultPrice;
    int32_t qty = kDefaultQty;
    std::string msgBuy;
    std::string msgNoMana;
    std::string desc;
    bool adPresent = false;
};
