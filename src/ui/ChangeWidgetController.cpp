/*
 * Carries out screen changes by name, one at a time, on the owning thread's update. Requests wait
 * in a mutex-guarded deque. Those made on the owner thread are admitted at once, which holds the
 * screen and queues its preload. Those from other threads stay unchecked until adoptRequests runs
 * at the start of the next update. Each update advances the transition, then steps through the
 * state table until a state returns false, then spends a preload slice. m_heldLayouts records
 * which names were acquired from the delegate, so each is acquired and released once.
 */
#include "ui/ChangeWidgetController.h"

#include <algorithm>

#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "core/SimpleMessageQueue.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "ui/LayoutSwitchAnimation.h"

namespace {

// Linear search by exact string equality; the back-stack helpers use it to test their name lists.
bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The table's order must match the State values, because update indexes it with m_state. The
// constructing thread becomes the owner that onOwnerThread compares against.
ChangeWidgetController::ChangeWidgetController()
    : m_states{&ChangeWidgetController::stateIdle,        &ChangeWidgetController::statePreload,
               &ChangeWidgetController::stateHideOld,     &ChangeWidgetController::stateStartChange,
               &ChangeWidgetController::stateFirstFrame,  &ChangeWidgetController::stateTransition,
               &ChangeWidgetController::stateShowNew,     &ChangeWidgetController::stateFinish},
      m_owner(std::this_thread::get_id()) {}

ChangeWidgetController::~ChangeWidgetController() = default;

// --- Requests ---

void ChangeWidgetController::requestChange(const std::string& name, const std::string& transition) {
    // Off the owner thread nothing is acquired or preloaded; the request is stored with checked
    // false for adoptRequests.
    if (!onOwnerThread()) {
        // The delegate and the preload queue belong to the owning thread.
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back({name, transition, false});
        return;
    }
    // kBack names no screen, so it skips admit. A request for the current screen is still held and
    // preloaded by admit, but it is not queued.
    if (name != kBack && !admit(name)) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.push_back({name, transition, true});
}

// acquireLayout both fetches and holds the name, so a screen that was admitted stays held even
// when the request is dropped.
bool ChangeWidgetController::admit(const std::string& name) {
    Widget* screen = acquireLayout(name);
    if (!screen) {
        logMessage(OF_WARNING, "no screen is registered as \"%s\"; it is not shown", name.c_str());
        return false;
    }
    preloadQueue.push_back(WidgetHandle<Widget>(screen));
    return name != m_currentName;
}

void ChangeWidgetController::adoptRequests() {
    // Only this thread removes requests; others only append, so an index
    // stays valid while the lock is let go for the delegate.
    size_t index = 0;
    // The lock is released around admit because the delegate and screen code may call back into
    // this controller.
    for (;;) {
        std::string name;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            while (index < m_requests.size() && m_requests[index].checked) ++index;
            if (index >= m_requests.size()) return;
            name = m_requests[index].name;
        }
        const bool keep = name == kBack || admit(name);
        std::lock_guard<std::mutex> lock(m_lock);
        // The deque may have changed while unlocked; if the entry at index is not the one just
        // checked, nothing is applied and the scan resumes from index.
        if (index >= m_requests.size() || m_requests[index].checked || m_requests[index].name != name) continue;
        if (keep) {
            m_requests[index].checked = true;
            ++index;
        } else {
            // Erasing slides the next request into index, so index is not advanced.
            m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
}

void ChangeWidgetController::clearRequests() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.clear();
}

bool ChangeWidgetController::hasRequests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_requests.empty();
}

std::vector<std::pair<std::string, std::string>> ChangeWidgetController::pendingRequests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Request& request : m_requests) pairs.emplace_back(request.name, request.transition);
    return pairs;
}

// Empty and kBack are ignored, since neither names a screen to show.
void ChangeWidgetController::switchNow(const std::string& name) {
    if (name.empty() || name == kBack) return;
    if (Widget* screen = currentScreen()) {
        screen->willDisappear();
        screen->leave();
    }
    releaseLayout(m_currentName);
    // A change cut short: its effect ends at its end values, so neither
    // screen stays faded, and the screen it was leaving is let go too.
    for (size_t i = 0; i < transitions.size(); ++i) transitions.at(i)->finish();
    transitions.clear();
    if (!m_previousName.empty()) {
        if (Widget* screen = oldScreen()) screen->leave();
        releaseLayout(m_previousName);
    }
    m_previousName.clear();
    m_state = kIdle;
    m_currentName = name;
    if (Widget* screen = acquireLayout(name)) {
        screen->enter();
        screen->didAppear();
    }
    clearRequests();
}

Widget* ChangeWidgetController::preloadLayout(const std::string& name) {
    Widget* screen = acquireLayout(name);
    if (screen) preloadQueue.push_back(WidgetHandle<Widget>(screen));
    return screen;
}

void ChangeWidgetController::cancelPreload() { preloadQueue.clear(); }

// Transitions are cleared without being finished, unlike switchNow.
void ChangeWidgetController::reset() {
    backEnabled = true;
    transitions.clear();
    m_previousName.clear();
    m_currentName.clear();
    m_state = kIdle;
    backStack.clear();
    preloadQueue.clear();
    clearRequests();
}

// An empty name list empties the stack. Stack [A,B,C] with names {A} becomes [A].
void ChangeWidgetController::trimBackStack(const std::vector<std::string>& names) {
    while (!backStack.empty() && !contains(names, backStack.back())) backStack.pop_back();
}

// Stack [A,B,C] with names {B} pops C, then B, and requests B, leaving [A]. With no match, the
// whole stack is popped and the bottom name is requested. On an empty stack, "" is requested.
void ChangeWidgetController::popBackTo(const std::string& transition, const std::vector<std::string>& names) {
    std::string taken;
    while (!backStack.empty()) {
        taken = backStack.back();
        backStack.pop_back();
        if (contains(names, taken)) break;
    }
    clearRequests();
    requestChange(taken, transition);
}

// --- Each frame ---

void ChangeWidgetController::update(double& elapsedMs) {
    // Adopting first means the states below see requests from other threads already checked.
    adoptRequests();
    // A copy is passed, so the transitions cannot alter the time the states receive.
    double delta = elapsedMs;
    transitions.update(delta);
    // Each state returns true to let the next state run in the same frame.
    while ((this->*m_states[static_cast<size_t>(m_state)])(elapsedMs)) {
    }
    runPreloadQueue(kPreloadBudgetMs);
}

void ChangeWidgetController::draw() {
    // Screens keep to the letterboxed design area whatever they draw (a
    // flash over the whole window, a fade between two screens): the window's
    // bars stay black. A backdrop meant to reach the window's edges lifts
    // the clip for its subtree with clip="0".
    ofSaveScissor();
    // The scissor pushed here is removed by ofPopScissor, which restores the one ofSaveScissor
    // saved.
    ScreenScaler::instance().pushDesignScissor();
    // The old screen is drawn first, so the current one appears over it.
    if (!m_previousName.empty())
        if (Widget* screen = oldScreen()) screen->draw();
    if (Widget* screen = currentScreen()) screen->draw();
    ofPopScissor();
}

bool ChangeWidgetController::runPreloadQueue(double budgetMs) {
    const uint32_t start = ofGetSystemTime();
    while (!preloadQueue.empty()) {
        // ofGetSystemTime is unsigned, so the subtraction still yields the elapsed time across a
        // wrap. The check comes before each step, so one step always runs when the queue is not
        // empty.
        if (budgetMs > 0.0 && static_cast<double>(ofGetSystemTime() - start) >= budgetMs) break;
        WidgetHandle<Widget> step = preloadQueue.back();
        preloadQueue.pop_back();
        // A step may push further steps onto the same queue; they are taken next because steps
        // come off the back.
        if (Widget* widget = step.get()) widget->preload(preloadQueue, budgetMs != 0.0);
    }
    return preloadQueue.empty();
}

// --- Held screens ---

Widget* ChangeWidgetController::acquireLayout(const std::string& name) {
    // A name already held is fetched with getLayout, not acquired again. If the delegate no longer
    // has it, it is acquired once more.
    if (!delegate) return nullptr;
    if (m_heldLayouts.count(name) != 0)
        if (Widget* screen = delegate->getLayout(this, name)) return screen;
    Widget* screen = delegate->acquireLayout(this, name);
    if (screen) m_heldLayouts.insert(name);
    return screen;
}

// Names not held are ignored, so a second release of the same name never reaches the delegate.
void ChangeWidgetController::releaseLayout(const std::string& name) {
    auto held = m_heldLayouts.find(name);
    if (held == m_heldLayouts.end()) return;
    m_heldLayouts.erase(held);
    if (delegate) delegate->releaseLayout(this, name);
}

Widget* ChangeWidgetController::currentScreen() {
    return delegate ? delegate->getLayout(this, m_currentName) : nullptr;
}

Widget* ChangeWidgetController::oldScreen() {
    return delegate ? delegate->getLayout(this, m_previousName) : nullptr;
}

// The mark is a message keyed "intermediate_" plus the screen name.
bool ChangeWidgetController::markedIntermediate(const std::string& name, bool take) {
    AppServices* app = appServices();
    if (!app) return false;
    SimpleMessageQueue& messages = app->getMessageQueue();
    const std::string key = "intermediate_" + name;
    if (!messages.hasMessage(key)) return false;
    if (take) messages.popMessage(key);
    return true;
}

void ChangeWidgetController::startTransition(const std::string& key, Widget* from, Widget* to) {
    if (key.empty()) return;
    LayoutSwitchAnimation* transition = FactoryRegistry::create<LayoutSwitchAnimation>(key);
    if (!transition) {
        logMessage(OF_WARNING, "screen transition: %s is not a transition; switching without one", key.c_str());
        return;
    }
    transition->oldLayout = WidgetHandle<Widget>(from);
    transition->newLayout = WidgetHandle<Widget>(to);
    transitions.add(transition, true);
    // Its first frame is applied before anything is drawn.
    double zero = 0.0;
    // A zero-length update sets the effect's start values on both screens.
    transitions.update(zero);
}

// --- The states; each answers whether to go on in the same frame ---

bool ChangeWidgetController::stateIdle(double& elapsedMs) {
    // A waiting request leaves idle without updating the current screen this frame.
    if (hasRequests()) {
        m_state = kPreload;
        return true;
    }
    if (Widget* screen = currentScreen()) {
        double delta = elapsedMs;
        screen->update(delta);
    }
    return false;
}

bool ChangeWidgetController::statePreload(double& elapsedMs) {
    (void)elapsedMs;
    // With a request waiting, the preload slice is skipped by short-circuit; update runs one after
    // the states anyway.
    if (hasRequests() || !runPreloadQueue(kPreloadBudgetMs)) {
        m_state = kHideOld;
        return true;
    }
    return false;
}

bool ChangeWidgetController::stateHideOld(double& elapsedMs) {
    (void)elapsedMs;
    // Requests may have been cleared since preload, for instance by switchNow or popBackTo.
    if (!hasRequests()) {
        m_state = kIdle;
        return true;
    }
    if (Widget* screen = currentScreen()) screen->willDisappear();
    m_state = kStartChange;
    return true;
}

bool ChangeWidgetController::stateStartChange(double& elapsedMs) {
    (void)elapsedMs;
    Request request;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_requests.empty()) {
            m_state = kIdle;
            return true;
        }
        request = m_requests.front();
        m_requests.pop_front();
    }
    Widget* current = currentScreen();
    // Taking the mark consumes it, so it affects only this one change away from the screen.
    const bool currentIntermediate =
        (current && current->isIntermediate()) || markedIntermediate(m_currentName, true);

    // A request another thread made during this frame is checked now, in
    // its turn; one that is dropped changes nothing.
    bool dropped = !request.checked && request.name != kBack && !admit(request.name);

    std::string target = request.name;
    // With stack [A,B] and current B, B is popped and A becomes the target. If the current screen
    // is intermediate, it was never pushed, so B is the target.
    if (request.name == kBack) {
        if (backEnabled) {
            if (!currentIntermediate && !backStack.empty()) backStack.pop_back();
            target = backStack.empty() ? std::string() : backStack.back();
        } else {
            // A switcher that keeps no back stack has nowhere to go back to.
            dropped = true;
        }
    }

    // willDisappear was already sent in kHideOld, so the current screen is re-entered to undo it.
    // Returning false leaves any further request for the next frame.
    if (dropped || target == m_currentName || target.empty()) {
        if (current) {
            current->leave();
            current->enter();
            current->didAppear();
        }
        m_state = kIdle;
        return false;
    }

    m_previousName = m_currentName;
    m_currentName = target;
    // All queued preloading finishes without a budget before the new screen enters.
    runPreloadQueue(0.0);
    Widget* screen = acquireLayout(target);
    if (screen) screen->enter();

    const bool targetIntermediate = markedIntermediate(target, false) || (screen && screen->isIntermediate());
    // A screen is pushed only when it is not intermediate, was not reached by going back, and is
    // not already on top.
    if (backEnabled && !targetIntermediate && request.name != kBack &&
        (backStack.empty() || backStack.back() != target))
        backStack.push_back(target);

    if (delegate) delegate->layoutChangeStarted(this, m_currentName);
    // Both names have already moved, so oldScreen is the screen being left and currentScreen is
    // the target.
    startTransition(request.transition, oldScreen(), currentScreen());
    m_state = kFirstFrame;
    return true;
}

bool ChangeWidgetController::stateFirstFrame(double& elapsedMs) {
    (void)elapsedMs;
    if (Widget* screen = currentScreen()) {
        double zero = 0.0;
        // A zero-length update lets the new screen lay out before its first drawn frame.
        screen->update(zero);
    }
    m_state = kTransition;
    return true;
}

bool ChangeWidgetController::stateTransition(double& elapsedMs) {
    // This state persists until the transition group empties; both screens get the full frame time
    // meanwhile.
    if (transitions.empty()) {
        m_state = kShowNew;
        return true;
    }
    if (Widget* screen = currentScreen()) {
        double delta = elapsedMs;
        screen->update(delta);
    }
    if (Widget* screen = oldScreen()) {
        double delta = elapsedMs;
        screen->update(delta);
    }
    return false;
}

bool ChangeWidgetController::stateShowNew(double& elapsedMs) {
    (void)elapsedMs;
    if (Widget* screen = currentScreen()) {
        screen->didAppear();
        // A copy: acquiring may run screen code that changes the list.
        const std::vector<std::string> names = screen->getPreloadNames();
        for (const std::string& name : names) {
            if (name == m_previousName) continue;
            preloadLayout(name);
        }
    }
    m_state = kFinish;
    return true;
}

bool ChangeWidgetController::stateFinish(double& elapsedMs) {
    (void)elapsedMs;
    if (Widget* screen = oldScreen()) screen->leave();
    releaseLayout(m_previousName);
    if (delegate) delegate->layoutChangeFinished(this, m_currentName);
    m_previousName.clear();
    if (postChangeEvent) {
        // The name is copied before the event is sent, so handlers that change the current name do
        // not alter the argument.
        const std::string name = m_currentName;
        sendEventByName(event_widget_did_change, this, EventParameter::fromText(name));
    }
    m_state = kIdle;
    return false;
}
