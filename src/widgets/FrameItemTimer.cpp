/*
 * Counts down the remaining time of a time-limited good in a child label. enter binds the good and
 * the label and reads the status, which switches the countdown on or off. onEvent reads the status
 * again when the bound good announces a change. While the countdown is on, update calls tick each
 * frame; tick stops the countdown once the expiry time is reached and otherwise rewrites the label
 * only when the seconds or its colour change.
 */
#include "widgets/FrameItemTimer.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/DurationText.h"
#include "core/GlobalConstants.h"
#include "shop/CommodityFrame.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "utils/XmlHelpers.h"

void FrameItemTimer::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    m_commodityName = xmlGetString(element, "commodity", "");
    m_eventName = xmlGetString(element, "event", "");
}

void FrameItemTimer::enter() {
    Widget::enter();
    CommodityManager* goods = shopGoods();
    // dynamic_cast leaves m_frame null for a good of another kind; every later step then does
    // nothing.
    m_frame = goods ? dynamic_cast<CommodityFrame*>(goods->findCommodity(m_commodityName)) : nullptr;
    m_timeLabel = dynamic_cast<Label*>(findChild("time", true));
    // Hiding first keeps the label hidden when refreshStatus finds no good.
    setActive(false);
    refreshStatus();
    if (!m_eventName.empty()) EventManager::instance()->addListener(m_eventName, this);
}

void FrameItemTimer::leave() {
    // The manager is asked only while isAlive reports that it still exists.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

void FrameItemTimer::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (m_active) tick();
}

bool FrameItemTimer::onEvent(Event* event) {
    if (!event || !m_frame || event->name != m_eventName) return false;
    // The good is cast to Commodity* first, so it is compared at its address as a Commodity, and
    // events from other goods are ignored.
    if (event->sender == static_cast<void*>(static_cast<Commodity*>(m_frame))) refreshStatus();
    return false;
}

void FrameItemTimer::refreshStatus() {
    if (!m_frame) return;
    float progress = 1.0f;
    int32_t value = 0;
    const int32_t status = m_frame->status(progress, value);
    setActive(status == 1 || status == 2);
}

void FrameItemTimer::tick() {
    AppServices* services = appServices();
    if (!m_frame || !services) {
        setActive(false);
        return;
    }
    // Stored expiry times are 32-bit: a time past 2^31 is still later.
    const uint32_t now = static_cast<uint32_t>(services->currentTime());
    const uint32_t end = m_frame->expiryTime();
    if (now >= end) {
        setActive(false);
        return;
    }
    Label* label = m_timeLabel.get();
    if (!label) return;
    const int64_t remaining = end - now;
    const uint32_t colour = label->getTextColor();
    // Example: with end 1000 and now 940 the label shows the text for 60 seconds, and later frames
    // in the same second and colour return here.
    if (remaining == m_shownSeconds && colour == m_shownColour) return;
    m_shownSeconds = remaining;
    m_shownColour = colour;
    label->setText(false, formatDuration(timeFormatKeys(), static_cast<uint64_t>(remaining), colour));
}

void FrameItemTimer::setActive(bool active) {
    m_active = active;
    // -1 matches no remaining time, so the next tick writes the label.
    m_shownSeconds = -1;
    if (Label* label = m_timeLabel.get()) label->setVisible(active);
}
