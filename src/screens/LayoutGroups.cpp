/*
 * Runs the portrait game screen's group area: the grid of group images and up to two opened group
 * panels with their element images, all kept outside the widget tree and drawn through the
 * GroupsDrawer. Each change of arrangement is a timed transition. beginTransition snapshots the
 * current records, the layout functions fill the start and end grids and panels, and
 * applyTransitionStart copies the start states into the current ones. update then interpolates
 * frame, scale and alpha from start to end until completeTransition copies in the end states and
 * tidies up by the mode reached. Pending groups, hinted element pairs and taps are acted on when a
 * transition completes.
 */
#include "screens/LayoutGroups.h"

#include <algorithm>
#include <cmath>

#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "game/AdHintListener.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/MediaServices.h"
#include "widgets/HintDialog.h"
#include "game/NotificationMng.h"
#include "utils/ofLog.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "screens/GroupsDrawer.h"
#include "utils/AffineTransform.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/CSVParser.h"
#include "utils/json/JsonDocument.h"
#include "widgets/ActionNotification.h"
#include "widgets/CommodityPresenter.h"
#include "shop/GlowTutorial.h"
#include "widgets/GroupImagesManager.h"
#include "widgets/WidgetServices.h"
#include "menus/MenuServices.h"

namespace {

// Message queue key whose message holds the CSV of initial grid rectangles that enter reads.
const char kGroupsInitial[] = "GROUPS_INITIAL";
// When this message is present, enter clears it and sends the show events instead of the init
// event.
const char kTransitionFromPlanet[] = "msg_id_transition_from_planet";
const char kGroupsOpenGroupEvent[] = "e_open_group";
const char kNextEpisodeAfterEvent[] = "e_next_episode_after";
const char kShowSceneEvent[] = "e_show_scene";
const char kUiShowEvent[] = "e_ui_show";
const char kUiInitEvent[] = "e_ui_init";
const char kWillAppearEvent[] = "e_layout_groups_will_appear";

// Kept as strings so that the per-frame comparison allocates nothing.
const std::string& badgePathFor(int newEntries) {
    // kNone is returned for zero or fewer entries, and setLogBadgeImage then releases the badge.
    static const std::string kNone;
    static const std::string kPaths[] = {"interface/new1.png", "interface/new2.png", "interface/new3.png"};
    if (newEntries <= 0) return kNone;
    // Counts above three share the last path: 5 gives index min(5, 3) - 1 = 2.
    return kPaths[std::min(newEntries, 3) - 1];
}

Game* groupsGame() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getCurrentGame() : nullptr;
}

ofPoint groupCellSize(float scale) {
    WidgetServices* widgets = widgetServices();
    GroupImagesManager* groups = widgets ? widgets->getGroupImagesManager() : nullptr;
    const ofPoint design = groups ? groups->largestSize : ofPoint();
    // The largest group image's design size is scaled and truncated, so 200 x 150 at 0.6 gives 120
    // x 90; without a manager the cell is 0 x 0.
    return ofPoint(std::trunc(design.x * scale), std::trunc(design.y * scale));
}

ofPoint elementCellSize() {
    WidgetServices* widgets = widgetServices();
    ElementImagesManager2* elements = widgets ? widgets->getElementImagesManager() : nullptr;
    // Without a manager the element cell is 0 x 0.
    return elements ? elements->largestStateImage : ofPoint();
}

// The part of design space the window shows; the design rectangle itself
// before a window size is known.
ofRectangle visibleScreenRect() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    if (scaler.windowWidth == 0 || scaler.windowHeight == 0)
        return ofRectangle(0, 0, static_cast<float>(scaler.designWidth), static_cast<float>(scaler.designHeight));
    return scaler.toDesignRect(ofRectangle(0, 0, static_cast<float>(scaler.windowWidth),
                                           static_cast<float>(scaler.windowHeight)));
}

void setRotationIfChanged(Widget& widget, float degrees) {
    if (widget.getTransform().getRotation() != degrees) widget.getTransform().setRotation(degrees);
}

void setScaleIfChanged(Widget& widget, float scale) {
    if (widget.getTransform().getScale().x != scale || widget.getTransform().getScale().y != scale)
        widget.setScale(scale);
}

// The current panel takes the other's group, look and element clones. The
// group image is rebound in place, so it leaves and enters only when its
// group changes.
void copyPanel(GroupPanel& target, GroupPanel& source) {
    // Copying a panel onto itself returns at once.
    if (&target == &source) return;
    GroupImage& image = target.groupImage();
    GroupImage& other = source.groupImage();
    if (image.getGroupName() != other.getGroupName()) image.setGroupName(other.getGroupName());
    if (image.getFrame() != other.getFrame()) image.setFrame(other.getFrame());
    image.setAlpha(other.getAlpha());
    setRotationIfChanged(image, other.getTransform().getRotation());
    // Scale is carried as its x value and applied as one uniform scale.
    setScaleIfChanged(image, other.getTransform().getScale().x);
    image.setShowBadge(other.getShowBadge());
    image.setShowHalo(other.getShowHalo());
    image.setShowText(other.getShowText());
    target.copyElementsFrom(source);
    // Clones take frame, alpha and rotation; a hidden panel's elements are
    // also at scale 0.
    for (size_t i = 0; i < target.elements().size(); ++i) {
        ElementImage* copy = target.elements()[i].image.get();
        // Indices line up because copyElementsFrom gives the target one entry per source entry,
        // null ones included.
        ElementImage* original = source.elements()[i].image.get();
        if (copy && original) setScaleIfChanged(*copy, original->getTransform().getScale().x);
    }
}

void enterMap(GroupImageMap& map) {
    for (auto& entry : map)
        if (entry.second) entry.second->enter();
}

void leaveMap(GroupImageMap& map) {
    for (auto& entry : map)
        if (entry.second) entry.second->leave();
}

}  // namespace

// resetState, which runs here and on every enter, adds the title label as this layout's child.
LayoutGroups::LayoutGroups() : m_titleLabel(std::make_unique<Label>()) {
    m_titleLabel->setName("title");
    resetState();
}

LayoutGroups::~LayoutGroups() {
    // The popup and the title label are detached from any parent before their owning pointers
    // destroy them.
    if (m_hintsPopup) m_hintsPopup->detachFromParent();
    m_hintsPopup.reset();
    if (m_titleLabel) m_titleLabel->detachFromParent();
    // Clearing the selection first straightens its image while the panel still holds it.
    m_selection.clear();
    clearGroupImageMap(m_groupImages);
    clearGroupImageMap(m_transition.startGrid);
    clearGroupImageMap(m_transition.endGrid);
    if (m_draggedCopy) m_draggedCopy->leave();
}

void LayoutGroups::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Layout::loadFromXml(basePath, element);
    // The tutorial, commodity presenter and notification hooks are attached only after the base
    // layout has loaded from XML.
    GlowTutorial::start(this);
    CommodityPresenter::create(this);
    ActionNotification::create(this);
}

void LayoutGroups::resetState() {
    m_transitionStart = 0.0;
    m_transitionEnd = 0.0;
    m_mode = kModeIntro;
    m_selection.clear();
    clearGroupImageMap(m_groupImages);
    m_firstPanel.close();
    m_secondPanel.close();
    m_pressedGroup.clear();
    if (m_hintsPopup) m_hintsPopup->detachFromParent();
    m_hintsPopup.reset();
    m_refreshLogBadge = true;
    m_transition.fromMode = kModeIntro;
    m_transition.toMode = kModeIntro;
    m_dragPanel = nullptr;
    m_dragIndex = -1;
    if (m_draggedCopy) m_draggedCopy->leave();
    m_draggedCopy.reset();
    m_hoverPanel = nullptr;
    m_hoverIndex = -1;
    // The label is added only when it is not already this layout's child, so repeated resets never
    // add it twice.
    if (m_titleLabel->getParent() != this) {
        m_titleLabel->detachFromParent();
        addChild(m_titleLabel.get(), 0, true);
    }
}

void LayoutGroups::enter() {
    // resetState runs before the base enter, so both panels are closed and the group grid is empty
    // here; the transition records it leaves in place are entered below.
    resetState();
    Layout::enter();

    if (m_firstPanel.isOpen()) m_firstPanel.enter();
    if (m_secondPanel.isOpen()) m_secondPanel.enter();
    enterMap(m_groupImages);
    enterMap(m_transition.startGrid);
    enterMap(m_transition.endGrid);
    m_transition.startFirst.enter();
    m_transition.endFirst.enter();
    m_transition.startSecond.enter();
    m_transition.endSecond.enter();

    Widget* field = findChild("field", true);
    // Layouts use the field's frame as their area, or the whole layout when there is no field.
    m_area = field ? field->getFrame() : getLocalBounds();

    auto* background = dynamic_cast<YImage*>(findChild("bkg", true));
    m_backgroundPath = background ? background->getImagePath() : std::string();
    // Without an explicit reaction_bkg, the file name gets a reaction_ prefix after its last
    // slash, so bg/level.png becomes bg/reaction_level.png; a path without a slash is used
    // unchanged.
    std::string reactionBackground = getValue("reaction_bkg", std::string());
    if (reactionBackground.empty()) {
        const size_t slash = m_backgroundPath.rfind('/');
        reactionBackground = slash == std::string::npos
                                 ? m_backgroundPath
                                 : m_backgroundPath.substr(0, slash + 1) + "reaction_" + m_backgroundPath.substr(slash + 1);
    }
    if (Game* game = groupsGame()) {
        game->StringStringProperty::set("game_background", m_backgroundPath);
        game->StringStringProperty::set("reaction_game_background", reactionBackground);
    }

    // A drawer is made only if none is in the tree yet.
    GroupsDrawer::place(this, this);

    setDrag(nullptr, -1, nullptr);
    m_pressedGroup.clear();
    m_hoverPanel = nullptr;
    m_selection.clear();
    m_shakes.clear();
    m_runningTime = 0.0;

    // m_initialRects is emptied first, so rectangles left over from an earlier entry do not carry
    // over.
    m_initialRects.clear();
    AppServices* services = appServices();
    const std::string initial = services ? services->getMessageQueue().popMessage(kGroupsInitial) : std::string();
    if (!initial.empty()) {
        CSVParser parser(',', '"');
        parser.parse(initial);
        if (const CSVTable* table = parser.table()) {
            for (const std::vector<std::string>& row : table->rows()) {
                // Rows with an empty first column are skipped, and missing numeric columns read as
                // 0, so "name,10,20" gives the rectangle 10, 20, 0, 0.
                if (row.empty() || row[0].empty()) continue;
                auto number = [&row](size_t column) {
                    return column < row.size() ? std::strtof(row[column].c_str(), nullptr) : 0.0f;
                };
                // layoutIntroGrid looks these up by group name and uses each one once.
                m_initialRects.push_back({row[0], ofRectangle(number(1), number(2), number(3), number(4))});
            }
        }
        m_mode = kModeIntro;
    }

    takeSelectElementMessage();
    // The first intro transition is queued as a setup step, which runPending runs from update
    // while the layout is not done.
    addStep(&LayoutGroups::refreshGroupImages);

    m_titleLabel->setAlpha(0.0f);
    if (m_titleLabel->getFontName() != "author") m_titleLabel->setFont("author");
    m_titleLabel->setAlign(0x222);
    m_titleLabel->setText(true, "HINT2_TITLE");

    m_effectors.clear();
    updatePauseBackButtons();
    if (GameFlow* flow = currentGameFlow()) flow->showSwitchedToEpisodeMessage();

    EventManager* events = EventManager::instance();
    events->addListener(kGroupsOpenGroupEvent, this);
    events->addListener(kNextEpisodeAfterEvent, this);
    events->addListener(event_kill_hint_dialog, this);

    Game* game = groupsGame();
    // A game without enough light gets a message box command at once.
    if (game && !game->hasEnoughLightForReaction())
        dispatchCommand(getCommandHandlers(), Command("msg_box", {"no_enough_light"}, std::string()));

    // The planet flag picks the events: coming from the planet, the scene and UI are shown and the
    // flag is cleared; otherwise the UI is initialised.
    const bool fromPlanet = services && services->getMessageQueue().hasMessage(kTransitionFromPlanet);
    JsonDocument play("{\"cmd\":\"play\"}");
    if (fromPlanet) {
        services->getMessageQueue().clearMessages(kTransitionFromPlanet);
        sendEventByName(kShowSceneEvent, this, EventParameter::fromJson(play));
        sendEventByName(kUiShowEvent, this, EventParameter::fromJson(play));
    } else {
        sendEventByName(kUiInitEvent, this, EventParameter::fromJson(play));
    }
    sendEventByName(kWillAppearEvent, this);
}

void LayoutGroups::leave() {
    // Only the first direct child with the drawer's name is removed, and the loop stops there
    // because the child list has changed.
    for (Widget* child : getChildren()) {
        if (child->getName() == GroupsDrawer::kName) {
            removeChild(child);
            break;
        }
    }
    leaveMap(m_groupImages);
    m_firstPanel.leave();
    m_secondPanel.leave();
    leaveMap(m_transition.startGrid);
    leaveMap(m_transition.endGrid);
    m_transition.startFirst.leave();
    m_transition.endFirst.leave();
    m_transition.startSecond.leave();
    m_transition.endSecond.leave();
    // Every image leaves before the base layout does.
    Layout::leave();
}

void LayoutGroups::unloadResources() {
    releaseLogBadgeImage();
    Layout::unloadResources();
}

void LayoutGroups::releaseLogBadgeImage() {
    // With no badge path recorded there is nothing to release.
    if (m_logBadgePath.empty()) return;
    if (auto* badge = dynamic_cast<YImage*>(findChild("badge", true))) {
        // The badge widget's texture is cleared before the image manager releases the image.
        if (badge->getTexture()) badge->clearTexture();
    }
    if (ImageManager* images = mediaImages()) images->releaseImage(m_logBadgePath);
    m_logBadgePath.clear();
}

void LayoutGroups::setLogBadgeImage(const std::string& path) {
    // An unchanged path returns at once, so the per-frame call costs no release and reacquire.
    if (path == m_logBadgePath) return;
    releaseLogBadgeImage();
    // An empty path leaves the badge released.
    if (path.empty()) return;
    m_logBadgePath = path;
    ImageManager* images = mediaImages();
    ScalingImage* image = images ? images->acquireImage(path) : nullptr;
    // A missing manager gives a null texture, which the badge still receives.
    if (auto* badge = dynamic_cast<YImage*>(findChild("badge", true))) badge->setTexture(image);
}

void LayoutGroups::update(double& elapsedMs) {
    GameServices* services = gameServices();
    if (GameFlow* flow = services ? services->getGameFlow() : nullptr) flow->update(elapsedMs);

    // While m_refreshLogBadge is set, the badge follows the log's new-entry count every frame.
    if (m_refreshLogBadge && services) {
        NotificationMng* log = services->getNotificationMng();
        setLogBadgeImage(badgePathFor(log ? log->newInLogCount() : 0));
    }

    Layout::update(elapsedMs);
    m_effectors.update(elapsedMs);

    m_runningTime += elapsedMs;

    // Setup steps run within kSetupStepBudgetMs per frame until the layout is done.
    if (!isDone()) runPending(kSetupStepBudgetMs);

    // These images are outside the widget tree, so each one gets its update here.
    for (auto& entry : m_groupImages)
        if (entry.second) entry.second->update(elapsedMs);
    for (GroupPanel* panel : {&m_firstPanel, &m_secondPanel}) {
        panel->groupImage().update(elapsedMs);
        for (GroupPanel::Entry& entry : panel->elements())
            if (entry.image) entry.image->update(elapsedMs);
    }
    // Interpolation runs before the completion check, so a frame past the end interpolates at a
    // clamped progress of 1 before completeTransition copies in the end states.
    if (m_transitionEnd > 0.0) {
        const float progress = transitionProgress();
        animateGridImages(progress);
        animatePanel(m_firstPanel, m_transition.startFirst, m_transition.endFirst, progress);
        animatePanel(m_secondPanel, m_transition.startSecond, m_transition.endSecond, progress);
    }

    if (m_transitionEnd > 0.0 && m_transitionEnd <= m_runningTime) completeTransition();

    // The wobble is driven by the total running time, not by this frame's elapsed time.
    m_selection.update(m_runningTime);
    updateShake(elapsedMs);
}

// --- Groups ---

bool LayoutGroups::collectGroups(std::vector<std::string>& out) {
    // out is emptied even when there is no game, and false is returned in that case.
    out.clear();
    Game* game = groupsGame();
    if (!game) return false;
    for (const auto& entry : game->visibleGroupsOf()) out.push_back(entry.first);
    return true;
}

uint32_t LayoutGroups::countGroups() {
    Game* game = groupsGame();
    return game ? static_cast<uint32_t>(game->visibleGroupsOf().size()) : 0u;
}

GroupImage* LayoutGroups::findGroupImage(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = m_groupImages.find(name);
    return it == m_groupImages.end() ? nullptr : it->second.get();
}

bool LayoutGroups::isElementSelected(const std::string& name) const {
    // Both the index and the panel must be set, because the name alone survives clear.
    return m_selection.index() >= 0 && m_selection.panel() && m_selection.elementName() == name;
}

void LayoutGroups::updatePauseBackButtons() {
    // Pause shows only in grid mode, and back in every other mode.
    if (Widget* pause = findChild("pause", true)) pause->setVisible(m_mode == kModeGrid);
    if (Widget* back = findChild("back", true)) back->setVisible(m_mode != kModeGrid);
}

void LayoutGroups::refreshGroupImages() {
    // showGroupsIntro leaves the mode untouched, so the mode is set to the transition's from mode
    // and the start states are applied again.
    showGroupsIntro();
    m_mode = m_transition.fromMode;
    applyTransitionStart();
}

// --- Transitions ---

void LayoutGroups::beginTransition(int32_t fromMode, int32_t toMode) {
    m_transition.fromMode = fromMode;
    m_transition.toMode = toMode;
    // The span is kTransitionMs from now, and update animates while m_transitionEnd is above zero.
    m_transitionStart = m_runningTime;
    m_transitionEnd = m_runningTime + kTransitionMs;
    // The current records become the start snapshot; callers then overwrite the parts they lay out
    // afresh.
    copyGroupImageMap(m_transition.startGrid, m_groupImages);
    copyPanel(m_transition.startFirst, m_firstPanel);
    copyPanel(m_transition.startSecond, m_secondPanel);
    // Reset here, after which addPanel sets the added side.
    m_lastOpenedSide = 0;
}

void LayoutGroups::applyTransitionStart() {
    copyGroupImageMap(m_groupImages, m_transition.startGrid);
    copyPanel(m_firstPanel, m_transition.startFirst);
    copyPanel(m_secondPanel, m_transition.startSecond);
}

float LayoutGroups::transitionProgress() const {
    const double span = m_transitionEnd - m_transitionStart;
    // A zero or negative span counts as finished.
    if (span <= 0.0) return 1.0f;
    // For example, with start 1000, end 1400 and running 1100, progress is (1100 - 1000) / 400 =
    // 0.25.
    return static_cast<float>(std::clamp((m_runningTime - m_transitionStart) / span, 0.0, 1.0));
}

void LayoutGroups::interpolateWidget(Widget& current, Widget& start, Widget& end, float p) {
    const ofRectangle a = start.getFrame();
    const ofRectangle b = end.getFrame();
    // Each field is interpolated linearly, so p 0.5 from x 0 to x 100 gives 50.
    const ofRectangle frame(a.x + p * (b.x - a.x), a.y + p * (b.y - a.y), a.width + p * (b.width - a.width),
                            a.height + p * (b.height - a.height));
    if (frame != current.getFrame()) current.setFrame(frame);
    const float scaleA = start.getTransform().getScale().x;
    const float scaleB = end.getTransform().getScale().x;
    // Rotation is not interpolated; only frame, uniform scale and alpha are.
    setScaleIfChanged(current, scaleA + p * (scaleB - scaleA));
    const float alphaA = start.getAlpha();
    current.setAlpha(alphaA + p * (end.getAlpha() - alphaA));
}

void LayoutGroups::animateGridImages(float progress) {
    for (auto& entry : m_groupImages) {
        if (!entry.second) continue;
        auto start = m_transition.startGrid.find(entry.first);
        auto end = m_transition.endGrid.find(entry.first);
        // Only groups that have an image in the current, start and end maps move; the others keep
        // their state.
        if (start == m_transition.startGrid.end() || end == m_transition.endGrid.end() || !start->second ||
            !end->second)
            continue;
        interpolateWidget(*entry.second, *start->second, *end->second, progress);
    }
}

void LayoutGroups::animatePanel(GroupPanel& current, GroupPanel& start, GroupPanel& end, float progress) {
    // A closed panel is not animated at all.
    if (!current.isOpen()) return;
    interpolateWidget(current.groupImage(), start.groupImage(), end.groupImage(), progress);
    // Elements are paired by index, up to the shortest of the three lists.
    const size_t count = std::min({current.elements().size(), start.elements().size(), end.elements().size()});
    for (size_t i = 0; i < count; ++i) {
        ElementImage* image = current.elements()[i].image.get();
        ElementImage* from = start.elements()[i].image.get();
        ElementImage* to = end.elements()[i].image.get();
        if (image && from && to) interpolateWidget(*image, *from, *to, progress);
    }
}

void LayoutGroups::completeTransition() {
    // The event goes out before any state changes.
    sendEventByName(event_group_layout_changed, this);

    // Zeroing both times stops update from animating or completing again.
    m_transitionStart = 0.0;
    m_transitionEnd = 0.0;
    m_mode = m_transition.toMode;
    // The end states become current for every mode before the mode-specific tidying.
    copyGroupImageMap(m_groupImages, m_transition.endGrid);
    copyPanel(m_firstPanel, m_transition.endFirst);
    copyPanel(m_secondPanel, m_transition.endSecond);

    switch (m_mode) {
    case kModeIntro:
        // Back in intro, the grid is cleared, selections are dropped, both panels close, and the
        // menu is told to go back.
        clearGroupImageMap(m_groupImages);
        clearSelectionIn(m_firstPanel);
        clearSelectionIn(m_secondPanel);
        m_firstPanel.close();
        m_secondPanel.close();
        if (MenuServices* menus = menuServices()) menus->handleCommand("layout", {"back"});
        break;
    case kModeGrid:
        clearSelectionIn(m_firstPanel);
        clearSelectionIn(m_secondPanel);
        m_firstPanel.close();
        m_secondPanel.close();
        break;
    case kModeFirst:
        clearSelectionIn(m_secondPanel);
        m_secondPanel.close();
        break;
    case kModeSecond:
        clearSelectionIn(m_firstPanel);
        m_firstPanel.close();
        break;
    case kModeBoth:
        // With both panels open no grid is shown, and both group images are made opaque, since the
        // added panel's end image was left at alpha 0.
        clearGroupImageMap(m_groupImages);
        m_firstPanel.groupImage().setAlpha(1.0f);
        m_secondPanel.groupImage().setAlpha(1.0f);
        break;
    default:
        break;
    }

    logArrangement();

    // openPendingGroups may start a new transition; the element work below runs only if it left no
    // group pending.
    if (!m_pendingFirstGroup.empty() || !m_pendingSecondGroup.empty()) openPendingGroups();
    if (m_pendingFirstGroup.empty() && m_pendingSecondGroup.empty()) {
        // A hinted pair is combined only when both elements are named and both panels are open.
        if (!m_pendingFirstElement.empty() && !m_pendingSecondElement.empty() && m_mode == kModeBoth) {
            // Element one is always the pending first element, wherever it lies.
            GroupPanel* firstPanel = m_firstPanel.findElementImage(m_pendingFirstElement) ? &m_firstPanel
                                                                                           : &m_secondPanel;
            GroupPanel* secondPanel = firstPanel == &m_firstPanel ? &m_secondPanel : &m_firstPanel;
            // If the first element is in neither panel, the search here gives -1 and the pair is
            // logged instead of combined.
            const int32_t first = firstPanel->indexOfElement(m_pendingFirstElement);
            const int32_t second = secondPanel->indexOfElement(m_pendingSecondElement);
            if (first >= 0 && second >= 0)
                performReaction(firstPanel, first, secondPanel, second);
            else
                logMessage(OF_WARNING, "Groups: the hinted pair %s + %s is not shown; not combined",
                           m_pendingFirstElement.c_str(), m_pendingSecondElement.c_str());
            // The pair is dropped either way, whether it was combined or not.
            m_pendingFirstElement.clear();
            m_pendingSecondElement.clear();
        } else if (!m_pendingTap.empty()) {
            GroupPanel* panel = &m_firstPanel;
            int32_t index = m_firstPanel.indexOfElement(m_pendingTap);
            if (index < 0) {
                panel = &m_secondPanel;
                index = m_secondPanel.indexOfElement(m_pendingTap);
            }
            if (index >= 0) {
                onElementClicked(panel, index);
                m_pendingTap.clear();
            }
        }
    }
    updatePauseBackButtons();
}

void LayoutGroups::clearSelectionIn(const GroupPanel& panel) {
    // A selection is cleared only when it lies in this very panel.
    if (m_selection.panel() == &panel) m_selection.clear();
}

void LayoutGroups::setPanelGroup(GroupPanel& panel, const std::string& group) {
    // Elements are always cleared, but the name is set only when it differs.
    panel.clearElements();
    if (panel.groupImage().getGroupName() != group) panel.groupImage().setGroupName(group);
}

void LayoutGroups::setPanelGroups(Side side, const std::string& group) {
    // Both the start and the end panel of the side get the group; the current panel follows later
    // through applyTransitionStart.
    setPanelGroup(startPanelOn(side), group);
    setPanelGroup(endPanelOn(side), group);
}

void LayoutGroups::showGroupsIntro() {
    // The grid moves from intro positions to the full grid, with both panels emptied.
    beginTransition(kModeIntro, kModeGrid);
    setPanelGroups(kFirstSide, std::string());
    setPanelGroups(kSecondSide, std::string());
    layoutIntroGrid(m_transition.startGrid);
    layoutGrid(m_transition.endGrid);
    applyTransitionStart();
    updatePauseBackButtons();
}

int32_t LayoutGroups::panelMode(Side side) { return side == kFirstSide ? kModeFirst : kModeSecond; }

void LayoutGroups::openPanel(Side side, const std::string& group) {
    // The opened panel slides in from hidden while the grid moves from the full grid to the side
    // grid beside it; the other side is emptied.
    beginTransition(kModeGrid, panelMode(side));
    setPanelGroups(side, group);
    setPanelGroups(otherSide(side), std::string());
    layoutGrid(m_transition.startGrid);
    fillPanelHidden(startPanelOn(side), side);
    layoutSideGrid(m_transition.endGrid, side);
    fillPanel(endPanelOn(side), side, 1.0f, 1.0f);
    applyTransitionStart();
    updatePauseBackButtons();
}

void LayoutGroups::openFirstPanel(const std::string& group) { openPanel(kFirstSide, group); }

void LayoutGroups::openSecondPanel(const std::string& group) { openPanel(kSecondSide, group); }

void LayoutGroups::addPanel(Side side, const std::string& group) {
    const Side open = otherSide(side);
    // The open side's group name is captured before the transition records are rebuilt.
    const std::string kept = panelOn(open).groupImage().getGroupName();
    beginTransition(panelMode(open), kModeBoth);
    m_lastOpenedSide = side;
    setPanelGroups(open, kept);
    setPanelGroups(side, group);
    layoutSideGrid(m_transition.startGrid, open);
    fillPanel(startPanelOn(open), open, 1.0f, 1.0f);
    fillPanelHidden(startPanelOn(side), side);
    fillPanel(m_transition.endFirst, kFirstSide, 1.0f, 1.0f);
    fillPanel(m_transition.endSecond, kSecondSide, 1.0f, 1.0f);
    // The added panel's end group image stays transparent while the grid's image of the same group
    // flies to its frame; completion makes the panel image opaque.
    endPanelOn(side).groupImage().setAlpha(0.0f);
    layoutSideGridLeaving(m_transition.endGrid, endPanelOn(side), side);
    applyTransitionStart();
    updatePauseBackButtons();
}

void LayoutGroups::addSecondPanel(const std::string& group) { addPanel(kSecondSide, group); }

void LayoutGroups::addFirstPanel(const std::string& group) { addPanel(kFirstSide, group); }

void LayoutGroups::closeOneOfTwo(Side closing) {
    // Works as the reverse of addPanel.
    const Side kept = otherSide(closing);
    const std::string first = m_firstPanel.groupImage().getGroupName();
    const std::string second = m_secondPanel.groupImage().getGroupName();
    clearSelectionIn(panelOn(closing));
    beginTransition(kModeBoth, panelMode(kept));
    setPanelGroups(kFirstSide, first);
    setPanelGroups(kSecondSide, second);
    fillPanel(m_transition.startFirst, kFirstSide, 1.0f, 1.0f);
    fillPanel(m_transition.startSecond, kSecondSide, 1.0f, 1.0f);
    // The closing panel's start group image is transparent, and the grid's image of its group
    // starts on that frame instead.
    startPanelOn(closing).groupImage().setAlpha(0.0f);
    layoutSideGridLeaving(m_transition.startGrid, startPanelOn(closing), closing);
    layoutSideGrid(m_transition.endGrid, kept);
    fillPanel(endPanelOn(kept), kept, 1.0f, 1.0f);
    fillPanelHidden(endPanelOn(closing), closing);
    applyTransitionStart();
    updatePauseBackButtons();
}

void LayoutGroups::closeSecondOfTwo() { closeOneOfTwo(kSecondSide); }

void LayoutGroups::closeFirstOfTwo() { closeOneOfTwo(kFirstSide); }

void LayoutGroups::closePanel(Side side) {
    const std::string group = panelOn(side).groupImage().getGroupName();
    clearSelectionIn(panelOn(side));
    // Works as the reverse of openPanel: the panel hides while the side grid spreads into the full
    // grid.
    beginTransition(panelMode(side), kModeGrid);
    setPanelGroups(side, group);
    setPanelGroups(otherSide(side), std::string());
    layoutSideGrid(m_transition.startGrid, side);
    fillPanel(startPanelOn(side), side, 1.0f, 1.0f);
    layoutGrid(m_transition.endGrid);
    fillPanelHidden(endPanelOn(side), side);
    applyTransitionStart();
    updatePauseBackButtons();
}

void LayoutGroups::closeFirstPanel() { closePanel(kFirstSide); }

void LayoutGroups::closeSecondPanel() { closePanel(kSecondSide); }

void LayoutGroups::closeBothPanels() {
    const std::string first = m_firstPanel.groupImage().getGroupName();
    const std::string second = m_secondPanel.groupImage().getGroupName();
    clearSelectionIn(m_firstPanel);
    clearSelectionIn(m_secondPanel);
    beginTransition(kModeBoth, kModeGrid);
    setPanelGroups(kFirstSide, first);
    setPanelGroups(kSecondSide, second);
    fillPanel(m_transition.startFirst, kFirstSide, 1.0f, 1.0f);
    fillPanel(m_transition.startSecond, kSecondSide, 1.0f, 1.0f);
    // The leaving grid is laid from the first panel only, so the first group's grid image starts
    // on that panel and the others start shifted left and transparent.
    layoutSideGridLeaving(m_transition.startGrid, m_transition.startFirst, kFirstSide);
    layoutGrid(m_transition.endGrid);
    fillPanelHidden(m_transition.endFirst, kFirstSide);
    fillPanelHidden(m_transition.endSecond, kSecondSide);
    applyTransitionStart();
    updatePauseBackButtons();
}

void LayoutGroups::showGroupsOutro() {
    // The start states are not applied to the current images here, so the first animated frame
    // takes each image straight from the freshly laid start grid.
    beginTransition(kModeGrid, kModeIntro);
    setPanelGroups(kFirstSide, std::string());
    setPanelGroups(kSecondSide, std::string());
    layoutGrid(m_transition.startGrid);
    layoutIntroGrid(m_transition.endGrid);
    updatePauseBackButtons();
}

// --- Arrangements ---

namespace {

// Per column min(ceil(n / columns), n) images, column after column.
uint32_t imagesPerColumn(uint32_t count, int columns) {
    // No images or no columns give 0 per column.
    if (count == 0 || columns <= 0) return 0;
    // Ceiling division: 11 images in 3 columns give 4 per column, filling columns of 4, 4 and 3.
    const uint32_t perColumn = (count + static_cast<uint32_t>(columns) - 1) / static_cast<uint32_t>(columns);
    return std::min(perColumn, count);
}

// The y of the top image of a column holding `inColumn` images, centred in
// the area.
float columnTop(const ofRectangle& area, float cellHeight, uint32_t inColumn) {
    // For example, area y 100, height 600, cells 90 high and 3 images give (600 - 270) / 2 + 100 =
    // 265.
    return std::trunc((area.height - cellHeight * static_cast<float>(inColumn)) * 0.5f + area.y);
}

std::unique_ptr<GroupImage> makeGridImage(const std::string& group, const ofRectangle& frame) {
    auto image = std::make_unique<GroupImage>(group, std::string());
    image->setFrame(frame);
    image->setShowText(true);
    // Effects load before enter, as in cloneGroupImage.
    image->loadEffects();
    image->enter();
    return image;
}

}  // namespace

void LayoutGroups::layoutGrid(GroupImageMap& map) {
    // The old images leave and go first, and m_groupNames is refilled from the game.
    clearGroupImageMap(map);
    collectGroups(m_groupNames);
    const auto count = static_cast<uint32_t>(m_groupNames.size());
    const GroupGridShape shape = groupGridColumnsAndScale(count, 1);
    const ofPoint cell = groupCellSize(shape.scale);
    const uint32_t perColumn = imagesPerColumn(count, shape.columns);
    // Columns are centred across the area, so width 480 at x 0 with 3 columns of 120 gives x0 =
    // 60.
    const float x0 = std::trunc((m_area.width - cell.x * static_cast<float>(shape.columns)) * 0.5f + m_area.x);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t column = i / perColumn;
        // The last column may hold fewer images and is centred by its own count.
        const uint32_t inColumn = std::min(perColumn, count - column * perColumn);
        const float y0 = columnTop(m_area, cell.y, inColumn);
        const ofRectangle frame(x0 + cell.x * static_cast<float>(column),
                                y0 + cell.y * static_cast<float>(i % perColumn), cell.x, cell.y);
        // Keys are group names, so a name listed twice keeps only its last image.
        map[m_groupNames[i]] = makeGridImage(m_groupNames[i], frame);
    }
}

void LayoutGroups::layoutSideGrid(GroupImageMap& map, Side openPanel) {
    clearGroupImageMap(map);
    collectGroups(m_groupNames);
    const auto count = static_cast<uint32_t>(m_groupNames.size());
    const GroupGridShape shape = groupGridColumnsAndScale(count, 0);
    const ofPoint cell = groupCellSize(shape.scale);
    const uint32_t perColumn = imagesPerColumn(count, shape.columns);
    // Beside an open second panel the grid starts at the area's left edge; beside an open first
    // panel it ends at the right edge.
    const float x0 = openPanel == kSecondSide
                         ? m_area.x
                         : m_area.x + m_area.width - cell.x * static_cast<float>(shape.columns);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t column = i / perColumn;
        const uint32_t inColumn = std::min(perColumn, count - column * perColumn);
        const float y0 = columnTop(m_area, cell.y, inColumn);
        const ofRectangle frame(x0 + cell.x * static_cast<float>(column),
                                y0 + cell.y * static_cast<float>(i % perColumn), cell.x, cell.y);
        map[m_groupNames[i]] = makeGridImage(m_groupNames[i], frame);
    }
}

void LayoutGroups::layoutSideGridLeaving(GroupImageMap& map, const GroupPanel& panel, Side side) {
    // The grid sits at the edge of the panel that opens or stays: beside the
    // first panel it is at the right edge, beside the second at the left.
    layoutSideGrid(map, side == kSecondSide ? kFirstSide : kSecondSide);
    // The panel's own group keeps its grid image, placed on the panel's group frame so that it can
    // fly to or from the panel.
    const std::string& own = panel.groupImage().getGroupName();
    for (auto& entry : map) {
        GroupImage& image = *entry.second;
        if (entry.first == own) {
            image.setFrame(panel.groupImage().getFrame());
            continue;
        }
        ofRectangle frame = image.getFrame();
        // Every other image moves two of its widths toward the side's edge (right for the second
        // side, left for the first) and turns transparent.
        frame.x += (side == kSecondSide ? 2.0f : -2.0f) * frame.width;
        image.setFrame(frame);
        image.setAlpha(0.0f);
    }
}

void LayoutGroups::layoutIntroGrid(GroupImageMap& map) {
    clearGroupImageMap(map);
    collectGroups(m_groupNames);
    const auto count = static_cast<uint32_t>(m_groupNames.size());
    const GroupGridShape shape = groupGridColumnsAndScale(count, 1);
    const ofPoint cell = groupCellSize(shape.scale);
    const uint32_t perColumn = imagesPerColumn(count, shape.columns);
    // Intro positions lie outside the visible part of design space, whatever the window's aspect.
    const ofRectangle screen = visibleScreenRect();
    // The first half of the images, rounded up, starts left of the screen and the rest start right
    // of it.
    const uint32_t leftCount = (count + 1) / 2;
    const float leftStart = screen.x - cell.x * static_cast<float>((shape.columns + 1) / 2);
    const float rightStart = screen.x + screen.width;
    // For example, 10 groups in 3 columns give perColumn 4, leftCount 5 and firstRightColumn 1:
    // images 0 to 4 take columns 0, 0, 0, 0, 1 from two cells left of the screen, and images 5 to
    // 9 take columns 1, 1, 1, 2, 2, shifted back one column from the screen's right edge.
    const uint32_t firstRightColumn = perColumn ? leftCount / perColumn : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string& name = m_groupNames[i];
        auto initial = std::find_if(m_initialRects.begin(), m_initialRects.end(),
                                    [&name](const InitialRect& entry) { return entry.name == name; });
        if (initial != m_initialRects.end()) {
            map[name] = makeGridImage(name, initial->rect);
            // An initial rectangle wins over the computed one and is then erased, so it places
            // only one image.
            m_initialRects.erase(initial);
            continue;
        }
        const uint32_t column = i / perColumn;
        const uint32_t inColumn = std::min(perColumn, count - column * perColumn);
        // Vertical placement uses the field's area, not the visible screen.
        const float y = columnTop(m_area, cell.y, inColumn) + cell.y * static_cast<float>(i % perColumn);
        const float x = i < leftCount ? leftStart + cell.x * static_cast<float>(column)
                                      : rightStart + cell.x * static_cast<float>(column - firstRightColumn);
        map[name] = makeGridImage(name, ofRectangle(x, y, cell.x, cell.y));
    }
}

void LayoutGroups::fillPanel(GroupPanel& panel, Side side, float alpha, float scale) {
    panel.clearElements();
    const std::string& group = panel.groupImage().getGroupName();
    Game* game = groupsGame();
    m_groupElements.clear();
    // Without a game or a group the list stays empty, and only the group image is placed.
    if (game && !group.empty()) game->listGroupElements(group, true, m_groupElements);

    const ofPoint size = elementCellSize();
    const float w = size.x;
    const float h = size.y;
    const auto count = static_cast<uint32_t>(m_groupElements.size());
    // The column is at most six elements tall; 8 elements of height 80 in an area at y 0 with
    // height 600 give columnHeight 480 and top 60.
    const float columnHeight = h * static_cast<float>(std::min<uint32_t>(count, 6));
    const float top = std::trunc((m_area.height - columnHeight) * 0.5f + m_area.y);
    const float edge = side == kFirstSide ? m_area.x : m_area.x + m_area.width;
    // The main column sits just beside the group image: one cell in from the left edge, or two
    // cells in from the right.
    const float mainX = side == kFirstSide ? m_area.x + w : m_area.x + m_area.width - 2.0f * w;
    const float outerX = side == kFirstSide ? m_area.x : m_area.x + m_area.width - w;

    GroupImage& groupImage = panel.groupImage();
    // The group image is two element cells each way, straddles the area's edge with half of it
    // outside, and is centred on the column; with the numbers above, its y is 60 + (480 - 160) / 2
    // = 220.
    groupImage.setFrame(ofRectangle(edge - w, top + (columnHeight - 2.0f * h) / 2.0f, 2.0f * w, 2.0f * h));
    setScaleIfChanged(groupImage, 1.0f);
    groupImage.setAlpha(alpha);
    setRotationIfChanged(groupImage, 0.0f);

    panel.elements().reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        float x = mainX;
        float y = top + h * static_cast<float>(i);
        if (i >= 6) {
            // Two beside the top of the column, two beside its bottom; the
            // layout has room for no more.
            x = outerX;
            // Indices 6 and 7 take outer rows 0 and 1, and indices 8 and 9 take outer rows 4 and
            // 5.
            if (i < 8)
                y = top + h * static_cast<float>(i - 6);
            else if (i < 10)
                y = top + h * static_cast<float>(i - 4);
            else
                y = 0.0f;
        }
        auto image = std::make_unique<ElementImage>(m_groupElements[i]);
        image->setFrame(ofRectangle(x, y, w, h));
        image->setAlpha(alpha);
        setScaleIfChanged(*image, scale);
        image->enter();
        // Each entry keeps the element's name for indexOfElement and findElementImage.
        panel.elements().push_back({m_groupElements[i]->name, std::move(image)});
    }
}

void LayoutGroups::fillPanelHidden(GroupPanel& panel, Side side) {
    // Every image gets alpha 0 and scale 0, and the group image then moves one full width outward
    // past the area's edge.
    fillPanel(panel, side, 0.0f, 0.0f);
    ofRectangle frame = panel.groupImage().getFrame();
    frame.x += side == kFirstSide ? -frame.width : frame.width;
    panel.groupImage().setFrame(frame);
}

// --- Drawing ---

void LayoutGroups::logArrangement() {
    // Nothing is computed unless verbose logging is on.
    if (getLogLevel() > OF_VERBOSE) return;
    Widget* drawer = findChild(GroupsDrawer::kName, true);
    if (!drawer) return;
    // Window pixels, so that a test driving the window can find what it taps.
    const AffineTransform toDesign = drawer->getWorldTransform();
    auto log = [&](const char* kind, const std::string& name, Widget& image) {
        const ofRectangle window =
            ScreenScaler::instance().toWindowRect(transformRect(image.getFrame(), toDesign));
        logMessage(OF_VERBOSE, "Groups arrangement: %s %s %.0f %.0f %.0f %.0f", kind, name.c_str(), window.x, window.y,
                   window.width, window.height);
    };
    for (auto& entry : m_groupImages)
        if (entry.second) log("group", entry.first, *entry.second);
    for (GroupPanel* panel : {&m_firstPanel, &m_secondPanel}) {
        if (!panel->isOpen()) continue;
        log("group", panel->groupImage().getGroupName(), panel->groupImage());
        for (const GroupPanel::Entry& element : panel->elements())
            if (element.image) log("element", element.name, *element.image);
    }
}

void LayoutGroups::drawGroupArea() {
    // Panels draw first, then the grid, then the dragged copy on top.
    drawPanel(m_firstPanel);
    drawPanel(m_secondPanel);
    for (auto& entry : m_groupImages)
        if (entry.second) entry.second->draw();
    // The copy is drawn only while a drag panel is set.
    if (m_dragPanel && m_draggedCopy) m_draggedCopy->draw();
}

void LayoutGroups::setDrag(GroupPanel* panel, int32_t index, std::unique_ptr<ElementImage> copy) {
    // The previous copy leaves before it is replaced or dropped.
    if (m_draggedCopy) m_draggedCopy->leave();
    m_dragPanel = panel;
    // Without a panel the index becomes -1 and the copy passed in is discarded.
    m_dragIndex = panel ? index : -1;
    m_draggedCopy = panel ? std::move(copy) : nullptr;
}
