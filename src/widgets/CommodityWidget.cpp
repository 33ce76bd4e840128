/*
 * Fills goods templates and keeps icon references balanced. A CommodityWidget is bound to a good
 * and amount, then refresh acquires the icon from the image cache only when it changes and records
 * it in m_heldIcon, so each acquire is matched by one release in releaseIcon, leave or the
 * destructor. The static set-up functions pick the "small", "big" or "x2box" variant by child
 * names and bind nested CommodityWidgets through bindItem.
 */
#include "widgets/CommodityWidget.h"

#include <string>

#include "media/MediaServices.h"
#include "shop/ShopServices.h"
#include "media/ImageManager.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/Label.h"
#include "ui/YImage.h"

namespace {

ImageManager* commodityImages() {
    return mediaImages();
}

Widget* find(Widget* parent, const char* name, bool recursive = true) {
    return parent ? parent->findChild(name, recursive) : nullptr;
}

void setShown(Widget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

void setLabel(Widget* widget, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(widget)) label->setText(false, text);
}

// Item n counts from 1; a pack too short or an item without a good binds nothing.
void bindItem(Widget* widget, const BonusPack& pack, size_t n) {
    auto* goods = dynamic_cast<CommodityWidget*>(widget);
    if (!goods || n == 0 || n > pack.items.size()) return;
    const BonusPackItem& item = pack.items[n - 1];
    // Binding happens even with a null good, which clears the widget's previous good; only a real
    // good is refreshed.
    goods->bind(item.good, item.amount);
    if (item.good) goods->refresh();
}

}  // namespace

CommodityWidget::~CommodityWidget() {
    releaseIcon();
}

void CommodityWidget::bind(Commodity* commodity, int32_t amount) {
    m_commodity = commodity;
    m_amount = amount;
}

void CommodityWidget::releaseIcon() {
    if (m_heldIcon.empty()) return;
    // Releases the one reference refresh acquired, then forgets it so a second release never
    // happens.
    if (ImageManager* cache = commodityImages()) cache->releaseImage(m_heldIcon);
    m_heldIcon.clear();
}

void CommodityWidget::refresh() {
    if (!m_commodity) return;
    if (auto* image = dynamic_cast<YImage*>(findChild("img", true))) {
        const std::string& icon = m_commodity->info().icon;
        // An unchanged icon keeps its reference, so repeated refreshes do not pile up acquires.
        if (icon != m_heldIcon) {
            releaseIcon();
            ImageManager* cache = commodityImages();
            ScalingImage* picture = cache && !icon.empty() ? cache->acquireImage(icon) : nullptr;
            // The path is recorded only when it was actually acquired, so releaseIcon never
            // releases what was never taken.
            if (cache && !icon.empty()) m_heldIcon = icon;
            image->setTexture(picture);
        }
    }
    // The light goods' templates nest another good's amount below a direct
    // child; only their own direct "amount" is theirs.
    const std::string& name = m_commodity->name();
    const bool direct = name == "light1" || name == "light2" || name == "light3";
    // The amount is printed as unsigned, so a negative amount shows as a large number.
    setLabel(findChild("amount", !direct), std::to_string(static_cast<uint32_t>(m_amount)));
}

void CommodityWidget::leave() {
    if (m_commodity) {
        // The texture is cleared before the icon is released so the image never points at a
        // picture the cache may drop.
        if (auto* image = dynamic_cast<YImage*>(findChild("img", true))) image->setTexture(nullptr);
        releaseIcon();
        m_commodity = nullptr;
    }
    Widget::leave();
}

void CommodityWidget::setupMana(Widget* container, int32_t amount) {
    Widget* mana = find(container, "mana");
    if (auto* goods = dynamic_cast<CommodityWidget*>(mana)) {
        CommodityManager* catalogue = shopGoods();
        Commodity* good = catalogue ? catalogue->findCommodity("mana") : nullptr;
        goods->bind(good, amount);
        if (good) goods->refresh();
    } else {
        // Without a CommodityWidget named "mana" the amount falls back to plain "+N" text, e.g.
        // "+50".
        setLabel(mana, "+" + std::to_string(amount));
    }
}

void CommodityWidget::setupX2(Widget* container, bool visible, int32_t amount) {
    if (!container) return;
    // The container follows the flag, but inside it the normal variants are always hidden and the
    // doubled box shown.
    container->setVisible(visible);
    setShown(find(container, "small"), false);
    setShown(find(container, "big"), false);
    setShown(find(container, "x2box"), true);
    setLabel(find(container, "x2mana"), "+" + std::to_string(amount));
}

void CommodityWidget::setupBonusPack(Widget* container, const BonusPack* pack, bool hideWhenEmpty) {
    if (!container) return;
    Widget* small = find(container, "small");
    Widget* big = find(container, "big");
    // An empty pack either hides everything or shows the bare "small" variant with its mana and
    // bonus parts hidden.
    if (!pack || pack->items.empty()) {
        if (hideWhenEmpty) {
            container->setVisible(false);
            return;
        }
        if (small) {
            setShown(small->findChild("mana", false), false);
            setShown(small->findChild("bonus", false), false);
            small->setVisible(true);
        }
        setShown(big, false);
        return;
    }

    container->setVisible(true);
    setShown(small, false);
    setShown(big, false);
    const bool hasText = !pack->text.empty();
    // Explicit text overrides any mana amount, which is then treated as 0.
    const int32_t mana = hasText ? 0 : pack->amountOf("mana");

    // One item uses "small": text, a mana amount of 1 or more, a mana amount of -1 shown as "?",
    // or otherwise the single good bound into "bonus".
    if (pack->items.size() == 1) {
        setShown(small, true);
        Widget* target = small ? small : container;
        if (hasText) {
            setShown(target->findChild("bonus", false), false);
            Widget* label = target->findChild("mana", true);
            setLabel(label, pack->text);
            // The mana child is shown only when it is a Label; any other widget there keeps its
            // visibility.
            setShown(dynamic_cast<Label*>(label), true);
        } else if (mana >= 1) {
            setShown(target->findChild("bonus", false), false);
            setupMana(target, mana);
        } else if (mana == -1) {
            setShown(target->findChild("bonus", false), false);
            setLabel(target->findChild("mana", true), "?");
        } else {
            setShown(target->findChild("mana", false), false);
            bindItem(target->findChild("bonus", true), *pack, 1);
        }
        return;
    }

    // Several items use "big". Example: mana 50 plus a second good hides "bonus1", shows 50 in
    // "mana" and binds item 2 into "bonus2"; items past the second are not shown.
    setShown(big, true);
    Widget* target = big ? big : container;
    if (hasText) {
        setShown(target->findChild("bonus", false), false);
        setLabel(target->findChild("mana", true), pack->text);
    } else if (mana >= 1) {
        setShown(target->findChild("bonus1", false), false);
        setupMana(target, mana);
        bindItem(target->findChild("bonus2", true), *pack, 2);
    } else {
        setShown(target->findChild("mana", false), false);
        bindItem(target->findChild("bonus1", true), *pack, 1);
        bindItem(target->findChild("bonus2", true), *pack, 2);
    }
}
