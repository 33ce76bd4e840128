/*
 * Shows the mana count in the "value" label and places the "icon" and "glow" around the number by
 * its drawn width. The good "mana" is looked up once at construction; without it, refresh does
 * nothing. On enter the widget reads the flash colour into the blink state that all mana widgets
 * share, refreshes, and then listens for goods changes, blinks and re-entry requests. Every frame
 * adds the elapsed time to that shared state and refreshes while a blink is active.
 */
#include "widgets/ManaWidget.h"

#include <cstdio>
#include <string>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "media/FontManager.h"
#include "media/MediaServices.h"
#include "media/ScalingFont.h"
#include "media/ScreenScaler.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/YImage.h"

ManaWidget::ManaWidget() {
    // When no goods manager exists, m_mana stays null and every refresh returns at once.
    if (CommodityManager* goods = shopGoods())
        m_mana = goods->findCommodity("mana");
}

ManaWidget::~ManaWidget() {
    // The check skips removal once the event manager itself is gone, such as during shutdown.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

ManaWidget::BlinkState& ManaWidget::blinkState() {
    // A function-local static, so every mana widget reads and writes the same blink time, flag and
    // colour.
    static BlinkState state;
    return state;
}

void ManaWidget::enter() {
    Widget::enter();
    if (auto* label = dynamic_cast<Label*>(findChild("value", true)))
        blinkState().flashColor = label->getColorValue("flash_color");
    // Refreshing before listening shows the current count at once, without waiting for a change
    // event.
    refresh();
    EventManager* bus = EventManager::instance();
    for (const char* name : {blink_mana, Commodity::kChangedEvent, update_mana_widget}) bus->addListener(name, this);
}

void ManaWidget::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

void ManaWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    blinkState().elapsedMs += elapsedMs;
    // The time is added even with no blink running; refresh only runs while one is active.
    if (blinkState().active) refresh();
}

bool ManaWidget::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == update_mana_widget)
        enter();
    else if (event->name == Commodity::kChangedEvent || event->name == blink_mana)
        refresh();
    // Always false, so other listeners also get these events.
    return false;
}

void ManaWidget::refresh() {
    if (!m_mana) return;
    // Kept even when the label is missing, so getLastCount follows the goods without a layout.
    m_lastCount = static_cast<int32_t>(m_mana->count());
    auto* label = dynamic_cast<Label*>(findChild("value", true));
    if (!label) return;
    auto* icon = dynamic_cast<YImage*>(findChild("icon", true));
    auto* glow = dynamic_cast<YImage*>(findChild("glow", true));

    label->setNoFormat(true);
    const ofRectangle frame = label->getFrame();
    char text[64];
    // The count is wrapped in colour markup carrying the label's own text colour as eight hex
    // digits.
    std::snprintf(text, sizeof text, "{{color=%08x}}%d{{/color}}", static_cast<unsigned>(label->getTextColor()),
                  static_cast<int>(m_lastCount));
    label->setText(false, text);

    // While unlimited mana is bought the label shows the unlimited sign's
    // width, so the icon keeps the place it has for that.
    std::string measured = std::to_string(m_lastCount);
    const Config* config = appConfig();
    if (config && config->getBool(ConfigKey::mana_unlimited_enable) && config->getBool(ConfigKey::mana_unlimited_purchased))
        measured = "666";
    int width = 0;
    FontManager* fonts = mediaFonts();
    if (ScalingFont* font = fonts ? fonts->getFont(label->getFontName()) : nullptr) {
        const float scale = ScreenScaler::instance().contentScale;
        // The font's width is in scaled pixels; dividing by the content scale gives layout units,
        // for example 60 at scale 2 is 30. A scale of zero or less counts as 1.
        width = static_cast<int>(font->stringWidth(measured) / (scale > 0.0f ? scale : 1.0f));
    }

    if (icon) {
        ofRectangle iconFrame = icon->getFrame();
        // Only the low four bits of the alignment pick the horizontal anchor; other alignments
        // leave the icon where it is.
        switch (label->getAlign() & 0xFu) {
        case kAnchorLeft:
            icon->setPosition(frame.x - iconFrame.width, iconFrame.y);
            break;
        case kAnchorRight:
            // With a right-aligned number the icon sits just before its first digit: frame x 100
            // and width 200, number 30 wide, icon 20 wide, gives 100 + 200 − 30 − 20 = 250.
            icon->setPosition(frame.x + frame.width - static_cast<float>(width) - iconFrame.width, iconFrame.y);
            break;
        default:
            break;
        }
    }
    if (glow) {
        const ofRectangle glowFrame = glow->getFrame();
        // The number's centre is measured from the label's right edge, whatever the alignment;
        // width / 2 is integer division. With a right edge of 300, width 30 and a glow 40 wide:
        // 300 − 15 = 285, then 285 − 20 = 265.
        const float x = static_cast<float>(static_cast<int>(frame.x + frame.width - static_cast<float>(width / 2))) -
                        glowFrame.width * 0.5f;
        glow->setPosition(x, glowFrame.y);
    }
}
