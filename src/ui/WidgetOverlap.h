#pragma once
// Which of several widgets a dragged widget covers most: the drop searches of
// the play screens and the element index. Main thread only.

#include <utility>

#include "ui/Widget.h"
#include "utils/Geometry.h"

// Of the candidates that `pick` turns into an Image (null to pass one by),
// the one whose frame overlaps the dragged widget's most in `space`, and
// that overlap as a share of the image's own area; (null, 0) when none
// overlaps. On a tie the earlier candidate wins.
template <class Image, class Candidates, class Pick>
std::pair<Image*, float> mostOverlapped(Widget* space, Widget* dragged, const Candidates& candidates, Pick pick) {
    const ofRectangle area = Widget::mapBoundsFromWidget(space, dragged);
    Image* kept = nullptr;
    float keptArea = 0.0f;
    for (const auto& candidate : candidates) {
        Image* image = pick(candidate);
        if (!image) continue;
        const float overlap = overlapArea(area, Widget::mapBoundsFromWidget(space, image));
        if (overlap > keptArea) {
            kept = image;
            keptArea = overlap;
        }
    }
    if (!kept) return {nullptr, 0.0f};
    const ofRectangle own = kept->getLocalBounds();
    const float size = own.width * own.height;
    return {kept, size > 0.0f ? keptArea / size : 0.0f};
}
