/*
 * Builds the player's animations from the layout's children, keyed by name. didAppear starts them
 * all, rearms the auto one and listens for the event. update forwards each delta to the current
 * animation, and onEvent swaps which one is current.
 */
#include "animation/YAnimPlayer.h"

#include <tinyxml.h>

#include "core/Event.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

YAnimPlayer::~YAnimPlayer() {
    // The singleton is reached only while it still exists, so a player destroyed after the event
    // manager does not touch it.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void YAnimPlayer::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    m_auto = xmlGetString(element, "auto", "");
    m_event = xmlGetString(element, "event", "");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<YAnim> animation(FactoryRegistry::create<YAnim>(child->ValueStr()));
        if (!animation) continue;
        animation->load(child);
        addAnimation(std::move(animation));
    }
}

bool YAnimPlayer::addAnimation(std::unique_ptr<YAnim> animation) {
    if (!animation) return false;
    const std::string name = animation->name;
    // The name is copied first so the key does not depend on the pointer that emplace moves from.
    return m_animations.emplace(name, std::move(animation)).second;
}

YAnim* YAnimPlayer::findAnimation(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void YAnimPlayer::didAppear() {
    Widget::didAppear();
    // start resolves the targets against the screen shown now, so widgets that were replaced since
    // the last appearance are looked up again.
    for (auto& animation : m_animations) animation.second->start();
    if (!m_auto.empty()) {
        m_current = findAnimation(m_auto);
        if (m_current) m_current->rearm();
    }
    if (!m_event.empty()) EventManager::instance()->addListener(m_event, this);
}

void YAnimPlayer::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (m_current) m_current->update(elapsedMs);
}

bool YAnimPlayer::onEvent(Event* event) {
    if (!event || m_event.empty() || event->name != m_event) return false;
    JsonDocument* document = event->parameter.asJson();
    if (!document) return false;
    // A name the player does not have gives null, which stops playback until the next selection.
    m_current = findAnimation(document->child("name").asString());
    if (m_current) m_current->rearm();
    return false;
}
