#pragma once
// Mirroring of image widgets: a widget that carries the two flags draws its
// texture rectangle through applyFlip.

#include "utils/ofTypes.h"

class Flip {
public:
    virtual ~Flip() = default;

    virtual bool isFlippedX() const { return m_flipX; }
    virtual bool isFlippedY() const { return m_flipY; }
    virtual void setFlip(bool x, bool y) {
        m_flipX = x;
        m_flipY = y;
    }
    virtual void setFlipX(bool x) { m_flipX = x; }
    virtual void setFlipY(bool y) { m_flipY = y; }

private:
    bool m_flipX = false;
    bool m_flipY = false;
};

// The texture rectangle mirrored by the flags: a flipped axis starts at its
// far edge and runs backwards (negative size). Unchanged without a flip.
ofRectangle applyFlip(const ofRectangle& textureRect, const Flip* flip);
