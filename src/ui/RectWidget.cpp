#include "ui/RectWidget.h"

#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"

void RectWidget::drawSelf() {
    // White, so that the tint pushed by beginDraw alone gives the colour.
    ofSetHexColor(-1);
    ScreenScaler::instance().drawRect(0.0f, 0.0f, m_localBounds.width, m_localBounds.height);
}
