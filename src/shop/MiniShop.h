#pragma once
// Sells one good for mana where the player is, without the shop screen: its
// event brings the offer as JSON ("commodity", "qty", "msg"), a box asks, and
// YES spends the mana and adds the good to its free part. Short of mana it
// offers the bank. Layout key "MiniShop"; main thread only.

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"

class Commodity;
class JsonDocument;

class MiniShop : public Widget, public EventListener, public DialogDelegate {
public:
    // The mana price of quantity of the good: its catalogue price for 0,
    // else the price of one (catalogue price over catalogue amount, whole
    // division first) times quantity. False when no price can be made (a
    // catalogue amount of 0 sells nothing piecewise).
    static bool offerPrice(uint32_t cataloguePrice, int32_t catalogueAmount, uint32_t quantity, uint32_t& price);

    ~MiniShop() override;
    // "event": the event that opens an offer.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    bool onEvent(Event* event) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    const std::string& eventName() const { return m_eventName; }

private:
    enum : int32_t { kBuyTag = 1, kBankTag = 2 };

    void offer(JsonDocument& description);
    // The price of the offer in progress; false when it cannot be sold.
    bool currentPrice(Commodity*& good, uint32_t& price) const;
    void askBank();
    void buy();

    std::string m_eventName;
    std::string m_commodityName;
    uint32_t m_quantity = 0;
};
