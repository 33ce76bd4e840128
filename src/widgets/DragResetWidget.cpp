/*
 * Drives a drag-to-reset slider as a small state machine. touchDown moves from idle to dragging,
 * and touchUp either asks for confirmation or starts a return. update glides a returning handle
 * home and sets the fade widget's alpha. dialogDidClose either restarts the episode or sends the
 * handle back. The handles can be empty, and each step checks them before use.
 */
#include "widgets/DragResetWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "core/Command.h"
#include "shop/BoxServices.h"
#include "ui/YMessageBox.h"
#include "utils/XmlHelpers.h"

namespace {

// The glide closes this share of the distance left per second.
constexpr double kGlideRate = 10.0;
// Within this many units the handle snaps to rest.
constexpr float kSnapDistance = 1.0f;

}  // namespace

void DragResetWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    auto directChild = [&](const char* attribute) -> Widget* {
        const std::string name = xmlGetString(element, attribute, "");
        // Only direct children are searched; a missing or empty attribute leaves the handle empty.
        return name.empty() ? nullptr : findChild(name, false);
    };
    m_drag = directChild("drag");
    m_target = directChild("target");
    m_alpha = directChild("alpha");
    m_resetEpisode = xmlGetString(element, "reset", "");
    m_threshold = xmlGetFloat(element, "threshold", 0.0f);
}

void DragResetWidget::enter() {
    Widget::enter();
    if (Widget* drag = m_drag.get()) m_restPosition = drag->getPosition();
    // The threshold is overwritten, so later enters keep the derived value. Example: target width
    // 200 gives 60 units.
    if (Widget* target = m_target.get(); target && m_threshold <= 1.0f)
        m_threshold = 0.3f * target->getFrame().width;
}

bool DragResetWidget::touchDown(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    Widget* drag = m_drag.get();
    // A grab starts only when idle with both handles set and the point inside the handle's frame,
    // so touches during a glide or confirmation go to the children.
    if (drag && m_target && m_state == kIdle && drag->getFrame().inside(local)) {
        // The offset keeps the handle at the same place relative to the finger while it moves.
        m_grabOffset = drag->getPosition() - point;
        m_state = kDragging;
        return true;
    }
    return Widget::touchDown(point);
}

void DragResetWidget::touchMoved(const ofPoint& point) {
    Widget* drag = m_drag.get();
    // Only x follows the finger; y stays pinned to the rest position.
    if (drag && m_state == kDragging) drag->setPosition(m_grabOffset.x + point.x, m_restPosition.y);
    Widget::touchMoved(point);
}

void DragResetWidget::touchUp(const ofPoint& point) {
    if (m_drag) {
        // A release closer to the target than the threshold asks to confirm; any farther release
        // glides back without asking.
        if (horizontalDistance() < m_threshold) {
            m_state = kConfirming;
            if (BoxServices* boxes = boxServices())
                boxes->showMessageBox(this, 0, "MESSAGEBOX_RESET_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        } else {
            m_state = kReturning;
        }
    }
    Widget::touchUp(point);
}

void DragResetWidget::update(double& elapsedMs) {
    Widget* drag = m_drag.get();
    Widget* target = m_target.get();
    if (drag && target) {
        if (m_state == kReturning) glideBack(elapsedMs);
        if (m_state != kIdle) {
            if (Widget* alpha = m_alpha.get()) {
                const float distance = horizontalDistance();
                const float width = alpha->getFrame().width;
                // The alpha is the distance over the fade widget's width, capped at 1. Example:
                // width 100 and distance 40 give 0.4.
                alpha->setAlpha(width > distance ? distance / width : 1.0f);
            }
        }
    }
    Widget::update(elapsedMs);
}

void DragResetWidget::glideBack(double elapsedMs) {
    Widget* drag = m_drag.get();
    const float x = drag->getPosition().x;
    const float dx = m_restPosition.x - x;
    if (std::fabs(dx) > kSnapDistance) {
        // A long frame would otherwise carry the handle past its rest, and
        // beyond a fifth of a second ever farther away on each swing.
        const double share = std::min(1.0, kGlideRate * elapsedMs / 1000.0);
        drag->setPosition(x + static_cast<float>(dx * share), m_restPosition.y);
    } else {
        // Within a unit it snaps to rest and goes idle, ending the glide.
        drag->setPosition(m_restPosition.x, m_restPosition.y);
        m_state = kIdle;
    }
}

float DragResetWidget::horizontalDistance() const {
    Widget* drag = m_drag.get();
    Widget* target = m_target.get();
    if (!drag || !target) return 0.0f;
    return std::fabs(drag->getFrame().x - target->getFrame().x);
}

void DragResetWidget::dialogDidClose(Dialog* dialog, int32_t tag) {
    (void)tag;
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box) return;
    // Any result but the left button sends the handle back to rest.
    if (box->result != YMessageBox::kLeft) {
        m_state = kReturning;
        return;
    }
    if (Widget* drag = m_drag.get()) drag->setPosition(m_restPosition.x, m_restPosition.y);
    m_state = kIdle;
    GameFlow* flow = currentGameFlow();
    if (!flow) return;
    // Restarts and selects the episode, then asks the command handlers to play it.
    flow->restartGame(m_resetEpisode);
    flow->setCurrentGame(m_resetEpisode);
    dispatchCommand(getCommandHandlers(), Command("play_episode", {m_resetEpisode, "", "1"}, std::string()));
}
