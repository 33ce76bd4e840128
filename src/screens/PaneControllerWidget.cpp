/*
 * Keeps a name-to-page map and drives a ChangeWidgetController as its delegate. enter moves the
 * children into the map and detaches every page but the current one. showPage turns names into
 * switcher requests, and the switcher calls back layoutChangeStarted to attach the incoming page
 * and layoutChangeFinished to detach the outgoing one. While entered, update and draw go through
 * the switcher instead of the widget tree. leave puts detached pages back as children and empties
 * the map, and stopListening undoes the event and command registrations made in enter.
 */
#include "screens/PaneControllerWidget.h"

#include <deque>

#include "core/EventManager.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

const char kPaneControllerWidgetHintPage[] = "hint1";
const char kHintsPage[] = "hints";
const char kBackPage[] = "back";

}  // namespace

// Set at construction so the switcher can call back from the first request; cleared again in the
// destructor.
PaneControllerWidget::PaneControllerWidget() { m_switcher.delegate = this; }

PaneControllerWidget::~PaneControllerWidget() {
    stopListening();
    m_switcher.delegate = nullptr;
    // Pages parked in the map while entered are not children: they are
    // deleted here, as the tree would have deleted them.
    for (auto& entry : m_pages) {
        Widget* page = entry.second;
        // Only pages outside the tree that are marked owned are deleted; pages still attached are
        // left to the widget tree.
        if (page && page->getParent() != this && page->isOwned()) delete page;
    }
    m_pages.clear();
}

void PaneControllerWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_events = xmlGetString(element, "events", "");
    m_handler = xmlGetString(element, "handler", "");
}

Widget* PaneControllerWidget::findPage(const std::string& name) const {
    auto found = m_pages.find(name);
    return found == m_pages.end() ? nullptr : found->second;
}

// More than one entry means something lies below the top.
bool PaneControllerWidget::canGoBack() const { return m_switcher.backStack.size() > 1; }

// Stack [a, b] with current b gives a; current c, which pushed nothing, gives b; stack [a] with
// current a gives empty.
std::string PaneControllerWidget::pageBehind() const {
    const std::deque<std::string>& stack = m_switcher.backStack;
    if (stack.empty()) return std::string();
    // A page that took no entry of its own goes back to the top one.
    if (stack.back() != m_currentPageName) return stack.back();
    return stack.size() > 1 ? stack[stack.size() - 2] : std::string();
}

bool PaneControllerWidget::isBusy() const {
    return m_switcher.hasRequests() || m_switcher.getState() != ChangeWidgetController::kIdle;
}

// --- Life cycle ---

void PaneControllerWidget::enter() {
    // The loop runs over a copy because detaching changes m_children. The first child's name
    // becomes the first page, and emplace keeps the first of two pages with the same name.
    const std::vector<Widget*> children = m_children;
    for (Widget* child : children) {
        if (m_firstPageName.empty()) m_firstPageName = child->getName();
        m_pages.emplace(child->getName(), child);
    }
    for (auto& entry : m_pages)
        if (entry.first != m_currentPageName && entry.second->getParent() == this) entry.second->detachFromParent();
    Widget::enter();
    m_entered = true;
    // Only when the switcher shows nothing yet; the first page opens with no transition.
    if (m_switcher.getCurrentName().empty()) showPage(m_firstPageName, std::string());
    if (!m_events.empty()) EventManager::instance()->addListener(m_events, this);
    // Registers under the "handler" name, replacing whatever was stored there.
    if (!m_handler.empty()) getCommandHandlers()[m_handler] = this;
}

void PaneControllerWidget::stopListening() {
    // The event manager may already be gone at shutdown, so removal is skipped then.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    if (!m_handler.empty()) unregisterCommandHandler(getCommandHandlers(), m_handler, this);
}

void PaneControllerWidget::leave() {
    stopListening();
    Widget::leave();
    // Every page without a parent becomes a child again, so the tree holds them all; the next
    // enter rebuilds the map from the children.
    for (auto& entry : m_pages)
        if (entry.second->getParent() == nullptr) addChild(entry.second, 0, false);
    addChild(nullptr, 0, true);
    m_pages.clear();
    m_previousPage = nullptr;
    m_entered = false;
}

void PaneControllerWidget::update(double& elapsedMs) {
    if (!m_entered) {
        Widget::update(elapsedMs);
        return;
    }
    // The switcher updates the shown page (both during a change); updating
    // the children here as well would run every page twice as fast.
    m_switcher.update(elapsedMs);
    // After a removal i stays put, because the next child shifts into that index.
    for (size_t i = 0; i < m_children.size();) {
        if (m_children[i]->isMarkedForRemoval())
            removeChild(m_children[i]);
        else
            ++i;
    }
    if (m_layoutDirty) {
        layoutChildren();
        m_layoutDirty = false;
    }
}

void PaneControllerWidget::draw() {
    if (!m_entered) {
        Widget::draw();
        return;
    }
    // Once entered, the switcher paints the pages between beginDraw and endDraw.
    if (!isVisible()) return;
    beginDraw();
    m_switcher.draw();
    endDraw();
}

bool PaneControllerWidget::touchDown(const ofPoint& point) {
    // While busy, the captured child is dropped and the touch is reported unhandled.
    if (isBusy()) {
        m_capturedChild = nullptr;
        return false;
    }
    return Widget::touchDown(point);
}

// --- Choosing pages ---

void PaneControllerWidget::showPage(const std::string& name, const std::string& transition) {
    // The checks run in this order: busy, "hint1", the shown page, "back", then any other name.
    // For example, with current "game" marked toggle "1" and stack [menu, game], asking for "game"
    // requests a back.
    if (isBusy()) return;
    if (name == kPaneControllerWidgetHintPage) {
        if (m_currentPageName == kPaneControllerWidgetHintPage)
            m_switcher.switchNow(name);
        else
            m_switcher.requestChange(name, transition);
        return;
    }
    if (name == m_currentPageName) {
        Widget* page = findPage(name);
        if (page && ofToInt(page->getValue("toggle", "0")) != 0 && canGoBack())
            m_switcher.requestChange(ChangeWidgetController::kBack, transition);
        return;
    }
    if (name == kBackPage) {
        if (canGoBack()) m_switcher.requestChange(ChangeWidgetController::kBack, transition);
        return;
    }
    m_switcher.requestChange(name, transition);
    // "hints" also opens the hint dialog, after its change is requested.
    if (name == kHintsPage) sendEventByName(event_open_hint_dialog, this);
}

bool PaneControllerWidget::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    // Anything other than "change" with at least one parameter is returned unhandled.
    if (name != "change" || params.empty()) return false;
    showPage(params[0], params.size() > 1 ? params[1] : std::string());
    return true;
}

bool PaneControllerWidget::onEvent(Event* event) {
    // Only the configured event name is handled; a JSON "page" is shown with no transition, and an
    // empty list of texts does nothing.
    if (!event || m_events.empty() || event->name != m_events) return false;
    if (JsonDocument* document = event->parameter.asJson()) {
        showPage(document->child("page").asString(), std::string());
    } else if (const std::vector<std::string>* texts = event->parameter.asTexts()) {
        if (!texts->empty()) showPage(texts->front(), texts->size() > 1 ? (*texts)[1] : std::string());
    }
    return false;
}

// --- The switcher's delegate ---

void PaneControllerWidget::layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    // The delegate hears of the change while m_currentPageName still holds the old page. A
    // repeated start for the same name moves nothing.
    if (m_delegate) m_delegate->pageChanged(this, name);
    if (name != m_currentPageName) {
        m_previousPage = findPage(m_currentPageName);
        m_currentPageName = name;
        // A detached page is attached at layer 100 so that both pages are children during the
        // change.
        if (Widget* page = findPage(name))
            if (!page->getParent()) addChild(page, 100, true);
    }
    // Runs after attaching, so the fit sees the incoming page.
    fitToChildrenUpwards();
}

void PaneControllerWidget::layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    // The outgoing page is detached only if it is still this widget's child.
    if (m_previousPage && m_previousPage->getParent() == this) m_previousPage->detachFromParent();
    m_previousPage = nullptr;
    // The page takes input from here on (the pane refuses it while busy).
    logMessage(OF_VERBOSE, "pane \"%s\": page \"%s\" shown", getName().c_str(), name.c_str());
}

Widget* PaneControllerWidget::getLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    return findPage(name);
}

// Both lookups return the mapped page; releaseLayout does nothing, so pages stay in the map.
Widget* PaneControllerWidget::acquireLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    return findPage(name);
}

void PaneControllerWidget::releaseLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    (void)name;
}
