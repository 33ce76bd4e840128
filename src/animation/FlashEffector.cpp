/*
 * apply only records the progress and, on the first apply without an area, fills in the window in
 * design units; draw uses what was recorded.
 */
#include "animation/FlashEffector.h"

#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"

double FlashEffector::defaultDuration = 500.0;

void FlashEffector::apply(float progress) {
    m_progress = progress;
    m_applied = true;
    // An area with all four values negative counts as unset, so such an area given by the owner is
    // replaced.
    if (m_area.x < 0.0f && m_area.y < 0.0f && m_area.width < 0.0f && m_area.height < 0.0f) {
        const ScreenScaler& scaler = ScreenScaler::instance();
        m_area = scaler.toDesignRect(ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.windowWidth),
                                                 static_cast<float>(scaler.windowHeight)));
    }
    if (endReached()) m_finished = true;
}

void FlashEffector::draw() {
    if (!m_applied) return;
    ofSetColor(255, 255, 255, static_cast<int>(255.0f - m_progress * 255.0f));
    ScreenScaler::instance().drawRect(m_area.x, m_area.y, m_area.width, m_area.height);
    // Back to opaque white so later drawing is not tinted or faded.
    ofSetHexColor(static_cast<int>(0xFFFFFFFFu));
}
