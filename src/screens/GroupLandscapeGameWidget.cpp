/*
 * Runs the two-sided landscape play widget. Each side, 0 left and 1 right, has a pane controller
 * whose "game" page holds a groups grid and an elements pane; enter finds them and keeps them in
 * m_paneControllers and m_sidePanes. A touch lifts a copy onto the drag layer, a hover picks a
 * drop target, and a release or a tap leads to performReaction. Navigation from code goes through
 * the m_requests queue, which update runs only while nothing animates. goToGroup takes one close
 * or open step per call and answers false until the side shows the group, so a request stays at
 * the head of the queue until both sides settle.
 */
#include "screens/GroupLandscapeGameWidget.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "animation/ActionRotate.h"
#include "animation/EffectorImage.h"
#include "core/YEvent.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "menus/AlphabetWidget.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/ofLog.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"
#include "utils/AffineTransform.h"
#include "widgets/GroupImage.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "core/Command.h"
#include "ui/Layout.h"
#include "utils/json/JsonDocument.h"
#include "widgets/ElementImage.h"

namespace {

// Event and command names, together with the page names the pane controllers use; a page name is
// compared with the controller's current page name.
const char kGroupEvent[] = "e_group";
const char kPageEvent[] = "e_change_landscape_page";
const char kSearchOpenEvent[] = "e_search_panel_open";
const char kSearchCloseEvent[] = "e_search_panel_close";
const char kOpenGroupEvent[] = "e_open_group";
const char kLayoutChangedCommand[] = "grp_layout_changed";
const char kLandscapeHandler[] = "layout_groups";
const char kGamePage[] = "game";
const char kSearchPage[] = "search_panel";
const char kHintPage[] = "hint1";
const char kLogPage[] = "log_panel";
const char kPageTransition[] = "crossfade2";
const char kSelectionEffect[] = "selection";

void* gameWidgetSender(BaseGroupLandscapeGameWidget* widget) { return static_cast<Widget*>(widget); }

// Looks the game up by the flow's current name; null without a flow.
Game* currentGame() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
}

std::string currentGameName() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getCurrentGameName() : std::string();
}

// True when the container is the widget itself or one of its ancestors; false when either is null.
bool inside(Widget* widget, Widget* container) {
    return widget && container && Widget::commonAncestor(widget, container) == container;
}

}  // namespace

// The drag layer and the blocker are members, so they are only named here and attached later (in
// enter and presentGroup).
BaseGroupLandscapeGameWidget::BaseGroupLandscapeGameWidget() {
    m_dragLayer.setName("drag_layer");
    m_blocker.setName("blocker");
}

// The drag copy belongs to this widget and is deleted here; pane delegates are cleared first so no
// controller calls back into a dying widget.
BaseGroupLandscapeGameWidget::~BaseGroupLandscapeGameWidget() {
    EventManager::instance()->removeListener(this);
    unbindPanes();
    m_effects.clear();
    delete m_dragImage;
    m_dragImage = nullptr;
}

// --- Sides and their panes ---

std::string BaseGroupLandscapeGameWidget::sideName(int side) const {
    if (side == 0) return "left";
    if (side == 1) return "right";
    return std::string();
}

// Null both for a side never bound and for a side whose controller was not found, since bindSide
// stores null too.
PaneControllerWidget* BaseGroupLandscapeGameWidget::paneAt(int side) const {
    auto found = m_paneControllers.find(side);
    return found == m_paneControllers.end() ? nullptr : found->second;
}

// Searches the whole game page for children named "groups" and "elements"; either part is null
// when it is absent or of another type.
BaseGroupLandscapeGameWidget::Panes BaseGroupLandscapeGameWidget::panesOfController(
    PaneControllerWidget* controller) const {
    if (!controller) return Panes(nullptr, nullptr);
    Widget* page = controller->getLayout(&controller->getSwitcher(), kGamePage);
    if (!page) return Panes(nullptr, nullptr);
    return Panes(dynamic_cast<GroupLandscapeWidgetGroups*>(page->findChild("groups", true)),
                 dynamic_cast<BaseGroupLandscapeWidgetElements*>(page->findChild("elements", true)));
}

// The controller is stored even when it is null. Without a grid, paneVisible stays true and the
// elements pane is shown.
void BaseGroupLandscapeGameWidget::bindSide(int side) {
    auto* controller = dynamic_cast<PaneControllerWidget*>(findChild(sideName(side), true));
    m_paneControllers[side] = controller;
    if (!controller) return;
    Panes panes = panesOfController(controller);
    bool paneVisible = true;
    if (GroupLandscapeWidgetGroups* grid = panes.first) {
        grid->setSide(side);
        grid->setGameWidget(this);
        // A group the player had open when the screen was left (for a
        // reaction, its result or a menu) is open again on the way back, as
        // long as it is the same game and the grid holds the same groups: a
        // group found meanwhile is shown on the grid first.
        auto kept = m_openAtLeave.find(side);
        const std::string group = kept == m_openAtLeave.end() ? std::string() : kept->second.group;
        // For example, if "fire" was open on the left at leave, and the game is the same, the grid
        // lists the same groups and still has a "fire" image: the grid is hidden and the pane
        // shows "fire" again.
        paneVisible = panes.second && !group.empty() && currentGame() && currentGameName() == m_gameAtLeave &&
                      panes.second->groupName() == group && grid->getGroupNames() == kept->second.grid &&
                      grid->imageOf(group);
        grid->setVisible(!paneVisible);
        if (paneVisible) grid->add("current_group", group);
    }
    if (BaseGroupLandscapeWidgetElements* pane = panes.second) {
        pane->setVisible(paneVisible);
        pane->setGameWidget(this);
    }
    m_sidePanes[side] = panes;
    controller->setDelegate(this);
}

// Looks first among this widget's direct children only, then searches from the root of the tree.
// When this widget is itself the root, the answer is null.
YButton* BaseGroupLandscapeGameWidget::searchButton(int side) {
    const std::string name = "search_button_" + sideName(side);
    if (auto* own = dynamic_cast<YButton*>(findChild(name, false))) return own;
    // The shipped screen keeps them in its toolbar, beside the game widget.
    Widget* screen = this;
    while (screen->getParent()) screen = screen->getParent();
    return screen == this ? nullptr : dynamic_cast<YButton*>(screen->findChild(name, true));
}

YButton* BaseGroupLandscapeGameWidget::bindSearchButton(int side) {
    YButton* button = searchButton(side);
    if (button) button->setDelegate(this);
    return button;
}

// Reverse lookups over the side map: grid to pane, and pane to grid.
GroupLandscapeWidgetGroups* BaseGroupLandscapeGameWidget::groupsPaneOf(BaseGroupLandscapeWidgetElements* pane) const {
    if (!pane) return nullptr;
    for (const auto& entry : m_sidePanes)
        if (entry.second.second == pane) return entry.second.first;
    return nullptr;
}

BaseGroupLandscapeWidgetElements* BaseGroupLandscapeGameWidget::elementsPaneOf(GroupLandscapeWidgetGroups* grid) const {
    if (!grid) return nullptr;
    for (const auto& entry : m_sidePanes)
        if (entry.second.first == grid) return entry.second.second;
    return nullptr;
}

// Only the delegates are cleared; the maps keep their entries until enter rebuilds them.
void BaseGroupLandscapeGameWidget::unbindPanes() {
    for (const auto& entry : m_paneControllers)
        if (entry.second) entry.second->setDelegate(nullptr);
}

// A side is reachable only with a controller, a grid and an elements pane all bound.
bool BaseGroupLandscapeGameWidget::sideCanBeReached(int side) const {
    auto panes = m_sidePanes.find(side);
    return paneAt(side) && panes != m_sidePanes.end() && panes->second.first && panes->second.second;
}

bool BaseGroupLandscapeGameWidget::showsPage(PaneControllerWidget* controller, const std::string& page) {
    return controller && controller->getCurrentPageName() == page;
}

// --- Life cycle ---

void BaseGroupLandscapeGameWidget::enter() {
    Widget::enter();
    m_loggedArrangement.clear();
    m_sidePanes.clear();
    bindSide(0);
    bindSide(1);
    if (m_dragLayer.getParent() != this) addChild(&m_dragLayer, kDragLayerZ, true);
    m_dragLayer.setFrame(getLocalBounds());
    m_dragLayer.setVisible(false);
    bindSearchButton(0);
    bindSearchButton(1);
    EventManager::instance()->addListener(kOpenGroupEvent, this);
}

// rememberOpenGroups must run first, while the panes are still bound and show their real
// visibility.
void BaseGroupLandscapeGameWidget::leave() {
    rememberOpenGroups();
    if (m_blocker.getParent()) m_blocker.detachFromParent();
    unbindPanes();
    EventManager::instance()->removeListener(this);
    endDrag();
    clearSelection();
    m_effects.clear();
    if (m_dragLayer.getParent()) m_dragLayer.detachFromParent();
    Widget::leave();
}

// Records, per side, the settled open group and the grid's group list; bindSide compares both
// against the grid on the way back.
void BaseGroupLandscapeGameWidget::rememberOpenGroups() {
    m_openAtLeave.clear();
    m_gameAtLeave = currentGameName();
    for (const auto& entry : m_sidePanes) {
        GroupLandscapeWidgetGroups* grid = entry.second.first;
        BaseGroupLandscapeWidgetElements* pane = entry.second.second;
        // Open means settled open: the pane shows and its grid has gone;
        // a pane still closing or opening counts as closed.
        if (grid && pane && pane->isVisible() && !grid->isVisible() && !pane->groupName().empty())
            m_openAtLeave[entry.first] = OpenGroup{pane->groupName(), grid->getGroupNames()};
    }
}

// The up event carries the current drag copy, which may be null, before endDrag deletes it.
void BaseGroupLandscapeGameWidget::reset() {
    Event up(event_element_up, gameWidgetSender(this), EventParameter::fromObject(m_dragImage));
    EventManager::instance()->sendEvent(&up);
    clearDropTarget();
    endDrag();
    m_dragLayer.setVisible(false);
    Widget::reset();
}

// The flow and the effects get copies of the elapsed time, so only Widget::update can change the
// caller's value. wasBusy is read before any of them advance.
void BaseGroupLandscapeGameWidget::update(double& elapsedMs) {
    if (GameFlow* flow = currentGameFlow()) {
        double elapsed = elapsedMs;
        flow->update(elapsed);
    }
    const bool wasBusy = isBusy();
    double elapsed = elapsedMs;
    m_effects.update(elapsed);
    Widget::update(elapsedMs);
    // While anything animates, no request runs and nothing is logged.
    if (isBusy()) return;
    if (m_requests.empty()) logArrangement();
    const bool done = runNextRequest();
    // The layout-changed command and event go out only on the frame where work going on stops and
    // the queue head was handled. For example, an open animation ending this frame gives wasBusy
    // true, isBusy false and done true.
    if (wasBusy && done) {
        static const std::vector<std::string> noParameters;
        dispatchCommand(getCommandHandlers(), Command(kLayoutChangedCommand, noParameters, kLandscapeHandler));
        Event changed(event_group_layout_changed, gameWidgetSender(this));
        EventManager::instance()->sendEvent(&changed);
    }
}

// Busy when any controller is switching pages or any grid or pane is animating.
bool BaseGroupLandscapeGameWidget::isBusy() {
    for (const auto& entry : m_paneControllers)
        if (entry.second && entry.second->isBusy()) return true;
    for (const auto& entry : m_sidePanes) {
        if (entry.second.first && entry.second.first->isAnimating()) return true;
        if (entry.second.second && entry.second.second->isAnimating()) return true;
    }
    return false;
}

// Logs only at verbose level, with no drag going on and all effects finished. Lines go out only
// when the text differs from the last one logged, so an idle screen logs its arrangement once.
void BaseGroupLandscapeGameWidget::logArrangement() {
    if (getLogLevel() > OF_VERBOSE || m_dragImage || !m_effects.isFinished()) return;
    // True only when the widget and each ancestor up to this game widget are visible and the chain
    // actually reaches this widget.
    auto shown = [this](Widget* widget) {
        for (; widget && widget != this; widget = widget->getParent())
            if (!widget->isVisible()) return false;
        return widget == this;
    };
    std::string lines;
    auto add = [&](const std::string& side, const char* kind, const std::string& name, Widget& image) {
        // The frame is taken to world space through the parent's transform, then to window pixels
        // by the screen scaler.
        const ofRectangle window = ScreenScaler::instance().toWindowRect(
            transformRect(image.getFrame(), image.getParent()->getWorldTransform()));
        char line[256];
        std::snprintf(line, sizeof(line), "Landscape arrangement: %s %s %s %.0f %.0f %.0f %.0f\n", side.c_str(), kind,
                      name.c_str(), window.x, window.y, window.width, window.height);
        lines += line;
    };
    for (const auto& entry : m_sidePanes) {
        const std::string side = sideName(entry.first);
        if (GroupLandscapeWidgetGroups* grid = entry.second.first)
            for (const auto& image : grid->getGroupImages())
                if (shown(image.get())) add(side, "group", image->getGroupName(), *image);
        if (BaseGroupLandscapeWidgetElements* pane = entry.second.second)
            for (Widget* widget : pane->elementImages()) {
                auto* image = dynamic_cast<BaseElementImage*>(widget);
                if (!image || !shown(image) || image->getElementName().empty()) continue;
                add(side, isGhost(image) ? "ghost" : "element", image->getElementName(), *image);
            }
    }
    if (lines == m_loggedArrangement) return;
    m_loggedArrangement = lines;
    // Splits the collected text at each newline and logs each line on its own; every line ends
    // with one, so nothing is left over.
    for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
        logMessage(OF_VERBOSE, lines.substr(start, end - start));
}

// --- Groups ---

ofRectangle BaseGroupLandscapeGameWidget::targetInGrid(GroupLandscapeWidgetGroups* grid,
                                                       BaseGroupLandscapeWidgetElements* pane) {
    ofRectangle target = pane->placeholderRect();
    if (grid) {
        const ofPoint origin = Widget::mapPointFromWidget(ofPoint(target.x, target.y), grid, pane);
        target.x = origin.x;
        target.y = origin.y;
    }
    return target;
}

// The payload carries group_id, page_id (the side number) and action ("open" or "close").
void BaseGroupLandscapeGameWidget::sendGroupEvent(const std::string& group, int side, const char* action) {
    JsonDocument payload("");
    payload.addChild("group_id", JSON_STRING).setString(group);
    payload.addChild("page_id", JSON_INT).setInt(side);
    payload.addChild("action", JSON_STRING).setString(action);
    Event event(kGroupEvent, nullptr, EventParameter::fromJson(payload));
    EventManager::instance()->sendEvent(&event);
}

// The new mark is erased before the pane check, so it goes even when the grid has no pane. The
// selection is cleared only when it lies inside this pane.
void BaseGroupLandscapeGameWidget::openGroup(GroupLandscapeWidgetGroups* grid, const std::string& group,
                                             bool instant) {
    if (Game* game = currentGame()) game->eraseNewMark(group);
    BaseGroupLandscapeWidgetElements* pane = elementsPaneOf(grid);
    if (pane && inside(m_selectedElement.get(), pane)) clearSelection();
    if (!pane) return;
    const int side = grid->getSide();
    pane->setSide(side);
    pane->setGroup(group);
    // For example, side 0 erases "wrong_1" and side 1 erases "wrong_2".
    m_effects.eraseByName("wrong_" + std::to_string(side + 1));
    grid->add("current_group", group);
    const ofRectangle target = targetInGrid(grid, pane);
    // instant gives a duration of 0; the grid and the pane animate for the same time, so they
    // finish together.
    const double duration = instant ? 0.0 : kOpenMs;
    grid->playOpenAnimation(grid, group, target, duration, 0.0);
    pane->playOpenAnimation(group, duration);
    sendGroupEvent(group, side, "open");
    pane->setVisible(true);
}

// Without a grid, only the selection and the drag are ended; the grid's current group is set empty
// before the close animation starts.
void BaseGroupLandscapeGameWidget::closeGroup(BaseGroupLandscapeWidgetElements* pane, const std::string& group,
                                              bool instant) {
    if (!pane) return;
    if (inside(m_selectedElement.get(), pane)) clearSelection();
    if (GroupLandscapeWidgetGroups* grid = groupsPaneOf(pane)) {
        grid->add("current_group", "");
        const ofRectangle target = targetInGrid(grid, pane);
        const double duration = instant ? 0.0 : kOpenMs;
        grid->playCloseAnimation(grid, group, target, duration);
        pane->playCloseAnimation(group, duration);
        sendGroupEvent(group, grid->getSide(), "close");
    }
    endDrag();
}

// Unlike goToGroup, this closes the shown group and opens the requested one in the same call, and
// it goes on even while the page switch is still running.
void BaseGroupLandscapeGameWidget::openGroupOnSide(const GroupOnSide& request) {
    PaneControllerWidget* controller = paneAt(request.side);
    auto panes = m_sidePanes.find(request.side);
    if (!controller || panes == m_sidePanes.end()) return;
    if (!showsPage(controller, kGamePage)) switchPage(request.side, kGamePage, kPageTransition);
    BaseGroupLandscapeWidgetElements* pane = panes->second.second;
    const std::string current = pane && pane->isVisible() ? pane->groupName() : std::string();
    if (current == request.group) return;
    if (!current.empty()) closeGroup(pane, request.group, request.instant);
    openGroup(panes->second.first, request.group, request.instant);
}

// Shows the group at once with no grid animation. The selection handle is dropped without
// clearSelection, so no deselect event is sent and the wobble effect is not erased here.
void BaseGroupLandscapeGameWidget::showGroupAt(int side, const std::string& group) {
    auto panes = m_sidePanes.find(side);
    if (panes == m_sidePanes.end()) return;
    GroupLandscapeWidgetGroups* grid = panes->second.first;
    BaseGroupLandscapeWidgetElements* pane = panes->second.second;
    if (pane) {
        pane->setSide(side);
        pane->setGroup(group);
    }
    m_selectedElement = WidgetHandle<BaseElementImage>();
    if (grid) grid->setVisible(false);
    if (pane) {
        pane->setVisible(true);
        pane->playOpenAnimation(group, 0.0);
    }
    if (PaneControllerWidget* controller = paneAt(side))
        if (!showsPage(controller, kGamePage)) switchPage(side, kGamePage, kPageTransition);
}

// The blocker covers the whole window, converted to design coordinates, and is moved to the
// current layout at kDragLayerZ; checkLight's refusal and leave detach it.
void BaseGroupLandscapeGameWidget::presentGroup(int side, const std::string& group, const std::string& element) {
    UiServices* ui = uiServices();
    if (Widget* screen = ui ? ui->currentLayout() : nullptr) {
        const ScreenScaler& scaler = ScreenScaler::instance();
        m_blocker.setFrame(scaler.toDesignRect(ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.windowWidth),
                                                           static_cast<float>(scaler.windowHeight))));
        if (m_blocker.getParent() != screen) {
            if (m_blocker.getParent()) m_blocker.detachFromParent();
            screen->addChild(&m_blocker, kDragLayerZ, true);
        }
    }
    PaneControllerWidget* controller = paneAt(side);
    if (controller && !showsPage(controller, kGamePage)) {
        switchPage(side, kGamePage, kPageTransition);
        // A zero update applies the page switch at once, so the animations below start on the game
        // page.
        double none = 0.0;
        controller->update(none);
    }
    auto panes = m_sidePanes.find(side);
    BaseGroupLandscapeWidgetElements* pane = panes == m_sidePanes.end() ? nullptr : panes->second.second;
    GroupLandscapeWidgetGroups* grid = panes == m_sidePanes.end() ? nullptr : panes->second.first;
    if (!pane) return;
    pane->setGroup(group);
    // Clearing the effects drops the selection wobble and any shake before the present animation.
    m_effects.clear();
    m_selectedElement = WidgetHandle<BaseElementImage>();
    const ofRectangle target = targetInGrid(grid, pane);
    // The right side waits kPresentMs, so the left group plays first and the right follows.
    const double delay = side == 0 ? 0.0 : kPresentMs;
    if (grid) grid->playOpenAnimation(grid, group, target, kPresentMs, delay);
    pane->playPresentAnimation(element, kPresentMs, delay);
}

// --- Pages and search buttons ---

void BaseGroupLandscapeGameWidget::switchPage(int side, const std::string& page, const std::string& transition) {
    PaneControllerWidget* controller = paneAt(side);
    if (YButton* button = searchButton(side)) {
        // The button shows what the pane will show: "back" from the hint
        // page over the search list returns to that list, still open.
        const std::string shown = page == "back" && controller ? controller->pageBehind() : page;
        // The log page counts as "close" only when it is opened over the search page while the
        // button is not already showing close.
        const bool close = shown == kSearchPage || shown == kHintPage ||
                           (shown == kLogPage && m_lastPage == kSearchPage && button->getState().empty());
        button->setState(close ? "close" : "");
    }
    // A page change on the selected side drops the selection, except for the "elements" page.
    if (side == m_selectedSide && page != "elements") clearSelection();
    if (controller) controller->showPage(page, transition);
    // The log page is not recorded, so the page under it stays in m_lastPage for the test above.
    if (page != kLogPage) m_lastPage = page;
    m_pageElementName.clear();
    // The name of the element being dragged, if any, is kept for the next pageChanged event and
    // then cleared there.
    if (BaseElementImage* source = m_dragSource.get()) m_pageElementName = source->getElementName();
}

// The side comes from the button name; a busy controller ignores the click. A hint page is closed
// first, and otherwise the click toggles the search page.
void BaseGroupLandscapeGameWidget::buttonClicked(YButton* button) {
    if (!button) return;
    int side = -1;
    if (button->getName() == "search_button_left") side = 0;
    if (button->getName() == "search_button_right") side = 1;
    PaneControllerWidget* controller = paneAt(side);
    if (side < 0 || !controller || controller->isBusy()) return;
    if (closeHintPage(side)) return;
    const bool opening = !showsPage(controller, kSearchPage);
    switchPage(side, opening ? kSearchPage : "back", kPageTransition);
    Event event(opening ? kSearchOpenEvent : kSearchCloseEvent, gameWidgetSender(this), EventParameter::fromObject(&side));
    EventManager::instance()->sendEvent(&event);
}

// Any controller other than the left one counts as side 1. Leaving for any page but game records
// that side for closeLastPage.
void BaseGroupLandscapeGameWidget::pageChanged(PaneControllerWidget* controller, const std::string& page) {
    if (page != kGamePage) m_lastPageSide = controller == paneAt(0) ? 0 : 1;
    JsonDocument payload("");
    payload.addChild("page", JSON_INT).setInt(controller == paneAt(0) ? 0 : 1);
    payload.addChild("name", JSON_STRING).setString(page);
    payload.addChild("element", JSON_STRING).setString(m_pageElementName);
    m_pageElementName.clear();
    Event event(kPageEvent, gameWidgetSender(this), EventParameter::fromJson(payload));
    EventManager::instance()->sendEvent(&event);
    endDrag();
}

// Handles the open-group event only once all effects are finished; otherwise it answers false. The
// first text is the group, and any side text other than "left" means the right side.
bool BaseGroupLandscapeGameWidget::onEvent(Event* event) {
    if (!event || event->name != kOpenGroupEvent || !m_effects.isFinished()) return false;
    const std::vector<std::string>* texts = event->parameter.asTexts();
    if (!texts || texts->size() < 2) {
        logMessage(OF_WARNING, "%s needs a group name and a side name; ignored", kOpenGroupEvent);
        return false;
    }
    // Goes straight to goToGroup, so a group that is not yet shown takes its first close or open
    // step here, not through the queue.
    goToGroup((*texts)[1] == "left" ? 0 : 1, (*texts)[0], false);
    return true;
}

// --- The request queue ---

void BaseGroupLandscapeGameWidget::queueRequest(bool openLeft, bool openRight, const std::string& leftGroup,
                                                const std::string& rightGroup, int combine,
                                                const std::string& leftElement, const std::string& rightElement) {
    GameWidgetSelection request;
    request.openLeft = openLeft;
    request.openRight = openRight;
    request.groups = {leftGroup, rightGroup};
    request.combine = combine;
    request.elements = {leftElement, rightElement};
    m_requests.push_back(std::move(request));
}

void BaseGroupLandscapeGameWidget::queueOpenGroups(bool openLeft, const std::string& left, bool openRight,
                                                   const std::string& right) {
    queueRequest(openLeft, openRight, left, right, 0, std::string(), std::string());
}

bool BaseGroupLandscapeGameWidget::closeHintPage(int side) {
    return showsPage(paneAt(side), kHintPage) && closePage(side);
}

// Answers false without a controller, or on an empty or game page. Otherwise it goes back, or to
// the game page when nothing lies behind.
bool BaseGroupLandscapeGameWidget::closePage(int side) {
    PaneControllerWidget* controller = paneAt(side);
    if (!controller) return false;
    const std::string& page = controller->getCurrentPageName();
    if (page.empty() || page == kGamePage) return false;
    // A pane that came up on another page has nothing to go back to but
    // its groups.
    switchPage(side, controller->pageBehind().empty() ? std::string(kGamePage) : std::string("back"),
               kPageTransition);
    return true;
}

// Tries the side of the last non-game page first, then the other side (1 − side).
bool BaseGroupLandscapeGameWidget::closeLastPage() {
    return closePage(m_lastPageSide) || closePage(1 - m_lastPageSide);
}

// Empty group names with open set make goToGroup close the shown group, and the request completes
// once no pane shows a group.
void BaseGroupLandscapeGameWidget::queueReturnToGrids(bool left, bool right) {
    queueRequest(left, right, std::string(), std::string(), 0, std::string(), std::string());
}

// Side 1 returns the right side only; any other side returns the left.
void BaseGroupLandscapeGameWidget::queueReturnToGrid(int side) {
    queueReturnToGrids(side != 1, side == 1);
}

// Side 0 fills the left element and side 1 the right; any other side queues a request that does
// nothing.
void BaseGroupLandscapeGameWidget::queueSelectElement(const std::string& element, int side) {
    queueRequest(false, false, std::string(), std::string(), 0, side == 0 ? element : std::string(),
                 side == 1 ? element : std::string());
}

// Answers true when the queue is empty or its head was handled or dropped, and false to keep the
// head for a later frame.
bool BaseGroupLandscapeGameWidget::runNextRequest() {
    if (m_requests.empty()) return true;
    const GameWidgetSelection& request = m_requests.front();
    // A side that cannot be reached would keep the request at the head of
    // the queue for ever and every later request behind it.
    for (int side : {0, 1}) {
        const bool wanted = side == 0 ? request.openLeft : request.openRight;
        if (wanted && !sideCanBeReached(side)) {
            logMessage(OF_WARNING, "a request for the %s side is dropped: that side has no panes",
                       sideName(side).c_str());
            m_requests.pop_front();
            return true;
        }
    }
    bool ok = true;
    // Both sides take their step in the same frame, even when the left is not done, so they close
    // and open in parallel. For example, a left side showing "air" with "fire" requested closes on
    // one call, opens on a later one, and answers true once it shows "fire".
    if (request.openLeft) ok = goToGroup(0, request.groups.first, false);
    if (request.openRight) {
        if (!goToGroup(1, request.groups.second, false) || !ok) return false;
    } else if (!ok) {
        return false;
    }
    // Names are looked up in the panes only now, after both sides show their groups.
    if (request.combine != 0) {
        combineByNames(request.elements.first, request.elements.second);
    } else {
        auto left = m_sidePanes.find(0);
        auto right = m_sidePanes.find(1);
        if (!request.elements.first.empty() && left != m_sidePanes.end())
            selectElementByName(left->second.second, request.elements.first);
        if (!request.elements.second.empty() && right != m_sidePanes.end())
            selectElementByName(right->second.second, request.elements.second);
    }
    m_requests.pop_front();
    return true;
}

// --- Elements: selection, drag and combine ---

void BaseGroupLandscapeGameWidget::clearDragState() {
    m_dragSource = WidgetHandle<BaseElementImage>();
    m_dragImage = nullptr;
    m_selectedElement = WidgetHandle<BaseElementImage>();
    m_dropTarget = WidgetHandle<BaseElementImage>();
}

// selectionTarget may pick another image than the one touched; the wobble turns it about its
// centre.
void BaseGroupLandscapeGameWidget::selectElement(BaseElementImage* image) {
    clearSelection();
    BaseElementImage* target = image ? selectionTarget(image) : nullptr;
    m_selectedElement = target;
    if (!target) return;
    const ofRectangle bounds = target->getLocalBounds();
    auto* wobble = new EffectorImageRotateSin(ofPoint(bounds.width * 0.5f, bounds.height * 0.5f, 0.0f), target,
                                              kWobbleSpeed, kWobbleDegrees);
    target->setSelected(true);
    m_effects.addNamed(wobble, kSelectionEffect);
    // Walks up to find which elements pane holds the target. If it is in neither pane,
    // m_selectedSide keeps its old value.
    for (Widget* ancestor = target->getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (ancestor == elementsPaneOfSide(0)) {
            m_selectedSide = 0;
            break;
        }
        if (ancestor == elementsPaneOfSide(1)) {
            m_selectedSide = 1;
            break;
        }
    }
    sendElementEvent(event_element_selected, target);
}

void BaseGroupLandscapeGameWidget::selectElementByName(BaseGroupLandscapeWidgetElements* pane,
                                                       const std::string& element) {
    if (!pane) return;
    if (BaseElementImage* image = pane->findElementImage(element)) selectElement(image);
}

// The deselect event is sent even when nothing was selected.
void BaseGroupLandscapeGameWidget::clearSelection() {
    m_effects.eraseByName(kSelectionEffect);
    if (BaseElementImage* selected = m_selectedElement.get()) {
        selected->setSelected(false);
        writeRotation(selected, 0.0f);
    }
    m_selectedElement = WidgetHandle<BaseElementImage>();
    sendElementEvent(event_element_selected, nullptr);
}

void BaseGroupLandscapeGameWidget::clearDropTarget() {
    if (BaseElementImage* target = m_dropTarget.get()) target->setScale(1.0f);
    m_dropTarget = WidgetHandle<BaseElementImage>();
}

// The drag copy is owned and deleted here, and the drag event with null is sent only when a copy
// existed. The hidden source is shown again.
void BaseGroupLandscapeGameWidget::endDrag() {
    if (m_dragImage) {
        delete m_dragImage;
        m_dragImage = nullptr;
        sendElementEvent(event_element_drag, nullptr);
    }
    if (BaseElementImage* source = m_dragSource.get()) source->setVisible(true);
    m_dragSource = WidgetHandle<BaseElementImage>();
}

BaseGroupLandscapeWidgetElements* BaseGroupLandscapeGameWidget::elementsPaneOfSide(int side) const {
    auto panes = m_sidePanes.find(side);
    return panes == m_sidePanes.end() ? nullptr : panes->second.second;
}

AlphabetWidget* BaseGroupLandscapeGameWidget::searchAlphabet(int side) const {
    PaneControllerWidget* controller = paneAt(side);
    if (!showsPage(controller, kSearchPage)) return nullptr;
    Widget* page = controller->getLayout(&controller->getSwitcher(), kSearchPage);
    return page ? dynamic_cast<AlphabetWidget*>(page->findChild("search", true)) : nullptr;
}

void BaseGroupLandscapeGameWidget::sendElementEvent(const char* name, BaseElementImage* image) {
    Event event(name, gameWidgetSender(this), EventParameter::fromObject(image));
    EventManager::instance()->sendEvent(&event);
}

// An element counts as a ghost while its record's ghostTime is positive; no record means not a
// ghost.
bool BaseGroupLandscapeGameWidget::isGhost(const BaseElementImage* image) {
    const Game::ElementInfo* record = image ? image->getElementInfo() : nullptr;
    return record && record->ghostTime > 0;
}

// Ghosts start no drag. Touching the selected element straightens it; touching another passes the
// selection, possibly null, to otherElementTouched.
void BaseGroupLandscapeGameWidget::elementTouchBegan(BaseElementImage* image, const ofPoint& point) {
    endDrag();
    if (!image || isGhost(image)) return;
    if (image == m_selectedElement.get()) {
        writeRotation(image, 0.0f);
    } else {
        otherElementTouched(m_selectedElement.get(), image);
    }
    // The shakes end before the start point is measured, so a shaking image is mapped at its rest
    // place.
    stopFailureShakes();
    m_dragImage = createDragImage(image->getElementInfo(), "drag");
    if (!m_dragImage) return;
    const ofRectangle bounds = image->getLocalBounds();
    m_dragStart = Widget::mapPointToWidget(ofPoint(), image, &m_dragLayer);
    // The lift scale in single precision: 1.3f - 1 is 0.29999995, and the
    // copy's place is computed with exactly that.
    const float grow = kLiftScale - 1.0f;
    // Moves the start up and left by half the growth, so the copy grows around the element's
    // centre. For example, 100 wide gives a shift of 14.9999975 and a copy 130 wide.
    m_dragStart.x -= bounds.width * grow * 0.5f;
    m_dragStart.y -= bounds.height * grow * 0.5f;
    m_dragImage->setFrame(
        ofRectangle(m_dragStart.x, m_dragStart.y, bounds.width * kLiftScale, bounds.height * kLiftScale));
    m_dragImage->setDelegate(this);
    m_dragLayer.addChild(m_dragImage, 0, true);
    m_dragLayer.setVisible(true);
    m_touchStart = point;
    m_dragSource = image;
    image->setVisible(false);
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled("element_click");
    YEvent interaction(e_user_interaction, gameWidgetSender(this), "{}");
    EventManager::instance()->sendEvent(&interaction);
    sendElementEvent(event_element_down, m_dragImage);
}

// The copy follows the finger's offset from the touch start; the drag event goes out only once the
// move exceeds float epsilon.
void BaseGroupLandscapeGameWidget::elementTouchMoved(BaseElementImage*, const ofPoint& point) {
    if (!m_dragImage) return;
    const ofPoint delta(point.x - m_touchStart.x, point.y - m_touchStart.y, 0.0f);
    m_dragImage->setPosition(m_dragStart.x + delta.x, m_dragStart.y + delta.y);
    if (std::sqrt(delta.x * delta.x + delta.y * delta.y) > std::numeric_limits<float>::epsilon())
        sendElementEvent(event_element_drag, m_dragImage);

    BaseElementImage* candidate = nullptr;
    float ratio = 0.0f;
    // Visible elements panes are tried first, left before right, and search lists only when no
    // pane gives a candidate.
    for (int side : {0, 1}) {
        BaseGroupLandscapeWidgetElements* pane = elementsPaneOfSide(side);
        if (candidate || !pane || !pane->isVisible()) continue;
        std::tie(candidate, ratio) = pane->elementUnder(m_dragImage);
    }
    for (int side : {0, 1}) {
        if (candidate) break;
        if (AlphabetWidget* alphabet = searchAlphabet(side))
            candidate = alphabet->findOverlappedImage(m_dragImage, &ratio);
    }
    if (!candidate) ratio = 0.0f;
    // The old target shrinks back when the candidate changes or its overlap falls to kTargetRatio
    // or below.
    if (candidate != m_dropTarget.get() || !(ratio > kTargetRatio)) clearDropTarget();
    // A candidate becomes the target only above kTargetRatio and when canCombine accepts it with
    // the copy; it is scaled up by kLiftScale.
    if (candidate && ratio > kTargetRatio && canCombine(candidate, m_dragImage)) {
        m_dropTarget = candidate;
        candidate->setScale(kLiftScale);
    }
}

// The up event goes first with the drag copy. A touched ghost never started a drag, so releasing
// it offers the purchase.
void BaseGroupLandscapeGameWidget::elementTouchEnded(BaseElementImage* image, const ofPoint& point) {
    sendElementEvent(event_element_up, m_dragImage);
    const ofPoint delta(point.x - m_touchStart.x, point.y - m_touchStart.y, 0.0f);
    BaseElementImage* target = m_dropTarget.get();
    BaseElementImage* source = m_dragSource.get();
    if (image && isGhost(image)) {
        askBuyGhostElement(image->getElementInfo());
    } else if (target) {
        if (isGhost(target)) {
            askBuyGhostElement(target->getElementInfo());
        } else if (source) {
            // The hovered target goes first and the dragged source second.
            performReaction(target, source);
            clearSelection();
        }
    } else if (m_dragImage && source) {
        const float width = m_dragImage->getLocalBounds().width;
        // With no target, a release counts as a tap when the move is shorter than the copy's
        // width. For example, width 130 and a move of (50, 60) gives 6100 < 16900, a tap.
        if (width * width > delta.x * delta.x + delta.y * delta.y) tapped(source);
    }
    clearDropTarget();
    endDrag();
    m_dragLayer.setVisible(false);
}

// With a selection, a tap on another element reacts with it, and a tap on the selected one just
// deselects.
void BaseGroupLandscapeGameWidget::tapped(BaseElementImage* source) {
    if (BaseElementImage* selected = m_selectedElement.get()) {
        if (selected != source) performReaction(selected, source);
        clearSelection();
        return;
    }
    // Shown while the search hit test runs, so a result hidden by its lift
    // still counts as under the finger.
    const bool wasVisible = source->isVisible();
    source->setVisible(true);
    int hitSide = -1;
    for (int side : {0, 1}) {
        AlphabetWidget* alphabet = searchAlphabet(side);
        // Tests whether the drag copy lies over a search list result; a hit means the element was
        // tapped in that side's search.
        if (alphabet && alphabet->findOverlappedImage(m_dragImage)) {
            hitSide = side;
            break;
        }
    }
    source->setVisible(wasVisible);
    if (hitSide < 0) {
        selectElement(source);
        return;
    }
    const Game::ElementInfo* record = source->getElementInfo();
    const std::string group = record ? record->group : std::string();
    const std::string name = source->getElementName();
    // The group is shown at once, and selecting by name goes through the queue, so it runs once
    // the pane settles.
    showGroupAt(hitSide, group);
    queueSelectElement(name, hitSide);
}

// The left name is looked up only in the left pane and the right name only in the right; if either
// is not found, nothing happens.
void BaseGroupLandscapeGameWidget::combineByNames(const std::string& left, const std::string& right) {
    auto leftPanes = m_sidePanes.find(0);
    auto rightPanes = m_sidePanes.find(1);
    BaseElementImage* first = leftPanes != m_sidePanes.end() && leftPanes->second.second
                                  ? leftPanes->second.second->findElementImage(left)
                                  : nullptr;
    BaseElementImage* second = rightPanes != m_sidePanes.end() && rightPanes->second.second
                                   ? rightPanes->second.second->findElementImage(right)
                                   : nullptr;
    if (first && second) performReaction(first, second);
}


// --- GroupLandscapeGameWidget ---

bool GroupLandscapeGameWidget::isShowingGrids() {
    for (const auto& entry : m_paneControllers) {
        PaneControllerWidget* controller = entry.second;
        if (!controller) continue;
        const std::string& page = controller->getCurrentPageName();
        if (!page.empty() && page != kGamePage) return false;
        auto panes = m_sidePanes.find(entry.first);
        if (panes != m_sidePanes.end() && panes->second.second && panes->second.second->isVisible()) return false;
    }
    return true;
}

void GroupLandscapeGameWidget::openGroupsOnBothSides(const std::string& left, const std::string& right,
                                                     bool instant) {
    openGroupOnSide(GroupOnSide{0, left, instant});
    openGroupOnSide(GroupOnSide{1, right, instant});
}

// Takes at most one step per call and returns true only when the pane already shows the group. An
// empty group counts as shown when no pane is visible.
bool GroupLandscapeGameWidget::goToGroup(int side, const std::string& group, bool instant) {
    PaneControllerWidget* controller = paneAt(side);
    auto panes = m_sidePanes.find(side);
    if (!controller || panes == m_sidePanes.end()) return false;
    if (!showsPage(controller, kGamePage)) {
        switchPage(side, kGamePage, kPageTransition);
        return false;
    }
    BaseGroupLandscapeWidgetElements* pane = panes->second.second;
    const std::string current = pane && pane->isVisible() ? pane->groupName() : std::string();
    if (current == group) return true;
    if (!current.empty()) {
        closeGroup(pane, group, instant);
    } else {
        openGroup(panes->second.first, group, instant);
    }
    return false;
}

void GroupLandscapeGameWidget::presentReaction(const std::string& leftElement, const std::string& leftGroup,
                                               const std::string& rightElement, const std::string& rightGroup) {
    clearSelection();
    presentGroup(0, leftGroup, leftElement);
    presentGroup(1, rightGroup, rightElement);
    // The combine request is queued, so it runs only after both present animations end and update
    // finds nothing busy.
    queueRequest(false, false, std::string(), std::string(), 1, leftElement, rightElement);
}

// The copy is created here and owned by the widget, which deletes it in endDrag or the destructor.
ElementImage* GroupLandscapeGameWidget::createDragImage(Game::ElementInfo* element, const std::string& name) {
    return new ElementImage(element, name);
}
