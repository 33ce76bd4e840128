#pragma once
// Runs one child action again and again: a given number of times ("repeat"),
// while a condition holds ("repeat_if", tested each time a run ends), or for
// ever. A counted repeat reports its end, and tells its delegate, in the
// update after the one in which the last run ended. Layout key
// "ActionRepeat". Owns its child.

#include <memory>
#include <string>

#include "animation/Action.h"

class ActionRepeat : public Action {
public:
    ActionRepeat() = default;

    // A repeat of the child (owned from now on) for code; count <= 0 repeats
    // for ever.
    static ActionRepeat* create(EffectorWidget* child, int count);

    void update(double& elapsedMs) override;
    void apply(float progress) override;
    bool isFinished() override;
    void reset() override;
    // Ends the child and, for a counted repeat, the repeat with it; a repeat
    // for ever keeps running.
    void finish() override;
    void setTarget(Widget* widget) override;
    Widget* bindTarget(Widget* root, Widget* fallback) override;

    // The base attributes, "repeat_if", "repeat" (-1, for ever, when
    // missing) and the first child element that makes a widget effector.
    bool load(const TiXmlElement* element) override;

    EffectorWidget* getChild() const { return m_child.get(); }
    int getCount() const { return m_count; }
    int getDone() const { return m_done; }
    const std::string& getCondition() const { return m_condition; }

private:
    std::unique_ptr<EffectorWidget> m_child;
    int m_count = 1;
    int m_done = 0;
    std::string m_condition;
    bool m_stopped = false;
};
