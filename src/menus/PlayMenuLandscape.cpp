/*
 * Shows one registry screen at a time inside "right" through m_pane, a ChangeWidgetController
 * whose delegate is this menu. The pane calls acquireLayout and releaseLayout to hang screens on
 * "right" and hand them back. layoutChangeStarted registers the new screen as the "cur_sublayout"
 * handler and marks its entry button. m_currentSubLayout outlives leave, so the first change of
 * the next visit reopens that screen. That change is triggered by the event that didAppear sends.
 */
#include "menus/PlayMenuLandscape.h"

#include <set>

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "ui/LayoutManager.h"
#include "utils/ofLog.h"
#include "widgets/WidgetServices.h"

namespace {

const char kColumnPrefix[] = "button_";
const char kLandscapeEntryPrefix[] = "item_";
const char kPane[] = "right";
const char kRightMessage[] = "PLAY_MENU_RIGHT";
const char kSelectedState[] = "selected";

// rfind from position 0 matches the prefix only at the start of the name.
bool playMenuLandscapeStartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

LayoutManager* layouts() {
    WidgetServices* widgets = widgetServices();
    return widgets ? widgets->getLayoutManager() : nullptr;
}

}  // namespace

PlayMenuLandscape::PlayMenuLandscape() { m_pane.delegate = this; }

PlayMenuLandscape::~PlayMenuLandscape() {
    // The manager may already be gone when the menu is destroyed; isAlive guards the call.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    m_pane.delegate = nullptr;
}

std::vector<YButton*> PlayMenuLandscape::itemButtons() const {
    std::vector<YButton*> buttons;
    // Handles whose buttons no longer live are skipped.
    for (const WidgetHandle<YButton>& button : m_itemButtons)
        if (YButton* live = button.get()) buttons.push_back(live);
    return buttons;
}

// --- Life cycle ---

void PlayMenuLandscape::enter() {
    Layout::enter();
    // The entries are collected afresh on each visit, from the "item_" buttons inside every
    // "button_" child.
    m_itemButtons.clear();
    for (Widget* child : getChildren()) {
        if (!playMenuLandscapeStartsWith(child->getName(), kColumnPrefix)) continue;
        child->setVisible(false);
        for (Widget* item : child->getChildren()) {
            auto* button = dynamic_cast<YButton*>(item);
            if (button && playMenuLandscapeStartsWith(button->getName(), kLandscapeEntryPrefix)) m_itemButtons.emplace_back(button);
        }
    }
    EventManager::instance()->addListener(event_play_menu_left_page_loaded, this);
}

void PlayMenuLandscape::didAppear() {
    Layout::didAppear();
    AppServices* services = appServices();
    // The message is popped on every appearance, so it is used once whether or not the pane is
    // empty.
    const std::string right = services ? services->getMessageQueue().popMessage(kRightMessage) : std::string();
    if (m_pane.getCurrentName().empty()) {
        // The sub-screen a message names is the first one asked for: asked
        // for again while the first change is under way, the same screen was
        // left and entered once more and dropped its "cur_sublayout".
        if (!right.empty()) m_currentSubLayout = right;
        // With nothing in the pane yet, the event reaches onEvent, which requests
        // m_currentSubLayout.
        sendEventByName(event_play_menu_left_page_loaded, nullptr);
        return;
    }
    // Goes through handleCommand, so a request for the sub-screen already shown is skipped.
    if (!right.empty()) handleCommand("on_right", {right});
}

void PlayMenuLandscape::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    takeSubLayoutDown();
    Layout::leave();
}

// The pane's switcher never changes to no screen at all, so the sub-screen
// is taken down here as a finished change would: left, let go of, and the
// pane idle with nothing shown.
void PlayMenuLandscape::takeSubLayoutDown() {
    const std::string shown = m_pane.getCurrentName();
    if (Widget* screen = shown.empty() ? nullptr : getLayout(&m_pane, shown)) {
        screen->willDisappear();
        screen->leave();
        unregisterCommandHandler(getCommandHandlers(), kSubLayoutHandler, dynamic_cast<Layout*>(screen));
    }
    // The held names are copied first and then released one by one, so the loop walks a fixed list
    // while releaseLayout works on the pane.
    const std::set<std::string> held = m_pane.getHeldLayouts();
    for (const std::string& name : held) m_pane.releaseLayout(name);
    m_pane.reset();
    // Cleared so that the next change to the remembered name is not skipped by the early return in
    // layoutChangeStarted.
    m_subLayoutShown = false;
}

void PlayMenuLandscape::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    // The sub-screen has had its time as a child of "right"; here the pane
    // only advances its change, which has no transition to time.
    double zero = 0.0;
    m_pane.update(zero);
}

// --- Commands and events ---

bool PlayMenuLandscape::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "on_right" || params.empty()) return false;
    // A request for the screen already shown is skipped, and any named sub-screen counts as
    // handled.
    if (params[0] != m_pane.getCurrentName()) m_pane.requestChange(params[0]);
    return true;
}

bool PlayMenuLandscape::onEvent(Event* event) {
    if (!event || event->name != event_play_menu_left_page_loaded) return false;
    // An empty name means neither a past visit nor a message has chosen a sub-screen yet.
    if (m_currentSubLayout.empty()) m_currentSubLayout = kFirstSubLayout;
    m_pane.requestChange(m_currentSubLayout);
    // Returning false leaves the event to other listeners too.
    return false;
}

// --- The pane's delegate ---

void PlayMenuLandscape::layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    // A repeated start for the sub-screen already in the pane changes nothing.
    if (name == m_currentSubLayout && m_subLayoutShown) return;
    LayoutManager* registry = layouts();
    Layout* screen = registry ? registry->getLayout(name) : nullptr;
    if (screen)
        getCommandHandlers()[kSubLayoutHandler] = screen;
    else
        unregisterCommandHandler(getCommandHandlers(), kSubLayoutHandler, nullptr);
    m_currentSubLayout = name;
    m_subLayoutShown = screen != nullptr;
    // A screen may name its own entry in "btn_selected". Otherwise "MainGameMenu" marks
    // "item_MainGameMenu".
    markEntry(screen ? screen->getValue("btn_selected", kLandscapeEntryPrefix + name) : kLandscapeEntryPrefix + name);
}

void PlayMenuLandscape::markEntry(const std::string& name) {
    // Every other entry gets the empty state, so only buttons of that name stay "selected".
    for (YButton* button : itemButtons()) button->setState(button->getName() == name ? kSelectedState : "");
}

void PlayMenuLandscape::layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    logMessage(OF_NOTICE, "play menu: \"%s\" shown on the right", name.c_str());
}

Widget* PlayMenuLandscape::getLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    LayoutManager* registry = layouts();
    return registry ? registry->getLayout(name) : nullptr;
}

Widget* PlayMenuLandscape::acquireLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    LayoutManager* registry = layouts();
    Layout* screen = registry ? registry->acquireLayout(name) : nullptr;
    if (!screen) return nullptr;
    // Without a "right" descendant, the screen is still returned but not attached.
    if (Widget* pane = findChild(kPane, true)) pane->addChild(screen, 0, true);
    return screen;
}

void PlayMenuLandscape::releaseLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    LayoutManager* registry = layouts();
    if (!registry) return;
    // The screen is detached from "right" before the registry gets it back; it is not deleted
    // here.
    if (Layout* screen = registry->getLayout(name)) screen->detachFromParent();
    registry->releaseLayout(name);
}
