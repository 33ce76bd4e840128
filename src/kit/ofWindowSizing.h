#pragma once
// Keeps a window's shape while the user resizes it: the client area never
// gets narrower than 640 pixels and always keeps the aspect it was created
// with. Pure arithmetic, applied by the window after each user resize.

enum ofSizingEdge {
    OF_SIZING_LEFT,
    OF_SIZING_RIGHT,
    OF_SIZING_TOP,
    OF_SIZING_BOTTOM,
    OF_SIZING_TOP_LEFT,
    OF_SIZING_TOP_RIGHT,
    OF_SIZING_BOTTOM_LEFT,
    OF_SIZING_BOTTOM_RIGHT,
};

// Screen pixels; right and bottom are exclusive.
struct ofSizingRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const ofSizingRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

const int OF_MIN_WINDOW_WIDTH = 640;

// The rectangle the window takes when the user drags `edge` to `proposed`.
ofSizingRect ofLockAspect(const ofSizingRect& proposed, ofSizingEdge edge, float aspect);

// The window system reports only the new size, not the edge that moved: a
// change of width alone reads as the right edge, of height alone as the
// bottom edge, and of both as the bottom-right corner.
ofSizingEdge ofGuessSizingEdge(int oldWidth, int oldHeight, int newWidth, int newHeight);
