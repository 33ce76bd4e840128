/*
 * Mirrors a texture rectangle per axis: flipping X turns x=10, width=20 into x=30, width=-20.
 */
#include "ui/Flip.h"

ofRectangle applyFlip(const ofRectangle& textureRect, const Flip* flip) {
    ofRectangle r = textureRect;
    if (!flip) return r;
    if (flip->isFlippedX()) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (flip->isFlippedY()) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
