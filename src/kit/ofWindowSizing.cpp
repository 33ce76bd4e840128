/*
 * Applies the resize rules: ofLockAspect enforces the minimum width, then derives one side of the
 * proposal from the other for the dragged edge. ofGuessSizingEdge supplies that edge when only
 * sizes are known.
 */
#include "kit/ofWindowSizing.h"

ofSizingRect ofLockAspect(const ofSizingRect& proposed, ofSizingEdge edge, float aspect) {
    ofSizingRect r = proposed;
    if (!(aspect > 0.0f)) return r;
    int width = r.width();
    int height = r.height();
    // The minus one lets a height one pixel short pass: at aspect 2 the minimum is 320, so 319
    // passes and 318 snaps to 640 x 320 at the top left.
    if (width < OF_MIN_WINDOW_WIDTH || OF_MIN_WINDOW_WIDTH / aspect - 1.0f > height) {
        r.right = r.left + OF_MIN_WINDOW_WIDTH;
        r.bottom = r.top + static_cast<int>(OF_MIN_WINDOW_WIDTH / aspect);
        return r;
    }
    // Top and bottom edges and the right corners follow the height, keeping the left edge; side
    // edges follow the width; left corners move the left edge and keep the right.
    switch (edge) {
        case OF_SIZING_TOP:
        case OF_SIZING_BOTTOM:
        case OF_SIZING_TOP_RIGHT:
        case OF_SIZING_BOTTOM_RIGHT:
            r.right = static_cast<int>(r.left + height * aspect);
            break;
        case OF_SIZING_LEFT:
        case OF_SIZING_RIGHT:
            r.bottom = static_cast<int>(r.top + width / aspect);
            break;
        case OF_SIZING_TOP_LEFT:
        case OF_SIZING_BOTTOM_LEFT:
            r.left = static_cast<int>(r.right - height * aspect);
            break;
    }
    return r;
}

ofSizingEdge ofGuessSizingEdge(int oldWidth, int oldHeight, int newWidth, int newHeight) {
    bool widthChanged = oldWidth != newWidth;
    bool heightChanged = oldHeight != newHeight;
    if (widthChanged && !heightChanged) return OF_SIZING_RIGHT;
    if (heightChanged && !widthChanged) return OF_SIZING_BOTTOM;
    return OF_SIZING_BOTTOM_RIGHT;
}
