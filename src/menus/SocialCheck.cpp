/*
 * Each check reads its network id from the layout and, on every entry, takes its state from
 * whether that network's handler reports a connection. The selector lays its checks out on entry
 * and later reports the ids of those that are on.
 */
#include "menus/SocialCheck.h"

#include <tinyxml.h>

#include <memory>

#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "utils/XmlHelpers.h"

void SocialCheck::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    // Without an element, the button's own attributes are not read either.
    if (!element) return;
    YButton::loadFromXml(basePath, element);
    if (const std::string* id = element->Attribute(std::string("social_id"))) m_socialId = *id;
}

void SocialCheck::enter() {
    YButton::enter();
    // Only the call matters; its result is not used.
    SocialRequestQueue::instance();
    // The returned handler is owned here and deleted when enter returns; no handler means "OFF".
    std::unique_ptr<SocialHandler> handler(findSocialHandler(m_socialId));
    setState(handler && handler->isConnected() ? "ON" : "OFF");
}

bool SocialCheck::touchDown(const ofPoint& point) {
    if (!YButton::touchDown(point)) return false;
    // Flipped only when the base accepted the press.
    setState(isOn() ? "OFF" : "ON");
    return true;
}

void SocialSelector::enter() {
    Widget::enter();
    m_checks.clear();
    float total = 0.0f;
    for (Widget* child : getChildren()) {
        auto* check = dynamic_cast<SocialCheck*>(child);
        // Only direct children count; hidden checks keep their place and take up no width.
        if (!check || !check->isVisible()) continue;
        m_checks.push_back(check);
        total += check->getLocalBounds().width;
    }
    // For example, a width of 600 and two checks 200 wide put the first at x 100 and the second at
    // 300.
    float x = (getLocalBounds().width - total) * 0.5f;
    for (SocialCheck* check : m_checks) {
        check->setPosition(x, check->getPosition().y);
        x += check->getFrame().width;
    }
}

std::vector<std::string> SocialSelector::onIds() const {
    std::vector<std::string> ids;
    for (const SocialCheck* check : m_checks)
        if (check->isOn()) ids.push_back(check->socialId());
    return ids;
}
