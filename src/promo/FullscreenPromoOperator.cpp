#include "promo/FullscreenPromoOperator.h"

#include "core/Device.h"
#include "core/EventManager.h"

FullscreenPromoOperator& FullscreenPromoOperator::instance()
{
    static FullscreenPromoOperator promoOperator;
    return promoOperator;
}

FullscreenPromoOperator::FullscreenPromoOperator()
{
    EventManager::instance()->addListener(event_quest_completed, this);
}

bool FullscreenPromoOperator::onEvent(Event* event)
{
    if (event && event->name == event_quest_completed)
        showPromo();
    return false;
}

void FullscreenPromoOperator::addPromotion(const std::string& contentPath)
{
    if (!contentPath.empty())
        m_promotions.push_back(contentPath);
}

void FullscreenPromoOperator::clearPromotions()
{
    m_promotions.clear();
}

void FullscreenPromoOperator::showPromo()
{
    ++m_requests;
    Device* device = getDevice();
    if (!device)
        return;
    for (const std::string& path : m_promotions) {
        if (device->fileExists(path)) {
            m_shownContent = path;
            return;
        }
    }
}

void FullscreenPromoOperator::resetShown()
{
    m_shownContent.clear();
    m_requests = 0;
}
