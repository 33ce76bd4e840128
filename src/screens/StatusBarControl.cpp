/*
 * Sets up StatusBarControl's links on enter: it finds the pane controller, registers as event
 * listener and command handler, and drops both registrations on leave and in the destructor.
 * Events and commands both end in changePage, which keeps a repeat count so that repeated requests
 * for one page need as many "back" requests. showPageOf is a static helper for screens and uses no
 * instance state.
 */
#include "screens/StatusBarControl.h"

#include "core/EventManager.h"
#include "utils/ofUtils.h"
#include "screens/PaneControllerWidget.h"
#include "utils/XmlHelpers.h"

// Unregistering here as well as in leave means a control deleted without leaving leaves no pointer
// in the event manager or the handler table.
StatusBarControl::~StatusBarControl() { stopListening(); }

void StatusBarControl::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_events = xmlGetString(element, "events", "");
    m_handler = xmlGetString(element, "handler", "");
}

void StatusBarControl::enter() {
    Widget::enter();
    // Looked up again on each enter; null when the child is missing or is not a pane controller,
    // and changePage then does nothing.
    m_controller = dynamic_cast<PaneControllerWidget*>(findChild("controller", true));
    if (!m_events.empty()) EventManager::instance()->addListener(m_events, this);
    if (!m_handler.empty()) getCommandHandlers()[m_handler] = this;
}

void StatusBarControl::stopListening() {
    if (!m_handler.empty()) unregisterCommandHandler(getCommandHandlers(), m_handler, this);
    // Checked first because the event manager may already be gone when a control is destroyed at
    // shutdown.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void StatusBarControl::leave() {
    stopListening();
    Widget::leave();
}

bool StatusBarControl::onEvent(Event* event) {
    if (!event || m_events.empty() || event->name != m_events) return false;
    const std::vector<std::string>* texts = event->parameter.asTexts();
    if (texts && !texts->empty()) changePage(texts->front(), texts->size() > 1 ? (*texts)[1] : std::string());
    return false;
}

bool StatusBarControl::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "change" || params.empty()) return false;
    changePage(params[0], params.size() > 1 ? params[1] : std::string());
    return true;
}

void StatusBarControl::changePage(const std::string& page, const std::string& transition) {
    if (page.empty() || !m_controller) return;
    std::string name = page;
    // Asking for the page already shown turns into "back" only when that page's layout has a
    // non-zero "toggle" value.
    if (name == m_controller->getCurrentPageName()) {
        Widget* shown = m_controller->getLayout(&m_controller->getSwitcher(), name);
        if (shown && ofToInt(shown->getValue("toggle", "0")) != 0) name = "back";
    }
    if (name == "back") {
        // Example: from "main", "shop" shows it (count 1); "shop" again only counts (2); the first
        // "back" lowers the count to 1 and stays; the second resets it to 0 and goes back.
        if (m_repeatCount > 1) {
            --m_repeatCount;
            return;
        }
        m_repeatCount = 0;
        m_controller->showPage(name, transition);
    } else if (name == m_controller->getCurrentPageName()) {
        ++m_repeatCount;
    } else {
        m_repeatCount = 1;
        m_controller->showPage(name, transition);
    }
}

void StatusBarControl::showPageOf(Widget& screen, const std::string& page) {
    Widget* bar = screen.findChild("status_bar", true);
    auto* controller = dynamic_cast<PaneControllerWidget*>(bar);
    // The status bar may be the controller itself or hold one under "controller".
    if (!controller && bar) controller = dynamic_cast<PaneControllerWidget*>(bar->findChild("controller", true));
    if (!controller || page.empty()) return;
    double settle = 0.0;
    // A busy controller first gets an update of zero milliseconds; settle is a variable because
    // update takes the time by reference.
    if (controller->isBusy()) controller->update(settle);
    // Skipped when the page is already shown, so entering a screen twice does not replay a
    // transition.
    if (controller->getCurrentPageName() != page) controller->showPage(page, std::string());
}
