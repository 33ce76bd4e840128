#pragma once
// One row of the mana shop ("ShopItem"): the title, description, quantity
// and price of one good, the button that fits the good's state (buy, sell,
// timer, disabled), a confirmation box, and on its "yes" the mana spent and
// the good added (or the good sold back). SPentagramItem is the row of a
// light: its description counts the reactions a full light gives, and a
// weaker light than the active one asks once more. Made by the shop screen's
// layout; main thread only.

#include <cstdint>
#include <string>

#include "animation/EffectorGroup.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class Commodity;
class YImage;

class ShopItem : public Widget, public YButtonDelegate, public DialogDelegate {
public:
    static constexpr int32_t kBuyTag = 49374;
    static constexpr const char* kBuyParticles = "shop/win8_buy_in_shop.ps";

    ShopItem() = default;
    ~ShopItem() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Looks the good and mana up, binds the buttons, refreshes, and opens
    // the info box a "shop_item_<good>" message asks for.
    void enter() override;
    void loadResources(bool async) override;
    void unloadResources() override;
    void update(double& elapsedMs) override;
    void buttonClicked(YButton* button) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Shows the button of the good's state and the (discounted) price.
    void refresh();
    // The good's box, as its icon opens it: "Buy" (or "Sell") with the price
    // while the row offers that, else only its text.
    void showInfoBox();

    const std::string& goodName() const { return m_goodName; }
    uint32_t price() const { return m_price; }
    uint32_t priceBeforeDiscount() const { return m_priceBeforeDiscount; }
    int32_t quantity() const { return m_quantity; }

protected:
    void showBox(const std::string& text, const std::string& left, int32_t tag, const std::string& right,
                 bool showPrice);
    std::string buyMessageText() const;
    void playBuyEffect();
    YButton* button(const char* name) const;

    std::string m_goodName;
    std::string m_image;
    int32_t m_quantity = 0;
    uint32_t m_price = 0;
    uint32_t m_priceBeforeDiscount = 0;
    std::string m_buyMessage;
    std::string m_sellMessage;
    std::string m_boughtMessage;
    std::string m_longDesc;
    std::string m_buySound = "hint_buy";
    Commodity* m_good = nullptr;
    Commodity* m_mana = nullptr;

private:
    YButton* m_buy = nullptr;
    YButton* m_sell = nullptr;
    YButton* m_timer = nullptr;
    YButton* m_disabled = nullptr;
    YButton* m_icon = nullptr;
    YImage* m_glow = nullptr;
    EffectorGroup m_buyEffect;
    bool m_imageAcquired = false;
};

class SPentagramItem : public ShopItem {
public:
    static constexpr int32_t kDowngradeTag = 1;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void update(double& elapsedMs) override;
    void buttonClicked(YButton* button) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // True unless the good is a light weaker than the active one.
    bool isNotDowngrade() const;

private:
    bool m_downgradeConfirmed = false;
};

// The icon of a purchase flashes in (its alpha from 0 to full over 700 ms,
// by the curve) and "shop/win8_buy_in_shop.ps" bursts from its pivot at z
// 2010 in the icon's parent; the group (cleared first) owns the flash.
void flashIconWithBurst(EffectorGroup& group, Widget* icon, EasingFunction easing);

// The price after a discount in per cent (clamped to -100..0), truncated
// toward zero.
uint32_t discountedPrice(uint32_t price, int discountPercent);
