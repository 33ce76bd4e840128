/*
 * Locked, both handlers answer false at once and never reach the children's handlers.
 */
#include "modes/slot/LockWidget.h"

bool LockWidget::touchDown(const ofPoint& point) { return !m_locked && Widget::touchDown(point); }

bool LockWidget::mouseMoved(const ofPoint& point) { return !m_locked && Widget::mouseMoved(point); }
