#pragma once
// The portrait play screen ("LayoutGroups"): the current game's groups as a
// grid of group images inside the layout's "field", and up to two opened
// groups shown as panels of element images, one at each side. Every change
// of arrangement is a 200 ms transition between a start and an end state
// that the screen builds and interpolates linearly. The group and element
// images are not widgets of the tree: the screen owns them in its records
// (current grid map and panels, and the clones of the transition's start
// and end states) and its GroupsDrawer draws them.
//
// Its set-up step (the intro arrangement) runs from its own SetupQueue in
// the first update after entering. Main thread only, like every screen.

#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "screens/SetupQueue.h"
#include "core/EventListener.h"
#include "game/HintDialogDelegate.h"
#include "game/ReactionInfo.h"
#include "menus/TutorialScreenViews.h"
#include "screens/GroupPanel.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"

class HintDialog;
class Label;

class LayoutGroups : public Layout,
                     public SetupQueue<LayoutGroups>,
                     public HintDialogDelegate,
                     public DialogDelegate,
                     public EventListener,
                     public TutorialPortraitView {
public:
    // The arrangements.
    enum Mode {
        kModeIntro = 0,   // arriving or leaving: images at their arrival places
        kModeGrid = 1,    // the whole grid, no panel
        kModeFirst = 2,   // the first panel, the grid at the right
        kModeSecond = 3,  // the second panel, the grid at the left
        kModeBoth = 4,    // both panels, no grid
    };
    static constexpr double kTransitionMs = 200.0;

    LayoutGroups();
    ~LayoutGroups() override;
    LayoutGroups(const LayoutGroups&) = delete;
    LayoutGroups& operator=(const LayoutGroups&) = delete;

    // The layout, then the play screen's tutorial, goods presenter and
    // offer notification.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Back to nothing shown: mode 0, no transition, empty grid, closed
    // panels, no popup, no drag; the title label becomes the child at z 0.
    void resetState();
    // Resets, finds the area and the backgrounds, takes "GROUPS_INITIAL",
    // queues the intro and announces the screen.
    void enter() override;
    void leave() override;
    // Gives back the log badge's picture.
    void unloadResources() override;
    // The game model, the badge, the tree, the clock, the queued set-up, the
    // interpolation and, once its end is reached, the end of a transition.
    void update(double& elapsedMs) override;

    // --- Groups ---

    // The current game's groups that hold opened visible elements; false
    // without a current game.
    virtual bool collectGroups(std::vector<std::string>& out);
    virtual uint32_t countGroups();

    // --- Transitions: each replaces the start and end state and restarts
    // the 200 ms, also in the middle of another transition ---

    virtual void showGroupsIntro();
    virtual void openFirstPanel(const std::string& group);
    virtual void openSecondPanel(const std::string& group);
    virtual void addSecondPanel(const std::string& group);
    virtual void addFirstPanel(const std::string& group);
    virtual void closeSecondOfTwo();
    virtual void closeFirstOfTwo();
    virtual void closeFirstPanel();
    virtual void closeSecondPanel();
    virtual void closeBothPanels();
    virtual void showGroupsOutro();

    // --- Play: touches, groups, commands ---

    // Touches are ignored while a transition runs. A settled element is
    // dragged from the moment it is touched; a ghost offers its purchase.
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    // Ignored in a transition; in the grid it closes the hints popup and
    // presses "pause"; elsewhere the layout's own back.
    void onBack() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // The ghost purchase answer: "yes" buys with mana.
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // A tapped grid image opens its group by the arrangement and the half of
    // the area it lies in.
    virtual void openGroup(const std::string& group, bool leftHalf);
    void onFirstPanelTapped();
    void onSecondPanelTapped();
    // The purchase box of a ghost element; nothing for an unknown name.
    void askBuyGhostElement(const std::string& element);

    // --- Hints ---

    // Shows the hints popup above the "hints" button, or closes it when
    // shown; from then on a hint paid by an advertisement is given here.
    void toggleHints();
    bool isHintsPopupShown() const;
    HintDialog* hintsPopup() const { return m_hintsPopup.get(); }
    // The player chose a hint of the level: without a good of that level the
    // shop screen is asked for; otherwise a hint is given and, when there was
    // one to give, paid through GameFlow::useHint.
    void hintDialogClosed(int level) override;
    // Gives a hint of the kind: 1 shows an element on the hint page, 2 opens
    // the two groups of a pair, 3 opens them and combines the pair. False
    // (after the dead-end box) when there is nothing to hint.
    bool applyHint(int level);
    // The reaction last given as a hint.
    const LogicReactionInfo& lastHint() const { return m_lastHint; }

    // "e_open_group" opens a group in the panel it names (consumed);
    // "e_next_episode_after" and "event_kill_hint_dialog" are only heard.
    bool onEvent(Event* event) override;

    // What the first-game tutorial sees: the grid's images, the two fields
    // (first on the left) and the selection.
    std::vector<std::string> tutorialGroupNames() const override;
    bool tutorialGroupFrame(const std::string& group, ofRectangle& frame) const override;
    bool tutorialFieldOpen(int side) const override;
    std::string tutorialFieldGroup(int side) const override;
    ofRectangle tutorialFieldFrame(int side) const override;
    bool tutorialElementFrame(int side, const std::string& element, ofRectangle& frame) const override;
    std::string tutorialSelectedElement() const override;

    // --- Drawing of the group area ---

    // The first panel, the second, the grid's images in name order and,
    // while a drag runs, the dragged copy on top.
    void drawGroupArea();
    // Nothing for a closed panel; else its group image, then its element
    // images in list order.
    void drawPanel(GroupPanel& panel);

    // --- State ---

    int mode() const { return m_mode; }
    const ofRectangle& area() const { return m_area; }
    double runningTime() const { return m_runningTime; }
    double transitionStart() const { return m_transitionStart; }
    double transitionEnd() const { return m_transitionEnd; }
    // Ends the pending transition in the next update, whatever its start.
    void setTransitionEnd(double endMs) { m_transitionEnd = endMs; }
    int fromMode() const { return m_transition.fromMode; }
    int toMode() const { return m_transition.toMode; }
    int lastOpenedSide() const { return m_lastOpenedSide; }
    const std::string& backgroundPath() const { return m_backgroundPath; }
    const std::string& logBadgePath() const { return m_logBadgePath; }
    Label* titleLabel() const { return m_titleLabel.get(); }

    GroupPanel& firstPanel() { return m_firstPanel; }
    GroupPanel& secondPanel() { return m_secondPanel; }
    GroupImageMap& groupImages() { return m_groupImages; }
    const GroupImageMap& startGroupImages() const { return m_transition.startGrid; }
    const GroupImageMap& endGroupImages() const { return m_transition.endGrid; }
    GroupPanel& startFirstPanel() { return m_transition.startFirst; }
    GroupPanel& endFirstPanel() { return m_transition.endFirst; }
    GroupPanel& startSecondPanel() { return m_transition.startSecond; }
    GroupPanel& endSecondPanel() { return m_transition.endSecond; }
    ElementSelection& selection() { return m_selection; }
    // The grid image of the group; null for an empty or unknown name.
    GroupImage* findGroupImage(const std::string& name) const;
    bool isElementSelected(const std::string& name) const;

    // A drag of the panel's element at index, shown by the copy (owned from
    // here on); a null panel ends the drag and drops the copy.
    void setDrag(GroupPanel* panel, int32_t index, std::unique_ptr<ElementImage> copy);
    GroupPanel* dragPanel() const { return m_dragPanel; }
    int32_t dragIndex() const { return m_dragIndex; }
    GroupPanel* hoverPanel() const { return m_hoverPanel; }
    int32_t hoverIndex() const { return m_hoverIndex; }
    const std::string& pressedGroup() const { return m_pressedGroup; }
    const std::string& pendingFirstGroup() const { return m_pendingFirstGroup; }
    const std::string& pendingSecondGroup() const { return m_pendingSecondGroup; }
    const std::string& pendingTap() const { return m_pendingTap; }

    // A failed pair's images swing for 500 ms, each with its own phase.
    struct Shake {
        float offset = 0.0f;
        float phase = 0.0f;
    };
    using ShakeTable = std::map<std::pair<GroupPanel*, ElementImage*>, Shake>;
    const ShakeTable& shakeTable() const { return m_shakes; }
    double shakeClock() const { return m_shakeClock; }
    // The shake displacement of the image; 0 when it does not shake.
    float shakeOffsetOf(const ElementImage* image) const;
    ElementImage* draggedCopy() const { return m_draggedCopy.get(); }

    struct InitialRect {
        std::string name;
        ofRectangle rect;
    };
    // Rows of "GROUPS_INITIAL" not yet taken by the intro.
    const std::vector<InitialRect>& initialRects() const { return m_initialRects; }

protected:
    // The queued set-up step: the intro transition, its start state shown.
    void refreshGroupImages();

public:
    // Combines the first panel's element at firstIndex (element one) with the
    // second's at secondIndex: the reaction screen on success, a refusal box,
    // or the failure shake and sounds.
    virtual void performReaction(GroupPanel* first, int32_t firstIndex, GroupPanel* second, int32_t secondIndex);
    // A tap on a settled element: selects it, or unselects it when selected.
    virtual void onElementClicked(GroupPanel* panel, int32_t index);
    // One step toward showing the pending groups in the panels.
    virtual void openPendingGroups();

protected:
    // The element of "SELECT_ELEMENT" becomes the pending tap, its group the
    // pending group.
    virtual void takeSelectElementMessage();
    virtual void updateShake(double elapsedMs);

    struct Hit {
        GroupPanel* panel = nullptr;
        int32_t index = -1;
    };
    // The element under the point, the first panel first.
    Hit hitTestElement(const ofPoint& point);
    // The first grid image (by name) whose frame holds the point, edges
    // excluded; leftHalf tells the half of the area.
    std::string groupAtPoint(const ofPoint& point, bool* leftHalf = nullptr) const;
    bool isOverGroupImage(const ofPoint& point) const { return !groupAtPoint(point).empty(); }
    static bool panelContains(const GroupPanel& panel, const ofPoint& point);
    bool beginDrag(const ofPoint& point);
    bool isSettled(const std::string& element);
    // The popup leaves the screen without being destroyed.
    void closeHintsPopup();
    void placeHintsPopup();
    void showHintDeadEnd();

    // "pause" shows in the grid only, "back" in every other arrangement.
    void updatePauseBackButtons();
    void setLogBadgeImage(const std::string& path);
    void releaseLogBadgeImage();

    // --- Transitions ---

    // From one mode to the other, from now for 200 ms, the current state
    // copied as the start.
    void beginTransition(int32_t fromMode, int32_t toMode);
    // The start state copied into the current grid and panels.
    void applyTransitionStart();
    // Frame, scale and alpha at the transition's progress.
    void interpolateWidget(Widget& current, Widget& start, Widget& end, float progress);
    void animateGridImages(float progress);
    void animatePanel(GroupPanel& current, GroupPanel& start, GroupPanel& end, float progress);
    float transitionProgress() const;
    // The end state becomes the current one and the mode's actions run.
    void completeTransition();
    // At debug level: every image of the arrangement that stands, with its
    // frame in window pixels.
    void logArrangement();

    // --- Arrangements ---

    enum Side { kFirstSide = 1, kSecondSide = 2 };
    // The panels of one side (shown, and in the transition's start and end
    // states) and the other side: the operations below mirror each other.
    static Side otherSide(Side side) { return side == kFirstSide ? kSecondSide : kFirstSide; }
    static int32_t panelMode(Side side);
    GroupPanel& panelOn(Side side) { return side == kFirstSide ? m_firstPanel : m_secondPanel; }
    GroupPanel& startPanelOn(Side side) {
        return side == kFirstSide ? m_transition.startFirst : m_transition.startSecond;
    }
    GroupPanel& endPanelOn(Side side) { return side == kFirstSide ? m_transition.endFirst : m_transition.endSecond; }
    // From the grid to one panel; a second panel beside an open one; one of
    // two panels closing; the one open panel closing.
    void openPanel(Side side, const std::string& group);
    void addPanel(Side side, const std::string& group);
    void closeOneOfTwo(Side closing);
    void closePanel(Side side);
    // The centred grid (variant 1) of every group into the map.
    void layoutGrid(GroupImageMap& map);
    // The grid beside the open panel (variant 0): at the area's left edge
    // beside the second panel, at its right edge beside the first.
    void layoutSideGrid(GroupImageMap& map, Side openPanel);
    // The side grid at the panel's edge with the panel's own group image
    // at the panel's group-image frame, every other image moved off two of
    // its widths toward that edge, invisible.
    void layoutSideGridLeaving(GroupImageMap& map, const GroupPanel& panel, Side side);
    // The grid's columns split in two and moved beyond both screen edges;
    // names in the initial rectangles take their rectangle (consumed).
    void layoutIntroGrid(GroupImageMap& map);
    // The panel's element images for its group and its group image at the
    // side.
    void fillPanel(GroupPanel& panel, Side side, float alpha, float scale);
    // Filled invisible at scale 0, the group image beyond the edge.
    void fillPanelHidden(GroupPanel& panel, Side side);
    // Sets the panel's group (closed for an empty name) and empties its list.
    void setPanelGroup(GroupPanel& panel, const std::string& group);
    // The same for the side's panel at both ends of the transition.
    void setPanelGroups(Side side, const std::string& group);
    void clearSelectionIn(const GroupPanel& panel);

    ofRectangle m_area;
    double m_transitionStart = 0.0;
    double m_transitionEnd = 0.0;
    double m_runningTime = 0.0;
    int m_mode = kModeIntro;
    GroupImageMap m_groupImages;
    GroupPanel m_firstPanel;
    GroupPanel m_secondPanel;
    struct TransitionState {
        int fromMode = kModeIntro;
        int toMode = kModeIntro;
        GroupImageMap startGrid;
        GroupImageMap endGrid;
        GroupPanel startFirst;
        GroupPanel endFirst;
        GroupPanel startSecond;
        GroupPanel endSecond;
    } m_transition;
    std::string m_pressedGroup;
    GroupPanel* m_dragPanel = nullptr;
    int32_t m_dragIndex = -1;
    std::unique_ptr<ElementImage> m_draggedCopy;
    ofPoint m_grabOffset;
    GroupPanel* m_hoverPanel = nullptr;
    int32_t m_hoverIndex = -1;
    ElementSelection m_selection;
    std::vector<InitialRect> m_initialRects;
    // A child of the screen, not owned by the tree.
    std::unique_ptr<Label> m_titleLabel;
    std::unique_ptr<HintDialog> m_hintsPopup;
    std::string m_pendingFirstGroup;
    std::string m_pendingSecondGroup;
    std::string m_pendingFirstElement;
    std::string m_pendingSecondElement;
    std::string m_pendingTap;
    EffectorGroup m_effectors;
    int m_lastOpenedSide = 0;
    std::string m_backgroundPath;
    std::string m_logBadgePath;
    bool m_refreshLogBadge = false;
    LogicReactionInfo m_lastHint;
    ShakeTable m_shakes;
    double m_shakeClock = 0.0;
    // The ghost element offered by the open purchase box.
    struct GhostPurchase {
        std::string element;
        uint32_t price = 0;
    };
    std::unique_ptr<GhostPurchase> m_ghostPurchase;
    // Scratch lists kept between frames and transitions.
    std::vector<std::string> m_groupNames;
    std::vector<Game::ElementInfo*> m_groupElements;
};
