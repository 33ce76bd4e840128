/*
 * Draws the image as a nine-slice frame: each of the nine source pieces goes to the matching piece
 * of the local bounds, with corners a third of the source each way.
 */
#include "ui/YImageScale9.h"

#include "kit/ofGraphics.h"
#include "media/ScalingImage.h"

void YImageScale9::drawSelf() {
    const ofRectangle& source = m_region.source;
    if (!m_region.image || m_frame.width == 0.0f || m_frame.height == 0.0f || source.width == 0.0f ||
        source.height == 0.0f)
        return;
    const float cw = source.width / 3.0f;
    const float ch = source.height / 3.0f;
    // Worked: a 60x30 source gives 20x10 corners, so bounds under 40 wide draw plainly.
    if (2.0f * cw > m_localBounds.width || 2.0f * ch > m_localBounds.height) {
        YImage::drawSelf();
        return;
    }
    ofSetColor(255, 255, 255, 255);
    for (int i = 0; i < 9; ++i) {
        const ofRectangle from = nineSlicePiece(source, i, cw, ch);
        const ofRectangle to = nineSlicePiece(m_localBounds, i, cw, ch);
        m_region.image->drawSubsection(to.x, to.y, to.width, to.height, from.x, from.y, from.width, from.height);
    }
}
