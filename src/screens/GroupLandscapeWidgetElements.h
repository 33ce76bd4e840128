#pragma once
// The element pane of a landscape pane's "game" page: the open group's
// picture (its close button), a sketch of the group, a frame, and the
// group's elements in the numbered slots of the page's layout, held ones
// first and then in the language's alphabet order. The landscape game widget
// drives it; the base carries the behaviour, GroupLandscapeWidgetElements
// (layout key "GroupLandscapeWidgetElements") lays the slots out and finds
// the element under a dragged one.

#include <string>
#include <utility>
#include <vector>

#include "animation/EffectorGroup.h"
#include "game/Game.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class BaseElementImage;
class BaseGroupLandscapeGameWidget;
class ElementImage;
class GroupImage;
class YImage;

// Held elements (count above 0) before the others; within each, the
// language's alphabet order of the names.
bool elementOrderLess(const Game::ElementInfo* a, const Game::ElementInfo* b);

// A group and its elements; the records belong to the current game.
struct LandscapeGroup {
    std::string name;
    std::vector<Game::ElementInfo*> elements;

    bool operator==(const LandscapeGroup& other) const {
        return name == other.name && elements == other.elements;
    }
    bool operator!=(const LandscapeGroup& other) const { return !(*this == other); }
};

class BaseGroupLandscapeWidgetElements : public Widget, public YButtonDelegate {
public:
    static constexpr const char* kSketchFolder = "groups/sketch/";

    BaseGroupLandscapeWidgetElements();
    ~BaseGroupLandscapeWidgetElements() override;

    // Takes the group and lays the pane out for its elements at once.
    virtual void setGroup(const std::string& group);
    virtual const std::string& groupName() const { return m_group.name; }
    virtual const std::vector<Game::ElementInfo*>& elementList() const { return m_group.elements; }
    // "group_placeholder" in the pane's space; empty without one.
    virtual ofRectangle placeholderRect();
    virtual void playOpenAnimation(const std::string& group, double durationMs);
    virtual void playCloseAnimation(const std::string& group, double durationMs);
    // Shows the group and fades everything out again but the named element.
    virtual void playPresentAnimation(const std::string& element, double durationMs, double delayMs);
    // The element image the dragged widget covers most, and the share of
    // that image it covers; null and 0 when none.
    virtual std::pair<ElementImage*, float> elementUnder(Widget* dragged) = 0;
    // The image showing exactly that element; null when none does.
    virtual BaseElementImage* findElementImage(const std::string& element);
    virtual bool isAnimating();
    virtual void clearElementImages();
    virtual void loadSketch();
    // The same answer as groupName, for callers that hold the other entry.
    virtual const std::string& currentGroupName() const { return groupName(); }
    virtual void rememberLayout(const LandscapeGroup& group) { m_laidOut = group; }
    virtual void setCloseButton(GroupImage* button);
    virtual GroupImage* closeButton() const { return m_closeButton; }
    virtual const std::vector<Widget*>& elementImages() const { return m_elementImages; }
    virtual void addElementImage(Widget* image) { m_elementImages.push_back(image); }

    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    // The close button closes the group, unless an animation runs.
    void buttonClicked(YButton* button) override;

    void setGameWidget(BaseGroupLandscapeGameWidget* widget) { m_gameWidget = widget; }
    BaseGroupLandscapeGameWidget* getGameWidget() const { return m_gameWidget; }
    void setSide(int side) { m_side = side; }
    int getSide() const { return m_side; }
    const std::string& getSketchPath() const { return m_sketchPath; }
    const LandscapeGroup& getLaidOut() const { return m_laidOut; }
    EffectorGroup& getEffects() { return m_effects; }
    YImage* sketchImage();

protected:
    // The current game's elements of the group, in pane order.
    void refreshElements();
    void releaseSketch();
    void runAnimation(Effector* chain);

    BaseGroupLandscapeGameWidget* m_gameWidget = nullptr;
    LandscapeGroup m_group;
    LandscapeGroup m_laidOut;
    GroupImage* m_closeButton = nullptr;
    std::string m_sketchPath;
    std::vector<Widget*> m_elementImages;
    EffectorGroup m_effects;
    int m_side = -1;
};

class GroupLandscapeWidgetElements : public BaseGroupLandscapeWidgetElements {
public:
    GroupLandscapeWidgetElements() = default;

    void layoutChildren() override;
    std::pair<ElementImage*, float> elementUnder(Widget* dragged) override;
};
