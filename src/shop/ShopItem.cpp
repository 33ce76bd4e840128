/*
 * Drives one shop row. loadFromXml reads the row's good, texts, price and amount, and enter binds
 * the good, the mana and the buttons. refresh, run on enter and on every update, shows the button
 * that fits the good's status and the mana at hand. Clicks open confirmation boxes through
 * BoxServices with the row as delegate, and dialogDidClose then spends mana and adds the good, or
 * sells it back. SPentagramItem adds a description built from the light settings and a confirm
 * step before a weaker pentagram.
 */
#include "shop/ShopItem.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "animation/ActionColor.h"
#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/SimpleMessageQueue.h"
#include "media/ImageManager.h"
#include "game/GameServices.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "shop/AutoOffers.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/Commodity.h"
#include "shop/CommodityLight.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/ParticleWidget.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"
#include "utils/Placeholders.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

namespace {

// Not among the shared keys: only the shop rows read it.
constexpr const char* kOnlyPaidVersion = "shop_money_only_paid_version";
constexpr int kPaidGameType = 4;
// Length of the icon fade on a buy, in the milliseconds that update passes.
constexpr double kFlashMs = 700.0;
constexpr int kBurstZ = 2010;

Config* shopItemConfig() { return appConfig(); }

bool shopItemSetting(const char* key) {
    Config* config = shopItemConfig();
    return config && config->getBool(key);
}

CommodityManager* shopItemGoods() { return shopGoods(); }

std::string translated(const std::string& key) {
    Localization* texts = Localization::instance();
    return texts ? texts->getText(key, true) : std::string();
}

void setLabel(Widget* root, const char* name, const std::string& text, bool localise) {
    if (auto* label = dynamic_cast<Label*>(root->findChild(name, true))) label->setText(localise, text);
}

void showChild(Widget* root, const char* name, bool visible) {
    if (Widget* child = root->findChild(name, true)) child->setVisible(visible);
}

// Five flashes in the flash's time.
float fiveFlashes(float t) { return std::fabs(std::sin(5.0f * static_cast<float>(M_PI) * t)); }

// The good's own discount from "price_shop_discounts" (a JSON object by good
// name), or the timed offers' when that is stronger.
int discountFor(const Commodity& good) {
    // Only whole and decimal JSON numbers count. A missing good, a string or an unreadable
    // document leaves the own discount at 0. Discounts are negative percents, so min picks the
    // larger cut: an own discount of -10 and an offer of -25 give -25.
    int own = 0;
    if (Config* config = shopItemConfig()) {
        JsonDocument document(config->getString(ConfigKey::price_shop_discounts));
        JsonValue value = document.child(good.name());
        if (value.type() == JSON_INT || value.type() == JSON_INT64)
            own = value.asInt();
        else if (value.type() == JSON_FLOAT)
            own = static_cast<int>(value.asFloat());
    }
    int offer = AutoOffers::isAlive() ? AutoOffers::instance()->shopDiscount(good) : 0;
    return std::min(own, offer);
}

std::string decimal(double value) { return std::to_string(static_cast<int64_t>(value)); }

// "+N", or the row's own wording of its amount (the frames sell hours): a
// text key whose text takes the number for its "%s".
std::string quantityText(const std::string& key, int quantity) {
    // With an empty key, 5 gives "+5". A key whose text is "%s hours" gives "5 hours".
    const std::string number = std::to_string(quantity);
    const std::string format = key.empty() ? std::string() : translated(key);
    return format.empty() ? "+" + number : formatPrintfPlaceholders(format, {number});
}

} // namespace

// Price 250 at -20 gives 250 + (-5000 / 100) = 200. Price 7 at -50 gives 7 - 3 = 4, because the
// division truncates toward zero. The 64-bit arithmetic keeps d * price from overflowing.
uint32_t discountedPrice(uint32_t price, int discountPercent) {
    // Below -100 would make a negative price; above 0 is no discount.
    const int64_t d = std::clamp(discountPercent, -100, 0);
    return static_cast<uint32_t>(static_cast<int64_t>(price) + d * static_cast<int64_t>(price) / 100);
}

// Clearing the group first drops any flash still running from an earlier buy. The fade keeps the
// icon's colour and runs its top byte from 0 to full. The burst is a self-owned particle widget
// that is entered at once and moved to the icon position plus the icon's transform anchor.
void flashIconWithBurst(EffectorGroup& group, Widget* icon, EasingFunction easing) {
    group.clear();
    if (!icon) return;
    auto* fade = new ActionColor();
    fade->setTarget(icon);
    fade->from = icon->getColor() & 0x00FFFFFFu;
    fade->to = icon->getColor() | 0xFF000000u;
    fade->duration = kFlashMs;
    fade->easing = easing;
    group.add(fade);

    Widget* parent = icon->getParent();
    if (!parent) return;
    auto* burst = new ParticleWidget();
    burst->file = ShopItem::kBuyParticles;
    burst->lifetime = 100.0;
    burst->remaining = 100.0;
    burst->setOwned(true);
    parent->addChild(burst, kBurstZ, true);
    burst->setPositionPoint(icon->getPosition());
    burst->enter();
    const ofPoint pivot = icon->getTransform().getAnchor();
    burst->setPosition(icon->getPosition().x + pivot.x, icon->getPosition().y + pivot.y);
}

// Gives the image back if loadResources took it and unloadResources never ran.
ShopItem::~ShopItem() {
    if (m_imageAcquired) unloadResources();
}

void ShopItem::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    // Attributes absent from the row fall back to the good's catalogue info, or to empty when the
    // good is not found.
    auto attribute = [element](const char* name, const std::string& fallback) {
        const std::string* value = element->Attribute(std::string(name));
        return value ? *value : fallback;
    };
    m_goodName = attribute("commodity", std::string());
    CommodityManager* goods = shopItemGoods();
    Commodity* good = goods ? goods->findCommodity(m_goodName) : nullptr;
    const CommodityInfo none;
    const CommodityInfo& info = good ? good->info() : none;

    m_image = attribute("image", info.icon);
    // A bare file name is taken to be under /shop/; any path containing either kind of slash is
    // kept as it is.
    if (!m_image.empty() && m_image.find('/') == std::string::npos && m_image.find('\\') == std::string::npos)
        m_image = "/shop/" + m_image;
    const std::string title = attribute("title", std::string());
    if (!title.empty()) setLabel(this, "title", title, true);
    const std::string desc = attribute("desc", info.short_desc);
    if (!desc.empty()) setLabel(this, "description", desc, true);
    const std::string priceKey = attribute("price", info.price);
    Config* config = shopItemConfig();
    // The price attribute names a config key that holds the price, not the price itself. No config
    // or no key gives a price of 0.
    m_price = config && !priceKey.empty() ? config->getUInt(priceKey) : 0;
    const std::string qty = attribute("qty", std::to_string(info.amount));
    m_buyMessage = attribute("buy_message", std::string());
    m_sellMessage = attribute("sell_message", std::string());
    m_boughtMessage = attribute("bought_message", std::string());
    m_longDesc = attribute("longdesc", info.long_desc);
    m_buySound = attribute("sfx_buy", "hint_buy");

    const int discount = good ? discountFor(*good) : 0;
    // Only a negative discount takes effect. m_priceBeforeDiscount is non-zero only in that case,
    // and refresh uses it as the discounted flag.
    if (discount < 0) {
        m_priceBeforeDiscount = m_price;
        m_price = discountedPrice(m_price, discount);
    } else {
        m_priceBeforeDiscount = 0;
    }

    // A bonus pack with the same name supplies the amount first. The qty attribute, or failing
    // that the catalogue amount, is used only when the pack gives 0. atoi reads text that is not a
    // number as 0.
    m_quantity = 0;
    if (goods)
        if (std::shared_ptr<BonusPack> pack = goods->findBonusPack(m_goodName)) m_quantity = pack->amountOf(m_goodName);
    if (m_quantity == 0) m_quantity = std::atoi(qty.c_str());
    // A negative amount (a broken pack or row) would wrap to billions when it
    // is added: the row sells as if it named no amount.
    if (m_quantity < 0) {
        logMessage(OF_WARNING, "shop item \"%s\": amount %d of \"%s\" is negative and is ignored", getName().c_str(),
                   m_quantity, m_goodName.c_str());
        m_quantity = 0;
    }
    if (m_quantity != 0) setLabel(this, "qty", quantityText(attribute("qty_text", std::string()), m_quantity), false);
}

YButton* ShopItem::button(const char* name) const {
    return dynamic_cast<YButton*>(const_cast<ShopItem*>(this)->findChild(name, true));
}

void ShopItem::enter() {
    Widget::enter();
    CommodityManager* goods = shopItemGoods();
    // Goods are looked up again on each enter. Without the good, no button is bound and refresh
    // does nothing.
    m_good = goods ? goods->findCommodity(m_goodName) : nullptr;
    m_mana = goods ? goods->findCommodity("mana") : nullptr;
    if (m_good) {
        m_buy = button("buy");
        m_sell = button("sell");
        m_timer = button("timer");
        m_disabled = button("disabled");
        m_icon = button("icon");
        m_glow = dynamic_cast<YImage*>(findChild("glow", true));
        for (YButton* each : {m_buy, m_sell, m_timer, m_disabled, m_icon})
            if (each) each->setDelegate(this);
    }
    refresh();
    AppServices* services = appServices();
    const std::string key = "shop_item_" + m_goodName;
    // A queued message under shop_item_<good> is taken once. If it is an object whose cmd is
    // show_icon, it opens the info box as if the icon had been tapped.
    if (services && services->getMessageQueue().hasMessage(key)) {
        JsonDocument message(services->getMessageQueue().popMessage(key));
        if (message.root().type() == JSON_OBJECT && message.child("cmd").asString() == "show_icon") showInfoBox();
    }
}

void ShopItem::loadResources(bool async) {
    Widget::loadResources(async);
    ImageManager* images = mediaImages();
    // m_imageAcquired keeps acquire and release paired across repeated load and unload calls.
    if (!images || m_image.empty() || m_imageAcquired) return;
    ScalingImage* picture = images->acquireImage(m_image);
    m_imageAcquired = true;
    if (YButton* icon = button("icon")) icon->setTexture(picture);
    if (auto* anim = dynamic_cast<YImage*>(findChild("anim_icon", true))) anim->setTexture(picture);
}

void ShopItem::unloadResources() {
    // Textures are cleared before the release, so neither widget is left showing a released image.
    if (m_imageAcquired) {
        if (YButton* icon = button("icon")) icon->setTexture(nullptr);
        if (auto* anim = dynamic_cast<YImage*>(findChild("anim_icon", true))) anim->setTexture(nullptr);
        if (ImageManager* images = mediaImages())
            images->releaseImage(m_image);
        m_imageAcquired = false;
    }
    Widget::unloadResources();
}

void ShopItem::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // Refreshed every frame, so a change in mana or status shows without waiting for any event.
    refresh();
    m_buyEffect.update(elapsedMs);
}

void ShopItem::refresh() {
    // Status 0 shows buy when the mana covers the price or unlimited mana has been bought, and
    // disabled otherwise. Status 1 shows sell, 2 shows timer and 3 shows disabled. Status 4 or
    // more hides all four buttons and stops here. p is a price factor the good returns along with
    // its status, and it is applied to every price shown.
    if (!m_good || !m_mana) return;
    float p = 1.0f;
    int32_t v = 0;
    const int32_t s = m_good->status(p, v);
    const bool affordable = m_mana->count() >= m_price || shopItemSetting(ConfigKey::mana_unlimited_purchased);
    if (m_sell) m_sell->setVisible(s == 1);
    if (m_timer) m_timer->setVisible(s == 2);
    if (m_buy) m_buy->setVisible(s == 0 && affordable);
    if (m_disabled) m_disabled->setVisible(s == 3 || (s == 0 && !affordable));
    if (s >= 4) return;
    // The active button is the one left visible; if that widget is missing, the price update
    // stops.
    YButton* active = s == 1 ? m_sell : s == 2 ? m_timer : s == 3 ? m_disabled : affordable ? m_buy : m_disabled;
    if (!active) return;

    // A row in the sell state shows the plain price even when a discount applies.
    const bool discounted = m_priceBeforeDiscount != 0 && s != 1;
    showChild(this, "discount", discounted);
    showChild(this, "price", !discounted);
    Widget* buyText2 = findChild("buy_text_2", true);
    if (discounted) {
        // Sent on every refresh while the discount shows, which means every frame.
        sendEventByName(e_shop_discount, this, EventParameter::fromText(m_goodName));
        if (active->getStateImages().count("discount")) active->setState("discount");
        if (Widget* discount = findChild("discount", true)) {
            setLabel(discount, "d_price", decimal(static_cast<double>(m_price) * p), false);
            setLabel(discount, "d_old_price", decimal(static_cast<double>(m_priceBeforeDiscount) * p), false);
        }
        if (buyText2) {
            showChild(this, "buy_text", false);
            buyText2->setVisible(true);
        }
    } else {
        if (!active->getState().empty()) active->setState(std::string());
        if (buyText2) {
            showChild(this, "buy_text", true);
            buyText2->setVisible(false);
        }
        // With p at 0.5 and a price of 200, the label reads 100.
        setLabel(this, "price", decimal(static_cast<double>(m_price) * p), false);
    }
    if (m_glow) m_glow->setVisible(s == 1 || s == 2);
}

void ShopItem::buttonClicked(YButton* clicked) {
    if (!clicked) return;
    const std::string& name = clicked->getName();
    // dialogDidClose ignores the tag, so a yes in either box buys or sells according to the good's
    // status at the moment the box closes.
    if (name == "buy") {
        sendEventByName(event_shop_item_click, this, EventParameter::fromText(m_goodName));
        showBox(buyMessageText(), "MESSAGEBOX_YES", kBuyTag, "MESSAGEBOX_NO", true);
    } else if (name == "sell") {
        showBox(m_sellMessage, "MESSAGEBOX_YES", 0, "MESSAGEBOX_NO", true);
    } else if (name == "timer") {
        showBox(m_boughtMessage.empty() ? "SHOP_ALREADY_BOUGHT" : m_boughtMessage, "DISMISS", 0, std::string(), false);
    } else if (name == "disabled") {
        if (!m_good) return;
        float p = 1.0f;
        int32_t v = 0;
        // Only the not-enough-mana case answers; a tap in status 3 does nothing.
        if (m_good->status(p, v) == 3) return;
        Device* device = getDevice();
        // With the only-paid setting, a device that is not the paid game type, or no device at
        // all, is told there is no mana and offered only a cancel button.
        if (shopItemSetting(kOnlyPaidVersion) && (!device || device->getGameType() != kPaidGameType)) {
            showBox("SHOP_NO_MANA", "MESSAGEBOX_CANCEL", 0, std::string(), false);
        } else if (device && device->hasInAppSupport()) {
            // This setting skips the question and opens the bank directly.
            if (shopItemSetting(ConfigKey::disable_query_show_bank))
                dispatchCommand(getCommandHandlers(), Command("show_bank", {"crossfade"}, std::string()));
            else
                showBox("SHOP_NO_MANA", "MESSAGEBOX_MORE", 0, "MESSAGEBOX_CANCEL", false);
        } else {
            showBox("SHOP_NO_MANA", "MESSAGEBOX_CANCEL", 0, std::string(), false);
        }
    } else if (name == "icon") {
        showInfoBox();
    }
}

void ShopItem::showInfoBox() {
    const std::string text = m_boughtMessage.empty() ? m_longDesc : m_boughtMessage;
    if (m_buy && m_buy->isVisible())
        showBox(text, "SHOP_SCR_BUY", kBuyTag, "DISMISS", true);
    else if (m_sell && m_sell->isVisible())
        showBox(text, "SHOP_SCR_SELL", kBuyTag, "DISMISS", true);
    else
        showBox(text, "DISMISS", kBuyTag, std::string(), false);
}

void ShopItem::showBox(const std::string& text, const std::string& left, int32_t tag, const std::string& right,
                       bool showPrice) {
    BoxServices* boxes = boxServices();
    // An empty text, a missing good or no box service opens nothing.
    if (text.empty() || !m_good || !boxes) return;
    float p = 1.0f;
    int32_t v = 0;
    m_good->status(p, v);
    YMessageBox* box = boxes->showMessageBox(this, tag, text, left, right);
    if (box && showPrice) box->setPrice(decimal(static_cast<double>(m_price) * p));
    if (box) logMessage(OF_VERBOSE, "shop item \"%s\": box \"%s\" queued", getName().c_str(), text.c_str());
}

std::string ShopItem::buyMessageText() const {
    if (m_good) {
        const std::string message = translated(m_buyMessage);
        const std::string title = translated(m_good->info().title);
        if (!message.empty() && !title.empty()) {
            const std::string filled = formatPrintfPlaceholders(message, {title});
            // Falls back to the unfilled message if filling gives an empty text. Without both
            // texts, the raw key is returned.
            return filled.empty() ? message : filled;
        }
    }
    return m_buyMessage;
}

void ShopItem::dialogDidClose(Dialog* dialog, int32_t) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box || box->result != YMessageBox::kLeft || !m_good || !m_mana) return;
    float p = 1.0f;
    int32_t v = 0;
    const int32_t s = m_good->status(p, v);
    // The charge and the shown price use the same factor: p 0.5 and price 199 charge 99,
    // truncated.
    const auto charge = static_cast<uint32_t>(p * static_cast<float>(m_price));
    // The row's amount wins; otherwise the amount the good returned with its status is used, with
    // negatives counting as 0.
    const uint32_t qty = m_quantity != 0 ? static_cast<uint32_t>(m_quantity) : static_cast<uint32_t>(std::max(v, 0));
    // Mana counts taken before spending let the statistic report how much of each kind the spend
    // used.
    const uint32_t base0 = m_mana->baseCount();
    const uint32_t bought0 = m_mana->boughtCount();
    const bool unlimited = shopItemSetting(ConfigKey::mana_unlimited_purchased);
    if (s == 0) {
        // If mana is short and unlimited mana has not been bought, the bank opens instead of the
        // purchase.
        if (m_mana->count() < charge && !unlimited) {
            dispatchCommand(getCommandHandlers(), Command("show_bank", {"crossfade"}, std::string()));
            return;
        }
        m_mana->spend(charge);
        m_good->add(qty, true);
        refresh();
        playBuyEffect();
        sendEventByName(event_shop_item_buy, this, EventParameter::fromObject(m_good));
        const std::string statistic =
            m_goodName + "&free_mana=" + std::to_string(static_cast<int64_t>(base0) - m_mana->baseCount()) +
            "&paid_mana=" + std::to_string(static_cast<int64_t>(bought0) - m_mana->boughtCount()) +
            "&unlimited_mana=" + (unlimited ? "1" : "0");
        sendEventByName(event_shop_item_buy_statistic, this, EventParameter::fromText(statistic));
        logMessage(OF_VERBOSE, "shop item \"%s\": bought %u for %u mana", getName().c_str(), qty, charge);
        sendEventByName(event_shop_item_anim, this, EventParameter::fromText(getName()));
        if (GameServices* game = gameServices()) game->playSound(m_buySound);
    } else if (s == 1 && m_good->count() >= qty) {
        m_good->spend(qty);
        m_mana->add(charge, false);
        if (m_goodName == "light3") {
            if (CommodityManager* goods = shopItemGoods())
                if (Commodity* light1 = goods->findCommodity("light1")) light1->add(100, false);
        }
        sendEventByName(event_shop_item_sold, this, EventParameter::fromObject(m_good));
        sendEventByName(event_shop_item_anim, this, EventParameter::fromText(getName()));
    }
}

void ShopItem::playBuyEffect() { flashIconWithBurst(m_buyEffect, m_icon, &fiveFlashes); }

// --- SPentagramItem ---

void SPentagramItem::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    // Replaces the base description with the desc text filled with max / step; max 100 and step 25
    // fill in "4".
    ShopItem::loadFromXml(basePath, element);
    if (!element) return;
    const std::string* desc = element->Attribute(std::string("desc"));
    Config* config = shopItemConfig();
    if (!desc || desc->empty() || !config) return;
    // The full maximum: the power is a whole number, not a byte.
    const uint32_t max = config->getUInt(ConfigKey::lightpower_max_power);
    // light1 and light2 use their own step keys; any other good uses the third key.
    const char* stepKey = m_goodName == "light1"   ? ConfigKey::lightpower_inc_by_regular_new
                          : m_goodName == "light2" ? ConfigKey::lightpower_inc_by_advanced_new
                                                   : ConfigKey::lightpower_off_d_inc_power;
    // A step of at least 1 keeps the division defined when the key is 0 or missing.
    const uint32_t step = std::max<uint32_t>(config->getUInt(stepKey), 1);
    std::string format = translated(*desc);
    // A desc with no translation is used as the format itself.
    if (format.empty()) format = *desc;
    setLabel(this, "description", formatPrintfPlaceholders(format, {std::to_string(max / step)}), false);
}

// Goods that are not lights always pass. A light passes when its kind is at or above the active
// light type in the config, which is 0 when there is no config.
bool SPentagramItem::isNotDowngrade() const {
    auto* light = dynamic_cast<CommodityLight*>(m_good);
    if (!light) return true;
    Config* config = shopItemConfig();
    const int active = config ? config->getInt(ConfigKey::initgame_params_light_type) : 0;
    return light->kind() >= active;
}

void SPentagramItem::buttonClicked(YButton* clicked) {
    // A buy that would lower the light type asks first, under its own tag, instead of opening the
    // buy box.
    if (clicked && clicked->getName() == "buy" && !isNotDowngrade()) {
        if (BoxServices* boxes = boxServices())
            boxes->showMessageBox(this, kDowngradeTag, "SHOP_CONFIRM_PURCHASE_WORST_PENTAGRAM", "MESSAGEBOX_YES",
                                  "MESSAGEBOX_NO");
        return;
    }
    ShopItem::buttonClicked(clicked);
}

void SPentagramItem::dialogDidClose(Dialog* dialog, int32_t tag) {
    if (tag == kDowngradeTag) {
        if (auto* box = dynamic_cast<YMessageBox*>(dialog)) {
            // A yes only sets a flag, and the buy box opens from the next update. Any answer to
            // this tag stops here.
            if (box->result == YMessageBox::kLeft) m_downgradeConfirmed = true;
            return;
        }
    }
    // Other tags, including the 0 of the later buy box, take the base path, which buys on yes.
    ShopItem::dialogDidClose(dialog, tag);
}

void SPentagramItem::update(double& elapsedMs) {
    ShopItem::update(elapsedMs);
    // The flag is cleared before the box is shown, so the box opens only once.
    if (!m_downgradeConfirmed) return;
    m_downgradeConfirmed = false;
    showBox(buyMessageText(), "MESSAGEBOX_YES", 0, "MESSAGEBOX_NO", true);
}
