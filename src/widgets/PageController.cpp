/*
 * Shows one direct child of the controller at a time, selected by name. The attributes give the
 * start page, the event name and whether each enter goes back to the start page. While entered,
 * the event's first text parameter selects the page. Listening starts in enter and stops in
 * willDisappear.
 */
#include "widgets/PageController.h"

#include <tinyxml.h>

#include "core/EventManager.h"
#include "utils/XmlHelpers.h"

void PageController::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    m_start = xmlGetString(element, "start", "");
    m_event = xmlGetString(element, "event", "");
    // Any nonzero integer turns reset on.
    m_reset = xmlGetInt(element, "reset", 0) != 0;
}

void PageController::enter() {
    Widget::enter();
    if (m_start.empty()) {
        for (Widget* child : getChildren()) {
            if (child->getName().empty()) continue;
            // The page found is stored as the start, so later enters reuse it without searching
            // again.
            m_start = child->getName();
            break;
        }
        m_current = m_start;
    }
    // A start page given in the layout shows on the first visit too, not
    // only after the first event.
    if (m_reset || m_current.empty()) m_current = m_start;
    showCurrentPage();
    EventManager::instance()->addListener(m_event, this);
}

void PageController::willDisappear() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

void PageController::selectPage(const std::string& name) {
    // findChild is non-recursive here, so only direct children can be pages.
    if (name.empty() || name == m_current || !findChild(name, false)) return;
    m_current = name;
    showCurrentPage();
}

void PageController::showCurrentPage() {
    // An empty current name hides every child; children sharing the current name all show.
    for (Widget* child : getChildren()) child->setVisible(!m_current.empty() && child->getName() == m_current);
}

bool PageController::onEvent(Event* event) {
    if (!event || event->name != m_event) return false;
    const std::vector<std::string>* texts = event->parameter.asTexts();
    // Events without texts, or with an empty list, change nothing.
    if (texts && !texts->empty()) selectPage(texts->front());
    return false;
}
