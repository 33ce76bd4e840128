#pragma once
// The grid of group pictures on a landscape pane's "game" page: one picture
// per group of the current game that holds visible elements, placed by a
// ready-made arrangement for that many groups from a template file and
// scaled down (never up) to the grid's size. A tap opens the group through
// the landscape game widget; the grid plays its half of the open and close
// animations. Layout key "GroupLandscapeWidgetGroups".

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "core/EventListener.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class BaseGroupLandscapeGameWidget;
class GroupImage;

// The place index an arrangement child's name stands for: the whole name in
// decimal digits, and the empty name as 0; -1 for anything else.
long groupPlaceIndex(const std::string& name);

class GroupLandscapeWidgetGroups : public Widget, public YButtonDelegate, public EventListener {
public:
    static constexpr const char* kTemplateFile = "interface/closed_groups_widget.xml";

    GroupLandscapeWidgetGroups();
    ~GroupLandscapeWidgetGroups() override;

    // The names of the current game's groups with visible elements, in
    // ascending order.
    virtual void refreshGroupNames();

    // Loads the template the first time and rebuilds the pictures when the
    // groups differ from those laid out.
    void enter() override;
    void leave() override;
    void layoutChildren() override;
    void update(double& elapsedMs) override;
    void buttonClicked(YButton* button) override;
    bool onEvent(Event*) override { return false; }

    // The tapped group's picture flies to target (grid space), the others
    // vanish, and the grid ends hidden at full alpha.
    void playOpenAnimation(GroupLandscapeWidgetGroups* grid, const std::string& group, const ofRectangle& target,
                           double durationMs, double delayMs);
    // The grid shows at once; the group's picture flies back from source and
    // the others grow from their centres.
    void playCloseAnimation(GroupLandscapeWidgetGroups* grid, const std::string& group, const ofRectangle& source,
                            double durationMs);
    bool isAnimating();

    void setGameWidget(BaseGroupLandscapeGameWidget* widget) { m_gameWidget = widget; }
    BaseGroupLandscapeGameWidget* getGameWidget() const { return m_gameWidget; }
    void setSide(int side) { m_side = side; }
    int getSide() const { return m_side; }

    const std::vector<std::string>& getGroupNames() const { return m_groupNames; }
    const std::vector<std::string>& getLaidOutNames() const { return m_laidOutNames; }
    const std::vector<std::unique_ptr<GroupImage>>& getGroupImages() const { return m_groupImages; }
    GroupImage* imageOf(const std::string& group) const;
    Widget& getTemplate() { return m_template; }
    float getCellWidth() const { return m_cellWidth; }
    float getCellHeight() const { return m_cellHeight; }
    EffectorGroup& getEffects() { return m_effects; }

private:
    void rebuildImages();
    void playSound(const char* name);

    BaseGroupLandscapeGameWidget* m_gameWidget = nullptr;
    Widget m_template;
    std::vector<std::string> m_groupNames;
    std::vector<std::string> m_laidOutNames;
    std::vector<std::unique_ptr<GroupImage>> m_groupImages;
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    EffectorGroup m_effects;
    int m_side = -1;
    // Arrangements already reported for a missing place, so a broken
    // template is logged once rather than every layout.
    std::set<size_t> m_reportedArrangements;
};
