#include "ui/RectWidget.h"

#include "core/FactoryRegistry.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"

namespace {

FactoryRegistration s_rectKey("RectWidget", &createFactoryObject<RectWidget>);

}  // namespace

void RectWidget::drawSelf() {
    // White, so that the tint pushed by beginDraw alone gives the colour.
    ofSetHexColor(-1);
    ScreenScaler::instance().drawRect(0.0f, 0.0f, m_localBounds.width, m_localBounds.height);
}
