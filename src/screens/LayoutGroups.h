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
#include <memory>
#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "app/SetupQueue.h"
#include "core/EventListener.h"
#include "game/HintDialogDelegate.h"
#include "game/ReactionInfo.h"
#include "screens/GroupPanel.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"

class HintDialog;
class Label;

class LayoutGroups : public Layout,
                     public SetupQueue<LayoutGroups>,
                     public HintDialogDelegate,
                     public DialogDelegate,
                     public EventListener {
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

    // --- Hints ---

    // Opens the hint popup; from then on a hint paid by an advertisement is
    // given on this screen.
    void toggleHints();
    // The player chose a hint of the level: without a good of that level the
    // shop screen is asked for; otherwise a hint is given and, when there was
    // one to give, paid through GameFlow::useHint.
    void hintDialogClosed(int level) override;
    // Draws a hint from the current game; false when there is nothing to hint.
    bool applyHint(int level);
    // The reaction last given as a hint.
    const LogicReactionInfo& lastHint() const { return m_lastHint; }

    // Events the screen listens to while entered; none is answered here yet.
    bool onEvent(Event* event) override;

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

    // Hooks of combining, touches and navigation, which do nothing here.
    virtual void takeSelectElementMessage() {}
    virtual void openPendingGroups() {}
    virtual void performReaction(GroupPanel* first, int32_t firstIndex, GroupPanel* second, int32_t secondIndex);
    virtual void onElementClicked(GroupPanel* panel, int32_t index);
    virtual void updateShake() {}

    // "pause" shows in the grid only, "back" in every other arrangement.
    void updatePauseBackButtons();
    void setLogBadgeImage(const std::string& path);
    void releaseLogBadgeImage();

    // --- Transitions ---

    // From now for 200 ms, the current state copied as the start.
    void beginTransition();
    // The start state copied into the current grid and panels.
    void applyTransitionStart();
    // Frame, scale and alpha at the transition's progress.
    void interpolateWidget(Widget& current, Widget& start, Widget& end, float progress);
    void animateGridImages(float progress);
    void animatePanel(GroupPanel& current, GroupPanel& start, GroupPanel& end, float progress);
    float transitionProgress() const;
    // The end state becomes the current one and the mode's actions run.
    void completeTransition();

    // --- Arrangements ---

    enum Side { kFirstSide = 1, kSecondSide = 2 };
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
    // Scratch lists kept between frames and transitions.
    std::vector<std::string> m_groupNames;
    std::vector<Game::ElementInfo*> m_groupElements;
};
