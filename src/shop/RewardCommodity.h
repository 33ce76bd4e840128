#pragma once
// Gives a quantity of a good every "num" times its event comes; the count
// is kept in the settings ("reward_<good>_<event>_count"), so it goes on
// across restarts. It counts only while on a shown screen. Layout key
// "RewardCommodity"; main thread only.

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class RewardCommodity : public Widget, public EventListener {
public:
    ~RewardCommodity() override;
    // "commodity", "event", "qty", "num".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void willDisappear() override;
    bool onEvent(Event* event) override;

    uint32_t counter() const { return m_counter; }
    const std::string& counterKey() const { return m_counterKey; }

private:
    void checkCounter();

    std::string m_commodityName;
    std::string m_eventName;
    uint32_t m_quantity = 0;
    uint32_t m_threshold = 0;
    uint32_t m_counter = 0;
    std::string m_counterKey;
};
