#pragma once
// The portrait play screen. So far its part in giving hints (it is the
// delegate of the hint popup and of the ad-hint listener, and turns a chosen
// hint level into a hint drawn from the current game's reactions, paid with
// that level's good) and its group area: the two opened panels, the group
// grid's images and the dragged copy, which it owns outside the widget tree
// and which its GroupsDrawer draws. Layout, touches and arrangements come
// with the rest of the screen.

#include <memory>

#include "game/HintDialogDelegate.h"
#include "game/ReactionInfo.h"
#include "screens/GroupPanel.h"

class LayoutGroups : public HintDialogDelegate {
public:
    LayoutGroups() = default;
    ~LayoutGroups() override;
    LayoutGroups(const LayoutGroups&) = delete;
    LayoutGroups& operator=(const LayoutGroups&) = delete;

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

    // The group area in z order: the first panel, the second, the grid's
    // images in name order and, while a drag runs, the dragged copy on top.
    void drawGroupArea();
    // Nothing for a closed panel; else its group image, then its element
    // images in list order.
    void drawPanel(GroupPanel& panel);

    GroupPanel& firstPanel() { return m_firstPanel; }
    GroupPanel& secondPanel() { return m_secondPanel; }
    GroupImageMap& groupImages() { return m_groupImages; }
    ElementSelection& selection() { return m_selection; }
    // A drag of the panel's element at index, shown by the copy (owned from
    // here on); a null panel ends the drag and drops the copy.
    void setDrag(GroupPanel* panel, int32_t index, std::unique_ptr<ElementImage> copy);
    GroupPanel* dragPanel() const { return m_dragPanel; }
    ElementImage* draggedCopy() const { return m_draggedCopy.get(); }

private:
    LogicReactionInfo m_lastHint;
    GroupPanel m_firstPanel;
    GroupPanel m_secondPanel;
    GroupImageMap m_groupImages;
    ElementSelection m_selection;
    GroupPanel* m_dragPanel = nullptr;
    int32_t m_dragIndex = -1;
    std::unique_ptr<ElementImage> m_draggedCopy;
};
