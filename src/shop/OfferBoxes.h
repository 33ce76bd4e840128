#pragma once
// The boxes of the timed offers. MessageBoxX2 tells of a product that gives
// twice its mana for now and leads to the money shop. MessageBoxMinP offers
// a richer product for a limited time when the player taps one in the money
// shop: declining once turns it to a second, red page; accepting buys the
// offered product as the box leaves. Both are made by AutoOffers, queued on
// the application's dialog queue as their own delegate, and delete
// themselves once closed. Main thread only.

#include <cstdint>
#include <string>

#include "core/TimerListener.h"
#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

class Label;

class MessageBoxX2 : public YMessageBox, public DialogDelegate {
public:
    static constexpr const char* kLayout = "message_box/message_box_inapp_bonus2.xml";

    MessageBoxX2(const std::string& layoutPath, const std::string& productId);

    // The usual and the doubled mana while the product's double-mana offer
    // runs; the layout's texts otherwise.
    void enter() override;
    // The standard answer; any but close (result 4) also opens "ShopMoney".
    void buttonClicked(YButton* button) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool deletesItselfWhenClosed() const override { return true; }

    const std::string& productId() const { return m_productId; }

private:
    std::string m_productId;
};

class MessageBoxMinP : public YMessageBox, public TimerListener, public DialogDelegate {
public:
    static constexpr const char* kLayout = "message_box/message_box_supersale.xml";

    MessageBoxMinP(const std::string& layoutPath, const std::string& offerId, const std::string& productId);
    ~MessageBoxMinP() override;

    // The page's tapes and texts, the mana on the first page, the 0.1 s
    // countdown.
    void enter() override;
    // Sends "buy_energy" for the product once when the player accepted;
    // the box then leaves the screen as every box does.
    void leave() override;
    // Only the second page closes.
    void dismiss() override;
    // "ok_button" accepts, the first "close_button" turns the page, null is
    // the end of the offer.
    void buttonClicked(YButton* button) override;
    void onTimer(double& elapsed) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool deletesItselfWhenClosed() const override { return true; }

    // The mana of the product's pack, with its extra pack when asked, as text.
    static std::string productManaAmount(const std::string& productId, bool withBonus);

    bool secondChance() const { return m_secondChance; }
    bool buyRequested() const { return m_buyRequested; }

private:
    std::string m_productId;
    std::string m_offerId;
    bool m_secondChance = false;
    bool m_buyRequested = false;
    bool m_buySent = false;
    Label* m_timeLabel = nullptr;
};
