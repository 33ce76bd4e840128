/*
 * Turns a slot lever into a touch control that sends the spin event. With "is_movable" set, the
 * single "img" knob follows the finger down, and a spin fires when it is released within reach of
 * the bottom. Otherwise the "up", "middle" and "down" frames show one at a time according to the
 * vertical band the finger is in, a spin fires on release in the last band, and update springs the
 * lever back one frame per step while it is not held.
 */
#include "modes/slot/LeverWidget.h"

#include <algorithm>
#include <cmath>

#include "core/EventManager.h"
#include "utils/XmlHelpers.h"

void LeverWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_movable = xmlGetInt(element, "is_movable", 0) != 0;
    m_frames.clear();
    // The frame names are fixed by the mode; children that are not found are skipped, so there may
    // be fewer frames.
    const std::vector<const char*> names =
        m_movable ? std::vector<const char*>{"img"} : std::vector<const char*>{"up", "middle", "down"};
    for (const char* name : names)
        if (Widget* frame = findChild(name, false)) m_frames.push_back(frame);
}

void LeverWidget::enter() {
    Widget::enter();
    m_index = 0;
    showFrame();
}

void LeverWidget::showFrame() {
    if (m_frames.empty()) return;
    // Out-of-range indexes, such as -1 or the frame count from segmentOf, are pulled to the
    // nearest frame.
    m_index = std::clamp(m_index, 0, static_cast<int>(m_frames.size()) - 1);
    for (size_t i = 0; i < m_frames.size(); ++i) m_frames[i]->setVisible(static_cast<int>(i) == m_index);
}

int LeverWidget::segmentOf(float y) const {
    // A height of 300 with three frames gives 100 per band: y = 250 is band 2, y = -50 truncates
    // to 0, and y = 1000 clamps to 3.
    const float segment = getFrame().height / static_cast<float>(m_frames.size());
    // A zero, negative or non-number band height yields band 0.
    if (!(segment > 0.0f)) return 0;
    // Clamped before the conversion, so that a point far off the lever
    // still names a part (showFrame clamps it into the frames).
    const float frames = static_cast<float>(m_frames.size());
    return static_cast<int>(std::clamp(y / segment, -1.0f, frames));
}

void LeverWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // Frame 0 is the rest position, and nothing springs back while the lever is held.
    if (m_index < 1 || m_dragging) return;
    m_springElapsed += elapsedMs;
    // The lever moves one frame per kSpringStepMs with the surplus carried over, so from frame 2
    // it takes two steps to rest.
    if (m_springElapsed >= kSpringStepMs) {
        m_springElapsed -= kSpringStepMs;
        --m_index;
        showFrame();
    }
}

bool LeverWidget::touchDown(const ofPoint& point) {
    if (Widget::touchDown(point)) return true;
    const ofPoint local = toLocal(point);
    // A grab starts only in the top band of the lever's own bounds.
    if (!getLocalBounds().inside(local) || m_frames.empty() || segmentOf(local.y) != 0) return false;
    if (m_movable) {
        Widget* knob = m_frames.front();
        // In knob mode the touch must also land on the knob, tested against the knob's horizontal
        // place at the same y.
        if (!knob->getLocalBounds().inside(local.x - knob->getPosition().x, local.y)) return false;
    }
    m_index = 0;
    showFrame();
    m_dragging = true;
    return true;
}

void LeverWidget::touchMoved(const ofPoint& point) {
    if (m_capturedChild) {
        Widget::touchMoved(point);
        return;
    }
    if (m_frames.empty()) return;
    const ofPoint local = toLocal(point);
    if (m_movable) {
        Widget* knob = m_frames.front();
        // The knob's y is kept between 0 and the lever's height, offset by half the knob's width.
        const float y = std::clamp(local.y - knob->getFrame().width / 2.0f, 0.0f, getFrame().height);
        knob->setPosition(knob->getPosition().x, y);
    } else {
        m_index = segmentOf(local.y);
        showFrame();
    }
}

void LeverWidget::touchUp(const ofPoint& point) {
    if (m_capturedChild) {
        Widget::touchUp(point);
        return;
    }
    m_dragging = false;
    if (m_frames.empty()) return;
    const ofPoint local = toLocal(point);
    if (m_movable) {
        Widget* knob = m_frames.front();
        // A spin needs the knob within kKnobReach of the bottom; the knob then returns to the top
        // whether or not it fired.
        if (std::fabs(knob->getPosition().y - getFrame().height) < kKnobReach) sendEventByName(e_sm_spin, this);
        knob->setPosition(knob->getPosition().x, 0.0f);
        return;
    }
    m_index = segmentOf(local.y);
    showFrame();
    // In frame mode only a release in the last band spins; the lever then springs back through
    // update.
    if (m_index == static_cast<int>(m_frames.size()) - 1) sendEventByName(e_sm_spin, this);
}
