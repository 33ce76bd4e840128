/*
 * A group advances all its owned child effectors with each delta, while a chain advances only the
 * child at m_current and moves on once it finishes. Reset, finish and target binding are passed
 * down to every child, and load builds the children from child elements by their names. The
 * chain's index reaching the child count is its whole finished test.
 */
#include "animation/ActionGroup.h"

#include <tinyxml.h>


// --- ActionGroup ---

void ActionGroup::update(double& elapsedMs) {
    Effector::update(elapsedMs);
    stepChildren(elapsedMs);
}

void ActionGroup::stepChildren(double& elapsedMs) {
    // Each child gets its own copy, so no child can change what the next
    // one is given.
    for (size_t i = 0; i < m_children.size(); ++i) {
        double childElapsed = elapsedMs;
        m_children[i]->update(childElapsed);
    }
}

bool ActionGroup::isFinished() {
    for (const auto& child : m_children)
        if (!child->isFinished()) return false;
    return true;
}

void ActionGroup::reset() {
    Effector::reset();
    for (const auto& child : m_children) child->reset();
}

void ActionGroup::finish() {
    // Called qualified, so when a chain finishes through here this tests the children themselves
    // rather than the chain's index.
    if (ActionGroup::isFinished()) return;
    Effector::finish();
    for (const auto& child : m_children) child->finish();
}

void ActionGroup::setTarget(Widget* widget) {
    Action::setTarget(widget);
    for (const auto& child : m_children) child->setTarget(widget);
}

Widget* ActionGroup::bindTarget(Widget* root, Widget* fallback) {
    Widget* bound = Action::bindTarget(root, fallback);
    // Children bind from the same root; when the group found no target of its own they use the
    // caller's fallback instead.
    for (const auto& child : m_children) child->bindTarget(root, bound ? bound : fallback);
    return bound;
}

void ActionGroup::setActions(std::vector<EffectorWidget*> actions) {
    m_children.clear();
    // Null entries are dropped, so every held child is non-null.
    for (EffectorWidget* action : actions)
        if (action) m_children.emplace_back(action);
}

bool ActionGroup::load(const TiXmlElement* element) {
    Action::load(element);
    m_children.clear();
    // Child elements whose names make no effector are skipped without a message.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<EffectorWidget> effector(createEffectorByName(child->ValueStr()));
        if (!effector) continue;
        effector->load(child);
        m_children.push_back(std::move(effector));
    }
    return true;
}

// --- ActionChain ---

bool ActionChain::isFinished() { return m_current >= static_cast<int>(m_children.size()); }

void ActionChain::reset() {
    ActionGroup::reset();
    m_current = 0;
}

void ActionChain::finish() {
    if (isFinished()) return;
    ActionGroup::finish();
    // Moving the index to the count makes isFinished true from now on, whatever the children
    // report.
    m_current = static_cast<int>(m_children.size());
}

void ActionChain::setActions(std::vector<EffectorWidget*> actions) {
    ActionGroup::setActions(std::move(actions));
    m_current = 0;
}

void ActionChain::stepChildren(double& elapsedMs) {
    // Returning once the index equals the count keeps the index below in range.
    if (isFinished()) return;
    double childElapsed = elapsedMs;
    EffectorWidget* child = m_children[static_cast<size_t>(m_current)].get();
    child->update(childElapsed);
    // The index moves only after a child reports finished, so the next child gets its first delta
    // in the following update.
    if (child->isFinished()) ++m_current;
}

bool ActionChain::load(const TiXmlElement* element) {
    ActionGroup::load(element);
    m_current = 0;
    return true;
}
