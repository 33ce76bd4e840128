#pragma once
// Runs its child actions together: every update hands the same delta to
// each child, in order, from the first update on (the group's own delay
// holds nobody back). The group is finished when every child is; it never
// tells its delegate. Layout key "ActionGroup". Owns its children.

#include <memory>
#include <vector>

#include "animation/Action.h"

class ActionGroup : public Action {
public:
    ActionGroup() = default;

    // The base update (which finishes nothing), then stepChildren.
    void update(double& elapsedMs) override;
    // Every child finished; true when there are none.
    bool isFinished() override;
    void reset() override;
    // Finishes every child that is not yet finished.
    void finish() override;
    void setTarget(Widget* widget) override;
    Widget* bindTarget(Widget* root, Widget* fallback) override;

    // Replaces the children (owned from now on).
    virtual void setActions(std::vector<EffectorWidget*> actions);
    // Advances the children by the delta.
    virtual void stepChildren(double& elapsedMs);

    // The base attributes, then every child element that makes a widget
    // effector, in document order, replacing the children held before.
    bool load(const TiXmlElement* element) override;

    const std::vector<std::unique_ptr<EffectorWidget>>& getChildren() const { return m_children; }

protected:
    std::vector<std::unique_ptr<EffectorWidget>> m_children;
};

// Runs its children one after another, at most one step of one child per
// update: the next child starts in the update after the one in which the
// previous one finished. Layout key "ActionChain".
class ActionChain : public ActionGroup {
public:
    ActionChain() = default;

    // The index of the running child; the child count once all are done.
    bool isFinished() override;
    void reset() override;
    void finish() override;
    void setActions(std::vector<EffectorWidget*> actions) override;
    void stepChildren(double& elapsedMs) override;
    bool load(const TiXmlElement* element) override;

    int getCurrent() const { return m_current; }

private:
    int m_current = 0;
};
