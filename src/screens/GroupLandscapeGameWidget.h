#pragma once
// Ties the two panes of a landscape game screen together: the pane
// controllers "left" (side 0) and "right" (side 1), each with a "game" page
// holding a group grid ("groups") and an element pane ("elements"). It opens
// and closes groups in them, switches their pages, answers the two search
// buttons, and keeps a queue of requests (bring a side to a group, select or
// combine elements) that runs one step per idle frame; when it becomes idle
// again it tells the screen that the groups were rearranged.
// GroupLandscapeGameWidget (layout key "GroupLandscapeGameWidget") fills in
// what the base leaves open. Main thread only.

#include <deque>
#include <map>
#include <string>
#include <vector>
#include <utility>

#include "animation/EffectorGroup.h"
#include "core/EventListener.h"
#include "menus/TutorialScreenViews.h"
#include "screens/PaneControllerWidget.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"
#include "ui/YButton.h"
#include "widgets/BaseElementImage.h"

class AlphabetWidget;
class BaseGroupLandscapeWidgetElements;
class ElementImage;
class GroupLandscapeWidgetGroups;

// One queued request: bring sides to groups, then select the named elements
// or, with combine set, combine them.
struct GameWidgetSelection {
    bool openLeft = false;
    bool openRight = false;
    std::pair<std::string, std::string> groups;
    int combine = 0;
    std::pair<std::string, std::string> elements;
};

// What openGroupOnSide is asked to do.
struct GroupOnSide {
    int side = 0;
    std::string group;
    bool instant = false;
};

class BaseGroupLandscapeGameWidget : public Widget,
                                     public ElementImageDelegate,
                                     public DialogDelegate,
                                     public YButtonDelegate,
                                     public EventListener,
                                     public PaneControllerWidgetDelegate,
                                     public TutorialLandscapeView {
public:
    using Panes = std::pair<GroupLandscapeWidgetGroups*, BaseGroupLandscapeWidgetElements*>;

    static constexpr double kOpenMs = 200.0;
    static constexpr double kPresentMs = 700.0;
    static constexpr int kDragLayerZ = 2000;
    static constexpr float kLiftScale = 1.3f;
    static constexpr float kTargetRatio = 0.3f;
    static constexpr float kWobbleSpeed = 10.0f;
    static constexpr float kWobbleDegrees = 5.0f;

    BaseGroupLandscapeGameWidget();
    ~BaseGroupLandscapeGameWidget() override;

    // Forgets the drag source and image, the selection and the drop target
    // without deleting anything.
    virtual void clearDragState();
    virtual bool isShowingGrids() = 0;
    virtual void openGroupsOnBothSides(const std::string& left, const std::string& right, bool instant) = 0;
    // One step towards the side standing on the group: a page switch, a
    // close or an open; true once it stands there.
    virtual bool goToGroup(int side, const std::string& group, bool instant) = 0;
    virtual void openGroup(GroupLandscapeWidgetGroups* grid, const std::string& group, bool instant);
    // The pane closes; group is the one wanted next, which the grid flies
    // back into its cell.
    virtual void closeGroup(BaseGroupLandscapeWidgetElements* pane, const std::string& group, bool instant);
    virtual void switchPage(int side, const std::string& page, const std::string& transition);
    virtual void askBuyGhostElement(Game::ElementInfo* element);
    virtual void selectElement(BaseElementImage* image);
    virtual void selectElementByName(BaseGroupLandscapeWidgetElements* pane, const std::string& element);
    virtual BaseElementImage* selectedElement() const { return m_selectedElement.get(); }
    virtual void combineByNames(const std::string& left, const std::string& right);
    virtual void performReaction(BaseElementImage* first, BaseElementImage* second);
    virtual void queueOpenGroups(bool openLeft, const std::string& left, bool openRight, const std::string& right);
    // Blocks the screen, then opens the group on the side with the slow
    // present animation, the right side 700 ms after the left.
    virtual void presentGroup(int side, const std::string& group, const std::string& element);
    // The group shown complete at once.
    virtual void showGroupAt(int side, const std::string& group);
    virtual void queueReturnToGrids(bool left, bool right);
    virtual void queueReturnToGrid(int side);
    // Of the pages shown over the panes' groups (a hint page, the log, an
    // A-Z list), the one opened last goes back to what it covered, and
    // nothing else changes; false when both panes show their groups.
    bool closeLastPage();
    // The side's pane back from any page but its groups to what that page
    // covered; false when it shows its groups.
    bool closePage(int side);
    virtual BaseElementImage* selectionTarget(BaseElementImage* image) = 0;
    virtual void queueSelectElement(const std::string& element, int side);
    virtual void queueSelectElementOnSide(const std::string& element, int side) { queueSelectElement(element, side); }
    virtual void presentReaction(const std::string& leftElement, const std::string& leftGroup,
                                 const std::string& rightElement, const std::string& rightGroup) = 0;
    virtual PaneControllerWidget* paneAt(int side) const;
    virtual bool isBusy();
    virtual void bindSide(int side);
    virtual std::string sideName(int side) const;
    virtual YButton* bindSearchButton(int side);
    virtual YButton* searchButton(int side);
    virtual GroupLandscapeWidgetGroups* groupsPaneOf(BaseGroupLandscapeWidgetElements* pane) const;
    virtual BaseGroupLandscapeWidgetElements* elementsPaneOf(GroupLandscapeWidgetGroups* grid) const;
    // Carries out the oldest request as far as it can; true when it is done
    // (or there was none) and has left the queue.
    virtual bool runNextRequest();
    // Every step at once: page, close, open.
    virtual void openGroupOnSide(const GroupOnSide& request);
    virtual void endDrag();
    virtual void clearSelection();
    virtual void clearDropTarget();
    virtual void unbindPanes();
    virtual Panes panesOfController(PaneControllerWidget* controller) const;
    virtual std::map<int, PaneControllerWidget*> paneControllers() const { return m_paneControllers; }
    virtual std::map<int, Panes> sidePanes() const { return m_sidePanes; }
    virtual void queueRequest(bool openLeft, bool openRight, const std::string& leftGroup,
                              const std::string& rightGroup, int combine, const std::string& leftElement,
                              const std::string& rightElement);
    virtual ElementImage* createDragImage(Game::ElementInfo* element, const std::string& name) = 0;
    virtual bool interceptCombine(BaseElementImage* first, BaseElementImage* second) = 0;
    virtual void onCombineIntercepted(BaseElementImage*, BaseElementImage*) {}
    virtual void willPerformReaction(BaseElementImage* first, BaseElementImage* second) = 0;
    virtual bool canCombine(BaseElementImage* target, BaseElementImage* source) = 0;
    virtual void otherElementTouched(BaseElementImage* selected, BaseElementImage* touched) = 0;

    void enter() override;
    void leave() override;
    void reset() override;
    void update(double& elapsedMs) override;

    void elementTouchBegan(BaseElementImage* image, const ofPoint& point) override;
    void elementTouchMoved(BaseElementImage* image, const ofPoint& point) override;
    void elementTouchEnded(BaseElementImage* image, const ofPoint& point) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    // The search buttons.
    void buttonClicked(YButton* button) override;
    // "e_open_group", consumed only while no effect runs.
    bool onEvent(Event* event) override;

    // What the first-game tutorial sees: each side's controller and the
    // "elements" and "groups" panes of its page "game".
    bool tutorialHasPanes(int side) const override;
    bool tutorialPaneBusy(int side) const override;
    std::string tutorialPageName(int side) const override;
    Widget* tutorialElementsPane(int side) const override;
    Widget* tutorialGroupsGrid(int side) const override;
    std::string tutorialPaneGroup(int side) const override;
    std::vector<std::string> tutorialGridGroups(int side) const override;
    bool tutorialGridSettling(int side) const override;
    Widget* tutorialElementImage(int side, const std::string& element) const override;
    std::string tutorialPickedElement() const override;
    void pageChanged(PaneControllerWidget* controller, const std::string& page) override;

    const std::deque<GameWidgetSelection>& requests() const { return m_requests; }
    const std::string& lastPage() const { return m_lastPage; }
    Widget& dragLayer() { return m_dragLayer; }
    YButton& blocker() { return m_blocker; }
    EffectorGroup& effects() { return m_effects; }
    int selectedSide() const { return m_selectedSide; }

protected:
    BaseGroupLandscapeWidgetElements* elementsPaneOfSide(int side) const;
    // The index "search" of the side's search page while that page is shown.
    AlphabetWidget* searchAlphabet(int side) const;
    // A short touch with no drop target: combine with the selection, open a
    // search result's group, or select.
    void tapped(BaseElementImage* source);
    void sendElementEvent(const char* name, BaseElementImage* image);
    // Ends the failure shakes at once, each putting its element back.
    void stopFailureShakes();
    // The two images swing against each other and the player hears of it.
    void failCombine(Game& game, BaseElementImage* first, BaseElementImage* second);
    // Adds "initgame_params_new_group_reward" mana when the reaction showed
    // a new group in the main game.
    static void rewardNewGroup(Game& game, size_t groupsBefore);
    // The image's origin in the space of the top of its tree, and its size.
    static ofRectangle rectOnScreen(Widget* image);
    static bool isGhost(const BaseElementImage* image);
    // The side's pane controller, grid and element pane all exist.
    bool sideCanBeReached(int side) const;
    // The pane's placeholder rectangle in the grid's space.
    static ofRectangle targetInGrid(GroupLandscapeWidgetGroups* grid, BaseGroupLandscapeWidgetElements* pane);
    static void sendGroupEvent(const std::string& group, int side, const char* action);
    static bool showsPage(PaneControllerWidget* controller, const std::string& page);
    // The side's pane back from the hint page; false when it shows another.
    bool closeHintPage(int side);
    // At verbose log level, once the panes stand still after a change: the
    // window-pixel frames of the pictures shown on each side, so that a test
    // driving the window can find what it taps and drags.
    void logArrangement();
    // Notes the group each side shows open, for the next enter.
    void rememberOpenGroups();

    std::map<int, PaneControllerWidget*> m_paneControllers;
    std::string m_lastPage = "game";
    // The side whose pane last turned to a page other than its groups: back
    // closes that page first.
    int m_lastPageSide = 1;
    std::map<int, Panes> m_sidePanes;
    // Element images die when a pane is laid out again: held by handle.
    WidgetHandle<BaseElementImage> m_dragSource;
    std::string m_pageElementName;
    ElementImage* m_dragImage = nullptr;
    ofPoint m_dragStart;
    ofPoint m_touchStart;
    Widget m_dragLayer;
    YButton m_blocker;
    WidgetHandle<BaseElementImage> m_selectedElement;
    int m_selectedSide = 0;
    EffectorGroup m_effects;
    WidgetHandle<BaseElementImage> m_dropTarget;
    std::deque<GameWidgetSelection> m_requests;
    // A ghost element offered for sale, by the tag of its box.
    struct PendingPurchase {
        std::string element;
        uint32_t price = 0;
    };
    std::map<int32_t, PendingPurchase> m_pendingPurchases;
    int32_t m_nextPurchaseTag = 1;
    std::string m_loggedArrangement;
    // The group open on each side when the widget last left, with the
    // groups its grid held then, and the game.
    struct OpenGroup {
        std::string group;
        std::vector<std::string> grid;
    };
    std::map<int, OpenGroup> m_openAtLeave;
    std::string m_gameAtLeave;
};

class GroupLandscapeGameWidget : public BaseGroupLandscapeGameWidget {
public:
    GroupLandscapeGameWidget() = default;

    bool isShowingGrids() override;
    void openGroupsOnBothSides(const std::string& left, const std::string& right, bool instant) override;
    bool goToGroup(int side, const std::string& group, bool instant) override;
    BaseElementImage* selectionTarget(BaseElementImage* image) override { return image; }
    void presentReaction(const std::string& leftElement, const std::string& leftGroup,
                         const std::string& rightElement, const std::string& rightGroup) override;
    ElementImage* createDragImage(Game::ElementInfo* element, const std::string& name) override;
    bool interceptCombine(BaseElementImage*, BaseElementImage*) override { return false; }
    void willPerformReaction(BaseElementImage*, BaseElementImage*) override {}
    bool canCombine(BaseElementImage*, BaseElementImage*) override { return true; }
    void otherElementTouched(BaseElementImage*, BaseElementImage*) override {}
};
