/*
 * Sells one good for mana from an event-driven offer. enter subscribes to the configured event,
 * onEvent passes its JSON to offer, and offer stores the good's name and quantity, prices them and
 * asks through a message box. The answer returns in dialogDidClose, where the buy tag leads to buy
 * and the bank tag to the bank screen command. Both offer and buy go through currentPrice, so the
 * stored name and quantity are the state shared between the question and the purchase.
 */
#include "shop/MiniShop.h"

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "shop/Commodity.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/UiServices.h"
#include "ui/YMessageBox.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"

#include <algorithm>

namespace {

Commodity* miniShopGood(const std::string& name) {
    CommodityManager* goods = shopGoods();
    return goods ? goods->findCommodity(name) : nullptr;
}

// Catalogue prices are config keys: the good's price field names an unsigned setting, and a good
// with no such name, or no config, costs 0.
uint32_t cataloguePriceOf(const Commodity& good) {
    Config* config = appConfig();
    return config && !good.info().price.empty() ? config->getUInt(good.info().price) : 0u;
}

}  // namespace

bool MiniShop::offerPrice(uint32_t cataloguePrice, int32_t catalogueAmount, uint32_t quantity, uint32_t& price) {
    if (quantity == 0) {
        price = cataloguePrice;
        return true;
    }
    if (catalogueAmount <= 0) return false;
    // Whole division comes first: a catalogue price of 100 for 3 pieces, sold 2 at a time, gives
    // 100 / 3 = 33 per piece and 66 in all.
    price = cataloguePrice / uint32_t(catalogueAmount) * quantity;
    return true;
}

MiniShop::~MiniShop() = default;

void MiniShop::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_eventName = xmlGetString(element, "event", std::string());
}

void MiniShop::enter() {
    Widget::enter();
    // An empty "event" attribute leaves the shop listening to no event.
    if (!m_eventName.empty()) EventManager::instance()->addListener(m_eventName, this);
}

void MiniShop::leave() {
    // Removes every subscription of this listener, which covers the single one enter may have
    // made.
    EventManager::instance()->removeListener(this);
    Widget::leave();
}

bool MiniShop::onEvent(Event* event) {
    if (!event || event->name != m_eventName) return false;
    if (JsonDocument* description = event->parameter.asJson()) offer(*description);
    // Returns false even for its own event, so the event is never claimed as handled here.
    return false;
}

bool MiniShop::currentPrice(Commodity*& good, uint32_t& price) const {
    good = miniShopGood(m_commodityName);
    // A missing "mana" good stops the offer as well, which lets offer and buy use the mana good
    // without a null check.
    if (!good || !miniShopGood("mana")) return false;
    if (!offerPrice(cataloguePriceOf(*good), good->info().amount, m_quantity, price)) {
        logMessage(OF_WARNING, "mini shop: \"%s\" has no catalogue amount; it is not sold by the piece",
                   m_commodityName.c_str());
        return false;
    }
    return true;
}

void MiniShop::offer(JsonDocument& description) {
    const JsonValue commodity = description.child("commodity");
    m_commodityName = commodity.isValid() && commodity.type() == JSON_STRING ? commodity.asString() : std::string();
    const JsonValue qty = description.child("qty");
    const int32_t quantity = qty.isValid() ? qty.asIntOr(0) : 0;
    // A missing, non-integer, zero or negative "qty" becomes 0, which sells the good's whole
    // catalogue amount at its catalogue price.
    m_quantity = quantity > 0 ? uint32_t(quantity) : 0u;
    Commodity* good = nullptr;
    uint32_t price = 0;
    if (!currentPrice(good, price)) return;
    const JsonValue msg = description.child("msg");
    const std::string question =
        msg.isValid() && msg.type() == JSON_STRING ? msg.asString() : good->info().long_desc;
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    // Enough mana shows the buy question with the price on the box; the answer comes back through
    // dialogDidClose with kBuyTag.
    if (miniShopGood("mana")->count() >= price) {
        if (YMessageBox* box =
                boxes->showMessageBox(this, kBuyTag, question, "SHOP_SCR_BUY", "MESSAGEBOX_CANCEL"))
            box->setPrice(std::to_string(price));
        return;
    }
    askBank();
}

void MiniShop::askBank() {
    BoxServices* boxes = boxServices();
    Device* device = getDevice();
    if (!boxes) return;
    // With in-app purchases the player may decline the bank; without them the box has only a YES
    // button.
    if (device && device->hasInAppSupport())
        boxes->showMessageBox(this, kBankTag, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    else
        boxes->showMessageBox(this, kBankTag, "SHOP_NO_MANA", "MESSAGEBOX_YES", std::string());
}

void MiniShop::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Only result 1, the YES side, acts; any other answer, or a dialog that is not a message box,
    // is ignored.
    if (!box || box->result != 1) return;
    if (tag == kBankTag) {
        dispatchCommand(getCommandHandlers(), Command("show_bank", {"crossfade"}, std::string()));
    } else if (tag == kBuyTag) {
        buy();
    }
}

void MiniShop::buy() {
    Commodity* good = nullptr;
    uint32_t price = 0;
    // The price is worked out again from the stored name and quantity, so it reflects the good and
    // catalogue as they are now, not as they were when the question opened.
    if (!currentPrice(good, price)) return;
    Commodity* mana = miniShopGood("mana");
    // Mana may have been spent elsewhere while the question was open.
    if (mana->count() < price) {
        askBank();
        return;
    }
    mana->spend(price);
    // Quantity 0 adds the catalogue amount, and a negative amount is added as 0.
    good->add(m_quantity ? m_quantity : uint32_t(std::max(good->info().amount, 0)), false);
    UiServices* screens = uiServices();
    if (screens && screens->currentLayoutName() == "SlotMachine" && m_commodityName == "luck") {
        JsonDocument change("{}");
        // The slot machine is told the catalogue price, not the price just paid, with operation
        // "-".
        change.addChild("money", JSON_INT).setInt(int32_t(cataloguePriceOf(*good)));
        change.addChild("operation", JSON_STRING).setString("-");
        sendEventByName("e_sm_changed_money", this, EventParameter::fromJson(change));
    }
}
