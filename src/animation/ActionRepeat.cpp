/*
 * Drives one owned child through runs: after the repeat's delay each update passes the delta on,
 * counts a run when the child finishes, tests the condition, and resets the child for another run
 * unless the repeat is done. isFinished decides the end from the stop flag, a duration, or the run
 * count, and apply only copies that into m_finished. Reset, finish and target binding are passed
 * to the child.
 */
#include "animation/ActionRepeat.h"

#include <tinyxml.h>

#include "ui/WidgetXmlSymbolResolver.h"
#include "utils/ConditionParser.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

ActionRepeat* ActionRepeat::create(EffectorWidget* child, int count) {
    auto* repeat = new ActionRepeat();
    repeat->m_child.reset(child);
    repeat->m_count = count;
    return repeat;
}

void ActionRepeat::update(double& elapsedMs) {
    Effector::update(elapsedMs);
    // m_elapsed comes from the base update just above; nothing reaches the child during the delay
    // or after the end.
    if (!m_child || m_elapsed < delay || m_finished || isFinished()) return;
    double childElapsed = elapsedMs;
    m_child->update(childElapsed);
    // A run is counted only in the update in which the child reports finished.
    if (!m_child->isFinished()) return;
    ++m_done;
    if (!m_condition.empty()) {
        Widget* target = getTarget();
        bool holds = false;
        if (target) {
            // With a target the widget evaluates the condition under the name "repeat_if".
            holds = target->evaluateCondition("repeat_if", m_condition);
        } else {
            // Without a widget the "$" words answer for nobody; a text that
            // does not parse is still logged and counts as false.
            WidgetXmlSymbolResolver resolver(nullptr);
            ConditionParser parser(&resolver);
            parser.text = m_condition;
            holds = parser.evaluate();
            if (parser.failed()) {
                logMessage(OF_ERROR, "repeat_if of an action without a widget does not parse, taken as false: %s",
                           m_condition.c_str());
                holds = false;
            }
        }
        if (!holds) {
            // A false condition stops the repeat until the next reset and leaves the child
            // finished.
            m_stopped = true;
            return;
        }
    }
    // With repeat 3, the third finished run makes m_done 3, so isFinished is already true and the
    // child is not reset.
    if (!isFinished()) m_child->reset();
}

void ActionRepeat::apply(float progress) {
    (void)progress;
    if (isFinished()) m_finished = true;
}

bool ActionRepeat::isFinished() {
    if (m_stopped) return true;
    // With a duration the end is whatever the base timing has set in m_finished, not the run
    // count.
    if (duration > 0.0) return m_finished;
    // A count of zero or less never ends by counting.
    if (m_count <= 0) return false;
    return m_done >= m_count;
}

void ActionRepeat::reset() {
    Effector::reset();
    if (m_child) {
        m_child->reset();
        // m_done is cleared only when there is a child.
        m_done = 0;
    }
    m_stopped = false;
}

void ActionRepeat::finish() {
    if (isFinished()) return;
    Effector::finish();
    if (m_child) m_child->finish();
    if (m_count <= 0) return;
    // Ended as if its runs were done, in this step; the count itself stays
    // for the next reset.
    m_stopped = true;
    m_finished = true;
    notifyIfFinished();
}

void ActionRepeat::setTarget(Widget* widget) {
    Action::setTarget(widget);
    if (m_child) m_child->setTarget(widget);
}

Widget* ActionRepeat::bindTarget(Widget* root, Widget* fallback) {
    Widget* bound = Action::bindTarget(root, fallback);
    if (m_child) m_child->bindTarget(root, bound ? bound : fallback);
    return bound;
}

bool ActionRepeat::load(const TiXmlElement* element) {
    Action::load(element);
    m_condition = xmlGetString(element, "repeat_if", "");
    m_count = xmlGetInt(element, "repeat", -1);
    // A layout with no usable child leaves the repeat without one, and update then does nothing.
    m_child.reset();
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::unique_ptr<EffectorWidget> effector(createEffectorByName(child->ValueStr()));
        if (!effector) continue;
        effector->load(child);
        m_child = std::move(effector);
        // Only the first element that makes an effector is kept; later ones are not read.
        break;
    }
    return true;
}
