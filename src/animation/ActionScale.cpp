/*
 * Resolves each run's start and end scales once, from the given values, the mode letters and the
 * scale the widget holds, then interpolates x and y linearly. ActionScale writes to the
 * transform's scale and sets the end exactly when it finishes; ActionButtonScale writes the same
 * values to a button's press scale. reset re-arms the resolution and reverse swaps the given ends.
 */
#include "animation/ActionScale.h"

#include <utility>

#include "ui/YButton.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

float scaleLerp(float a, float b, float x) { return a + (b - a) * x; }

}  // namespace

void ActionScale::resolveMode(const ofPoint& current) {
    m_needsInit = false;
    m_runFrom = from;
    m_runTo = to;
    if (mode.find('f') == std::string::npos) m_runFrom = current;
    if (mode.find('t') == std::string::npos) m_runTo = current;
    if (mode.find('o') != std::string::npos) {
        // Mode "fto" with from 1 and to 0.5 runs from 1 to 1.5.
        m_runTo.x += m_runFrom.x;
        m_runTo.y += m_runFrom.y;
        m_runTo.z += m_runFrom.z;
    }
    // "x" pins y to the current scale at both ends so only x moves, "y" pins x, and both letters
    // together pin both axes.
    if (mode.find('x') != std::string::npos) m_runFrom.y = m_runTo.y = current.y;
    if (mode.find('y') != std::string::npos) m_runFrom.x = m_runTo.x = current.x;
}

ofPoint ActionScale::scaleAt(float progress) const {
    // z is always 0, whatever the ends hold.
    return ofPoint(scaleLerp(m_runFrom.x, m_runTo.x, progress), scaleLerp(m_runFrom.y, m_runTo.y, progress), 0.0f);
}

void ActionScale::apply(float progress) {
    Widget* target = typed();
    // Without a target the ends stay unresolved, so a later apply with a target still resolves
    // them.
    if (m_needsInit && target) resolveMode(target->getTransform().getScale());
    if (target) target->getTransform().setScale(scaleAt(progress));
    if (!endReached()) return;
    if (target) target->getTransform().setScale(ofPoint(m_runTo.x, m_runTo.y, 0.0f));
    m_finished = true;
}

// Only the given ends swap; a run already resolved keeps its ends until the next reset.
void ActionScale::reverse() { std::swap(from, to); }

void ActionScale::reset() {
    Action::reset();
    m_needsInit = true;
}

bool ActionScale::load(const TiXmlElement* element) {
    Action::load(element);
    from = xmlGetPoint(element, "from", ofPoint(1.0f, 1.0f, 0.0f));
    to = xmlGetPoint(element, "to", ofPoint(1.0f, 1.0f, 0.0f));
    mode = toLower(xmlGetString(element, "mode", "ft"));
    return true;
}

void ActionButtonScale::apply(float progress) {
    Widget* target = typed();
    auto* button = dynamic_cast<YButton*>(target);
    if (m_needsInit && target) resolveMode(target->getTransform().getScale());
    if (button) button->setPressScale(scaleAt(progress));
    if (endReached()) m_finished = true;
}
