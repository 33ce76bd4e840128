// What the player does on the portrait play screen: touches and drags,
// combining, opening and closing groups, commands, the back key and hints.

#include <algorithm>
#include <cmath>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "core/YEvent.h"
#include "game/AdHintListener.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/MediaServices.h"
#include "widgets/HintDialog.h"
#include "utils/ofLog.h"
#include "media/ScreenScaler.h"
#include "media/SoundLoader.h"
#include "screens/CombineSteps.h"
#include "screens/LayoutGroups.h"
#include "shop/BoxServices.h"
#include "ui/ChangeWidgetController.h"
#include "menus/MenuServices.h"
#include "ui/YButton.h"
#include "ui/YMessageBox.h"
#include "utils/Geometry.h"
#include "utils/Random15.h"

namespace {

// The message key under which takeSelectElementMessage reads the element to select.
const char kSelectElement[] = "SELECT_ELEMENT";
// The message key under which applyHint level 1 posts the hinted element.
const char kPlayHintElement[] = "HINT_ELEMENT";
const char kLayoutGroupsPlayOpenGroupEvent[] = "e_open_group";
const char kLayoutGroupsPlayNextEpisodeAfterEvent[] = "e_next_episode_after";
// The tag of the ghost purchase box; the failed pair's message box has 0.
constexpr int32_t kGhostPurchaseTag = 1;
// The scale given to the dragged copy and to the element under it while it is hovered.
constexpr float kDragScale = 1.2f;

// Null when there is no flow or no current game.
Game* playedGame() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getCurrentGame() : nullptr;
}

void playSound(const char* name) {
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled(name);
}

void sendUserInteraction(void* sender) {
    // Sent with an empty JSON object when a drag begins, when a group opens or closes, and when an
    // element is tapped.
    YEvent interaction(e_user_interaction, sender, "{}");
    EventManager::instance()->sendEvent(&interaction);
}

// Frames hold a point strictly inside: a touch on an edge hits nothing.
bool frameHolds(const ofRectangle& frame, const ofPoint& point) {
    // For example, with a frame at x 10 and width 20, points at x 10 and x 30 miss and x 10.5
    // hits; the same rule holds for y.
    return frame.x < point.x && point.x < frame.x + frame.width && frame.y < point.y &&
           point.y < frame.y + frame.height;
}

}  // namespace

// --- Combining ---

void LayoutGroups::performReaction(GroupPanel* first, int32_t firstIndex, GroupPanel* second, int32_t secondIndex) {
    // Any earlier shake stops at the start of every attempt, including an attempt that fails
    // below.
    m_shakes.clear();
    if (!first || !second) return;
    // A missing name or image means the pair is not shown.
    const std::string firstName = first->elementNameAt(static_cast<uint32_t>(firstIndex));
    const std::string secondName = second->elementNameAt(static_cast<uint32_t>(secondIndex));
    ElementImage* firstImage = first->elementImageAt(static_cast<uint32_t>(firstIndex));
    ElementImage* secondImage = second->elementImageAt(static_cast<uint32_t>(secondIndex));
    Game* game = playedGame();
    if (!game || firstName.empty() || secondName.empty() || !firstImage || !secondImage) {
        logMessage(OF_WARNING, "Groups: a pair to combine is not shown (%d, %d); nothing combined", firstIndex,
                   secondIndex);
        return;
    }

    // The changes, the permission and the result are all taken from the same pair before anything
    // happens.
    ReactionSource sources{firstName, secondName};
    const std::vector<ReactionParamChange> changes = combine::parameterChanges(*game, sources);
    const bool allowed = combine::mayReact(*game, sources);
    const ReactionResult result = combine::lookupResult(*game, sources, allowed);

    // An empty result means a failed pair. Both elements shake, each with its own phase, the clock
    // restarts and failureFeedback reports the failure; nothing is performed.
    if (result.empty()) {
        m_shakes[{first, firstImage}] = Shake{0.0f, combine::shakePhase()};
        m_shakes[{second, secondImage}] = Shake{0.0f, combine::shakePhase()};
        m_shakeClock = 0.0;
        combine::failureFeedback(this, *game, firstName, secondName, this);
        return;
    }

    // Light is checked first, then sources and slots. If either check fails, the reaction stops
    // here.
    if (!combine::checkLight(*game)) return;
    if (!combine::checkSourcesAndSlots(*game, sources, result)) return;

    GameFlow* flow = currentGameFlow();
    const std::string gameName = flow ? flow->getCurrentGameName() : std::string();
    // Each side is passed with its name and the frame of its image, both taken before the reaction
    // changes the board.
    combine::performAndPost(*game, gameName, {firstName, firstImage->getFrame()},
                            {secondName, secondImage->getFrame()}, sources, result, changes);
    combine::announceReaction(this, firstName, secondName, result);
}

void LayoutGroups::updateShake(double elapsedMs) {
    if (m_shakes.empty()) return;
    // Offsets are computed from the clock before this frame's time is added, so the first frame
    // after a failure uses clock 0.
    for (auto& entry : m_shakes) entry.second.offset = combine::shakeOffset(m_shakeClock, entry.second.phase);
    m_shakeClock += elapsedMs;
    // Once the clock passes combine::kShakeMs, every shake ends and drawPanel draws the elements
    // plainly again.
    if (m_shakeClock > combine::kShakeMs) m_shakes.clear();
}

float LayoutGroups::shakeOffsetOf(const ElementImage* image) const {
    // Matches on the image alone and ignores the panel part of the key. Returns 0 when the image
    // is not shaking.
    for (const auto& entry : m_shakes)
        if (entry.first.second == image) return entry.second.offset;
    return 0.0f;
}

// --- Drawing of a panel ---

void LayoutGroups::drawPanel(GroupPanel& panel) {
    // A closed panel draws nothing, not even its group image.
    if (!panel.isOpen()) return;
    panel.groupImage().draw();
    // The dragged copy matters only while a drag is active.
    const ElementImage* copy = m_dragPanel ? m_draggedCopy.get() : nullptr;
    for (size_t i = 0; i < panel.elements().size(); ++i) {
        ElementImage* image = panel.elements()[i].image.get();
        if (!image) continue;
        const auto index = static_cast<int32_t>(i);
        const bool dragged = copy && m_dragPanel == &panel && m_dragIndex == index;
        const bool hovered = m_hoverPanel == &panel && m_hoverIndex == index;
        const float shake = m_shakes.empty() ? 0.0f : shakeOffsetOf(image);
        // In the common case, an element that is neither dragged, hovered nor shaking is drawn as
        // it is.
        if (!dragged && !hovered && shake == 0.0f) {
            image->draw();
            continue;
        }
        // Each look is changed for this draw only.
        const float alpha = image->getAlpha();
        const ofRectangle frame = image->getFrame();
        const float scale = image->getTransform().getScale().x;
        if (dragged) {
            const ofPoint d = rectCenter(frame) - rectCenter(copy->getFrame());
            const float area = frame.width * frame.height;
            // The original fades while the copy lies over it. Its alpha is the squared distance
            // between the centres, capped at the frame's area, divided by that area. For a 40 by
            // 40 frame (area 1600), a copy 20 px off gives 400/1600 = 0.25, and 40 px or more
            // gives 1.
            if (area > 0.0f) image->setAlpha(std::min(d.x * d.x + d.y * d.y, area) / area);
        }
        if (hovered) image->setScale(kDragScale);
        // The shake moves the frame along x only.
        if (shake != 0.0f) image->setFrame(ofRectangle(frame.x + shake, frame.y, frame.width, frame.height));
        image->draw();
        // Restored in the reverse order of the changes, so the element keeps its own frame, scale
        // and alpha after the draw.
        if (shake != 0.0f) image->setFrame(frame);
        if (hovered) image->setScale(scale);
        if (dragged) image->setAlpha(alpha);
    }
}

// --- Touches ---

LayoutGroups::Hit LayoutGroups::hitTestElement(const ofPoint& point) {
    // The first panel wins when both could hold the point. Closed panels are skipped, and an index
    // below 0 means no element.
    int32_t index = m_firstPanel.isOpen() ? m_firstPanel.elementIndexAt(point) : -1;
    if (index >= 0) return {&m_firstPanel, index};
    index = m_secondPanel.isOpen() ? m_secondPanel.elementIndexAt(point) : -1;
    if (index >= 0) return {&m_secondPanel, index};
    // An empty Hit has a null panel, which callers read as no element.
    return {};
}

std::string LayoutGroups::groupAtPoint(const ofPoint& point, bool* leftHalf) const {
    // The left half is measured from m_area's left edge. For example, with x 100 and width 800, a
    // touch at x 450 gives 350 < 400, so it counts as left.
    if (leftHalf) *leftHalf = point.x - m_area.x < m_area.width * 0.5f;
    for (const auto& entry : m_groupImages)
        if (entry.second && frameHolds(entry.second->getFrame(), point)) return entry.first;
    return std::string();
}

bool LayoutGroups::panelContains(const GroupPanel& panel, const ofPoint& point) {
    return panel.isOpen() && frameHolds(panel.groupImage().getFrame(), point);
}

bool LayoutGroups::isSettled(const std::string& element) {
    Game* game = playedGame();
    // An element counts as settled only when the current game has it opened; without a game it
    // never does.
    return game && game->isElementOpened(element);
}

bool LayoutGroups::beginDrag(const ofPoint& point) {
    const Hit hit = hitTestElement(point);
    ElementImage* image = hit.panel ? hit.panel->elementImageAt(static_cast<uint32_t>(hit.index)) : nullptr;
    // With no element under the point, no drag starts.
    if (!image) return false;
    std::unique_ptr<ElementImage> copy = cloneElementImage(*image);
    // The copy is made upright and enlarged; the element itself stays in its panel.
    copy->getTransform().setRotation(0.0f);
    copy->setScale(kDragScale);
    setDrag(hit.panel, hit.index, std::move(copy));
    // The offset keeps the finger on the same spot of the copy while it moves.
    m_grabOffset = point - image->getPosition();
    // Hover is cleared, because the drag has just started over its own origin.
    m_hoverPanel = nullptr;
    m_hoverIndex = -1;
    sendUserInteraction(this);
    return true;
}

bool LayoutGroups::touchDown(const ofPoint& point) {
    // While a transition is pending, every touch is swallowed; touchMoved, touchUp and onBack do
    // the same.
    if (m_transitionEnd > 0.0) return true;
    if (Layout::touchDown(point)) return true;
    // A touch on the open hints popup stays with the popup.
    if (isHintsPopupShown() && frameHolds(m_hintsPopup->getFrame(), point)) return true;
    // A second touch during a drag is ignored.
    if (m_dragPanel) return true;

    for (auto& entry : m_groupImages)
        if (entry.second) entry.second->touchDown(point);
    // The group under the finger is tracked while the finger is pressed; touchUp and
    // touchCancelled clear it.
    m_pressedGroup = groupAtPoint(point);

    const Hit hit = hitTestElement(point);
    if (!hit.panel) return true;
    const std::string name = hit.panel->elementNameAt(static_cast<uint32_t>(hit.index));
    // An unopened element is never dragged; the player is offered to buy it instead.
    if (!isSettled(name)) {
        askBuyGhostElement(name);
        return true;
    }
    if (isOverGroupImage(point)) return true;
    // The down event is sent only once the copy exists.
    if (beginDrag(point) && m_draggedCopy)
        sendEventByName(event_element_down, this, EventParameter::fromObject<Widget>(m_draggedCopy.get()));
    return true;
}

void LayoutGroups::touchMoved(const ofPoint& point) {
    if (m_transitionEnd > 0.0) return;
    Layout::touchMoved(point);
    // A move inside the popup is left to the popup. A move outside closes it, and handling
    // continues.
    if (isHintsPopupShown()) {
        if (frameHolds(m_hintsPopup->getFrame(), point)) return;
        closeHintsPopup();
    }
    if (m_dragPanel && m_draggedCopy) {
        m_draggedCopy->setPositionPoint(point - m_grabOffset);
        // The hover target is the element under the copy's centre, not the one under the finger.
        const Hit hover = hitTestElement(rectCenter(m_draggedCopy->getFrame()));
        m_hoverPanel = hover.panel;
        m_hoverIndex = hover.index;
        sendEventByName(event_element_drag, this, EventParameter::fromObject<Widget>(m_draggedCopy.get()));
        return;
    }
    for (auto& entry : m_groupImages)
        if (entry.second) entry.second->touchMoved(point);
    m_pressedGroup = groupAtPoint(point);
}

void LayoutGroups::touchUp(const ofPoint& point) {
    // Cleared before the transition check, so no press outlasts a release.
    m_pressedGroup.clear();
    if (m_transitionEnd > 0.0) return;

    // Read before Layout::touchUp runs, so the steps below depend on whether the popup was shown
    // when the finger lifted.
    const bool popupShown = isHintsPopupShown();
    Layout::touchUp(point);
    if (popupShown) {
        const bool inside = frameHolds(m_hintsPopup->getFrame(), point);
        closeHintsPopup();
        // A release inside the popup ends here. A release outside it closes the popup and is then
        // handled below.
        if (inside) return;
    }
    if (isTouchUpTakenByChild()) return;

    if (m_dragPanel) {
        sendEventByName(event_group_layout_changed, this);
        const Hit target =
            m_draggedCopy ? hitTestElement(rectCenter(m_draggedCopy->getFrame())) : Hit{m_dragPanel, m_dragIndex};
        GroupPanel* dragPanel = m_dragPanel;
        const int32_t dragIndex = m_dragIndex;
        // The drag is over before anything it starts can look at it.
        m_dragPanel = nullptr;
        m_hoverPanel = nullptr;
        m_hoverIndex = -1;
        if (target.panel) {
            const std::string name = target.panel->elementNameAt(static_cast<uint32_t>(target.index));
            // A drop back on its origin counts as a tap.
            if (target.panel == dragPanel && target.index == dragIndex) {
                const bool selectedHere = m_selection.panel() == target.panel && m_selection.index() == target.index;
                // If nothing is selected, or this element is the selected one, the tap toggles
                // selection of a settled element or offers an unsettled one for purchase. If
                // another element is selected, the two combine and the selection ends.
                if (!m_selection.panel() || selectedHere) {
                    if (isSettled(name))
                        onElementClicked(target.panel, target.index);
                    else
                        askBuyGhostElement(name);
                } else {
                    performReaction(target.panel, target.index, m_selection.panel(), m_selection.index());
                    m_selection.clear();
                }
            } else {
                // A drop on another element combines it with the dragged one if the target is
                // settled, or offers the target for purchase if it is not; the selection ends in
                // both cases. A drop on no element does nothing.
                if (isSettled(name))
                    performReaction(target.panel, target.index, dragPanel, dragIndex);
                else
                    askBuyGhostElement(name);
                m_selection.clear();
            }
        }
        if (m_draggedCopy)
            sendEventByName(event_element_up, this, EventParameter::fromObject<Widget>(m_draggedCopy.get()));
        return;
    }

    for (auto& entry : m_groupImages)
        if (entry.second) entry.second->touchUp(point);
    bool leftHalf = false;
    // Without a drag, a release over a group image opens that group on the half where the finger
    // lifted. A release on an open panel's group image goes to that panel's tap handler instead.
    const std::string group = groupAtPoint(point, &leftHalf);
    if (!group.empty())
        openGroup(group, leftHalf);
    else if (panelContains(m_firstPanel, point))
        onFirstPanelTapped();
    else if (panelContains(m_secondPanel, point))
        onSecondPanelTapped();
}

void LayoutGroups::touchCancelled(const ofPoint& point) {
    m_pressedGroup.clear();
    Layout::touchCancelled(point);
    // Only an active drag is dropped, with no reaction and no change to the selection.
    if (m_transitionEnd > 0.0 || !m_dragPanel) return;
    m_dragPanel = nullptr;
    m_hoverPanel = nullptr;
    m_hoverIndex = -1;
}

void LayoutGroups::onElementClicked(GroupPanel* panel, int32_t index) {
    sendUserInteraction(this);
    // Tapping the selected element again, or passing a null panel, clears the selection; any other
    // tap selects the element.
    if (!panel || (panel == m_selection.panel() && index == m_selection.index()))
        m_selection.clear();
    else
        m_selection.select(panel, index);
    playSound("element_click");
}

void LayoutGroups::askBuyGhostElement(const std::string& element) {
    Game* game = playedGame();
    Config* config = appConfig();
    BoxServices* boxes = boxServices();
    // Offered only for an element the game knows; a missing game or service also ends here without
    // a box.
    if (!game || !config || !boxes || !game->findElement(element)) return;
    // The price comes from two config values, combined by combine::ghostPrice.
    const uint32_t price =
        combine::ghostPrice(config->getUInt("price_ghost_elem"), config->getUInt("ghost_element_unlocks_count"));
    // The pending purchase replaces any earlier one and waits for the box's answer in
    // dialogDidClose.
    m_ghostPurchase = std::make_unique<GhostPurchase>(GhostPurchase{element, price});
    YMessageBox* box = boxes->showMessageBox(this, kGhostPurchaseTag, combine::ghostOfferText(element),
                                             "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    // The price is shown on the box as text.
    if (box) box->setPrice(std::to_string(price));
}

void LayoutGroups::dialogDidClose(Dialog* dialog, int32_t tag) {
    // Only the ghost purchase box is handled; the failed pair's box, with tag 0, is ignored.
    if (tag != kGhostPurchaseTag) return;
    // Taken out first, so the pending purchase is dropped on every answer, bought or not.
    std::unique_ptr<GhostPurchase> purchase = std::move(m_ghostPurchase);
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    GameFlow* flow = currentGameFlow();
    // Only YMessageBox::kLeft buys; any other answer, or a missing flow or purchase, ends with
    // nothing spent.
    if (!box || !purchase || box->result != YMessageBox::kLeft || !flow) return;
    flow->askBuyWithMana(purchase->element, purchase->price);
}

// --- Groups ---

void LayoutGroups::openGroup(const std::string& group, bool leftHalf) {
    sendUserInteraction(this);
    // The group loses its new mark as soon as it is opened.
    if (Game* game = playedGame()) game->eraseNewMark(group);
    // From the grid, the half decides the side. With one panel open, the group fills the other
    // side. With both open, nothing opens, although the sound still plays.
    switch (m_mode) {
    case kModeGrid:
        if (leftHalf)
            openFirstPanel(group);
        else
            openSecondPanel(group);
        break;
    case kModeFirst:
        addSecondPanel(group);
        break;
    case kModeSecond:
        addFirstPanel(group);
        break;
    default:
        break;
    }
    playSound("group_open");
}

void LayoutGroups::onFirstPanelTapped() {
    sendUserInteraction(this);
    // The close sound plays even when the mode closes nothing.
    if (m_mode == kModeFirst)
        closeFirstPanel();
    else if (m_mode == kModeBoth)
        closeFirstOfTwo();
    playSound("group_close");
}

void LayoutGroups::onSecondPanelTapped() {
    sendUserInteraction(this);
    if (m_mode == kModeSecond)
        closeSecondPanel();
    else if (m_mode == kModeBoth)
        closeSecondOfTwo();
    playSound("group_close");
}

// --- Commands, back and events ---

bool LayoutGroups::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    // "2groups" closes whatever is open and counts as handled; on the grid it is reported as not
    // handled.
    if (name == "2groups") {
        switch (m_mode) {
        case kModeFirst: closeFirstPanel(); return true;
        case kModeSecond: closeSecondPanel(); return true;
        case kModeBoth: closeBothPanels(); return true;
        default: return false;
        }
    }
    if (name == "show_hints") {
        toggleHints();
        return true;
    }
    if (name == "back") {
        // The outro starts, but the command is reported as not handled.
        showGroupsOutro();
        return false;
    }
    if (name == "location") {
        GameFlow* flow = currentGameFlow();
        MenuServices* menus = menuServices();
        // The command counts as handled even when the flow or the menus are missing.
        if (!flow || !menus) return true;
        const std::string current = flow->getCurrentGameName();
        // The next episode is announced to the menus only when getShowLocationGame is set and a
        // next episode exists.
        if (flow->getShowLocationGame()) {
            const std::string next = flow->gameList().getNext(current);
            if (!next.empty()) menus->onFirstShowPlanet(next);
        }
        return true;
    }
    (void)params;
    return false;
}

void LayoutGroups::onBack() {
    // Back is ignored while a transition is pending.
    if (m_transitionEnd > 0.0) return;
    auto* pause = dynamic_cast<YButton*>(findChild("pause", true));
    // On the grid with a pause button, back closes the hints popup and presses pause; in any other
    // case it goes to the base layout.
    if (m_mode == kModeGrid && pause) {
        if (isHintsPopupShown()) closeHintsPopup();
        pause->press();
        return;
    }
    Layout::onBack();
}

bool LayoutGroups::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == kLayoutGroupsPlayOpenGroupEvent) {
        // Expects the texts {group, side}. A side other than "left" or "right" opens nothing, and
        // fewer than two texts are logged and ignored.
        const std::vector<std::string>* texts = event->parameter.asTexts();
        if (!texts || texts->size() < 2) {
            logMessage(OF_WARNING, "Groups: \"e_open_group\" needs a group and a side; ignored");
            return true;
        }
        if ((*texts)[1] == "left") openFirstPanel((*texts)[0]);
        if ((*texts)[1] == "right") openSecondPanel((*texts)[0]);
        return true;
    }
    if (event->name == kLayoutGroupsPlayNextEpisodeAfterEvent) {
        // Neither openGroup nor openPendingGroups has a case for intro mode; the event is left
        // unconsumed.
        m_mode = kModeIntro;
        return false;
    }
    // For this event the popup is only closed; every event except "e_open_group" is reported as
    // unconsumed.
    if (event->name == event_kill_hint_dialog && isHintsPopupShown()) closeHintsPopup();
    return false;
}

// --- Hints ---

bool LayoutGroups::isHintsPopupShown() const { return m_hintsPopup && m_hintsPopup->getParent(); }

void LayoutGroups::closeHintsPopup() {
    if (!isHintsPopupShown()) return;
    // The popup is detached first, then told it disappears and leaves; toggleHints enters, places
    // and adds it in the opposite order.
    m_hintsPopup->detachFromParent();
    m_hintsPopup->willDisappear();
    m_hintsPopup->leave();
}

void LayoutGroups::toggleHints() {
    // Created on first use and kept for reuse, with the screen as its delegate.
    if (!m_hintsPopup) {
        m_hintsPopup = std::make_unique<HintDialog>();
        m_hintsPopup->delegate = this;
    }
    // Set on every toggle, so the ad hint listener reports to this screen.
    AdHintListener::instance()->delegate = this;
    if (isHintsPopupShown()) {
        closeHintsPopup();
        return;
    }
    m_hintsPopup->enter();
    // Placed and sized before it is added, so it is never shown in an earlier position.
    placeHintsPopup();
    m_hintsPopup->fitToChildren(false);
    addChild(m_hintsPopup.get(), 105, true);
}

void LayoutGroups::placeHintsPopup() {
    Widget* anchor = m_hintsPopup->findChild("anchor", false);
    Widget* hints = findChild("hints", true);
    if (!anchor || !hints) return;
    Widget* tail = m_hintsPopup->findChild("bkg_tail", true);
    Widget* background = m_hintsPopup->findChild("bkg", true);
    const ofRectangle anchorFrame = anchor->getFrame();
    // The top centre of "hints" in this screen's coordinates, shifted back by the anchor's offset
    // inside the popup.
    ofPoint p = Widget::mapPointToWidget(ofPoint(hints->getFrame().width * 0.5f, 0.0f), hints, this);
    p.x -= anchorFrame.x;
    p.y -= anchorFrame.y;
    const float backgroundWidth = background ? background->getFrame().width : 0.0f;
    const auto designWidth = static_cast<float>(ScreenScaler::instance().designWidth);
    // Near the left edge the popup is held at x -10, and the tail moves to the unclamped position,
    // so it still points at "hints". For example, p.x -30 puts the tail at the anchor's x minus
    // 30. The right edge works the same way.
    if (p.x < -10.0f) {
        if (tail) tail->setPosition(anchorFrame.x + p.x, tail->getFrame().y);
        p.x = -10.0f;
    } else if (p.x + backgroundWidth + 10.0f > designWidth) {
        if (tail) tail->setPosition(anchorFrame.x + p.x, tail->getFrame().y);
        p.x = designWidth - backgroundWidth + 10.0f;
    }
    m_hintsPopup->setPosition(p.x, p.y);
}

void LayoutGroups::hintDialogClosed(int level) {
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    // With no hints of that level left, the shop opens and nothing is applied.
    if (getHintCount(level) == 0) {
        boxes->getChangeWidgetController().requestChange("Shop");
        return;
    }
    // A hint is spent only when applyHint reports that it gave one.
    if (!applyHint(level)) return;
    if (GameFlow* flow = currentGameFlow()) flow->useHint(level);
}

void LayoutGroups::showHintDeadEnd() {
    Game* game = playedGame();
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(nullptr, 0, combine::noHintTextKey(game), "DISMISS", std::string());
}

bool LayoutGroups::applyHint(int level) {
    GameFlow* flow = currentGameFlow();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return false;
    LogicReactionInfo hint;
    // Every level uses the same lookup, the current game's hint.
    flow->findHintInCurrentGame(hint);
    if (hint.source.empty() || hint.result.empty()) {
        showHintDeadEnd();
        return false;
    }
    // Kept in m_lastHint once found, before its level is acted on.
    m_lastHint = hint;

    if (level == 1) {
        const Game::ElementRefMap& opened = game->openedElements();
        const std::vector<std::string>& results = hint.result.names();
        auto unopened = std::find_if(results.begin(), results.end(),
                                     [&opened](const std::string& name) { return opened.count(name) == 0; });
        // The first unopened result is hinted; if all results are opened, a random one is.
        const std::string& picked =
            unopened != results.end() ? *unopened : results[static_cast<size_t>(rand15()) % results.size()];
        if (AppServices* services = appServices()) services->getMessageQueue().addMessage(kPlayHintElement, picked);
        if (BoxServices* boxes = boxServices()) boxes->getChangeWidgetController().requestChange("Hint1");
        sendEventByName("use_hint_1", this);
        return true;
    }
    if (level != 2 && level != 3) return true;

    // Both sources must be on the board to be shown or combined.
    const std::vector<std::string>& sources = hint.source.names();
    const Game::ElementRefMap& visible = game->visibleElements();
    std::string groups[2];
    for (size_t i = 0; i < 2; ++i) {
        // Fewer than two sources fail in the same way as a missing one.
        auto found = i < sources.size() ? visible.find(sources[i]) : visible.end();
        if (found == visible.end() || !found->second) {
            logMessage(OF_WARNING, "Groups: the hint's source %s is not on the board; no hint given",
                       i < sources.size() ? sources[i].c_str() : "(none)");
            showHintDeadEnd();
            return false;
        }
        groups[i] = found->second->group;
    }
    // Both groups become pending, and openPendingGroups takes the first step toward showing them.
    m_pendingFirstGroup = groups[0];
    m_pendingSecondGroup = groups[1];
    if (level == 3) {
        // Level 3 also records the two elements to combine.
        m_pendingFirstElement = sources[0];
        m_pendingSecondElement = sources[1];
    }
    openPendingGroups();
    // Level 3 sets m_transitionEnd, so touches and back are ignored while it stays positive.
    if (level == 3) m_transitionEnd = 1.0;
    sendEventByName(level == 2 ? "use_hint_2" : "use_hint_3", this);
    return true;
}

// --- Navigation ---

void LayoutGroups::openPendingGroups() {
    // Takes one step toward showing g1 and g2 side by side; the step depends on the mode.
    const std::string& g1 = m_pendingFirstGroup;
    const std::string& g2 = m_pendingSecondGroup;
    const std::string a = m_firstPanel.groupImage().getGroupName();
    const std::string b = m_secondPanel.groupImage().getGroupName();
    switch (m_mode) {
    case kModeGrid:
        // From the grid, g1 opens on the first side.
        openFirstPanel(g1);
        break;
    case kModeFirst:
        // With the first panel open: if it shows a pending group, the other group opens beside it;
        // otherwise the panel closes. If only g1 is pending and it is already shown, the request
        // ends.
        if (a == g1) {
            if (!g2.empty())
                addSecondPanel(g2);
            else
                m_pendingFirstGroup.clear();
        } else if (a == g2) {
            addSecondPanel(g1);
        } else {
            closeFirstPanel();
        }
        break;
    case kModeSecond:
        // With the second panel open, the same rule applies with the sides swapped.
        if (b == g1)
            addFirstPanel(g2);
        else if (b == g2)
            addFirstPanel(g1);
        else
            closeSecondPanel();
        break;
    case kModeBoth: {
        // other is the group that belongs beside the first panel's group. A foreign first panel
        // closes first, then a wrong second panel. For example, with a = g1 and b = x, other is
        // g2, which differs from x, so the second panel closes. When both panels match, the
        // pending pair is cleared.
        const std::string other = a == g1 ? g2 : a == g2 ? g1 : std::string();
        if (a != g1 && a != g2) {
            closeFirstOfTwo();
        } else if (b != other) {
            closeSecondOfTwo();
        } else {
            m_pendingFirstGroup.clear();
            m_pendingSecondGroup.clear();
        }
        break;
    }
    default:
        break;
    }
}

void LayoutGroups::takeSelectElementMessage() {
    AppServices* services = appServices();
    Game* game = playedGame();
    // Popped, so each request is handled once.
    const std::string element = services ? services->getMessageQueue().popMessage(kSelectElement) : std::string();
    if (element.empty() || !game) return;
    const bool settled = game->isElementOpened(element);
    // For an unsettled element a purchase is offered, but its group is still queued to open.
    if (!settled) askBuyGhostElement(element);
    const Game::ElementRefMap& visible = game->visibleElements();
    auto found = visible.find(element);
    // If the element is not visible, nothing more happens.
    if (found == visible.end() || !found->second) return;
    const std::string& g = found->second->group;
    const std::string a = m_firstPanel.groupImage().getGroupName();
    const std::string b = m_secondPanel.groupImage().getGroupName();
    switch (m_mode) {
    case kModeFirst:
        // A group that is already shown leaves nothing pending; the same holds in the next two
        // cases.
        if (a != g) {
            m_pendingFirstGroup = a;
            m_pendingSecondGroup = g;
        }
        break;
    case kModeSecond:
        if (b != g) {
            m_pendingFirstGroup = g;
            m_pendingSecondGroup = b;
        }
        break;
    case kModeBoth:
        if (g != a && g != b) {
            // With both panels open and a foreign group, the side opened last is kept and the
            // group replaces the other side. For example, if the first side was opened last, the
            // pending pair becomes (a, g).
            m_pendingFirstGroup = m_lastOpenedSide == kFirstSide ? a : g;
            m_pendingSecondGroup = m_lastOpenedSide == kFirstSide ? g : b;
        }
        break;
    default:
        // On the grid, or in any other mode, only g is pending, on the first side.
        m_pendingFirstGroup = g;
        m_pendingSecondGroup.clear();
        break;
    }
    // Only a settled element is remembered in m_pendingTap.
    if (settled) m_pendingTap = element;
}
