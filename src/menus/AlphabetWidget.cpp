#include "menus/AlphabetWidget.h"

#include <algorithm>
#include <vector>

#include "ui/WidgetOverlap.h"
#include "widgets/BaseElementImage.h"

namespace {

void collectImages(Widget* widget, std::vector<BaseElementImage*>& out) {
    for (Widget* child : widget->getChildren()) {
        if (auto* image = dynamic_cast<BaseElementImage*>(child)) {
            out.push_back(image);
            continue;
        }
        collectImages(child, out);
    }
}

bool shownUpTo(Widget* widget, Widget* top) {
    for (Widget* w = widget; w && w != top; w = w->getParent())
        if (!w->isVisible()) return false;
    return true;
}

}  // namespace

void AlphabetWidget::setElementDelegate(ElementImageDelegate* delegate) {
    m_delegate = delegate;
    std::vector<BaseElementImage*> images;
    collectImages(this, images);
    for (BaseElementImage* image : images) image->setDelegate(delegate);
}

void AlphabetWidget::enter() {
    Widget::enter();
    if (m_delegate) setElementDelegate(m_delegate);
}

std::pair<BaseElementImage*, float> AlphabetWidget::elementUnder(Widget* dragged, AlphabetWidget* alphabet) {
    if (!dragged || !alphabet) return {nullptr, 0.0f};
    // Without a parent the index is its own space: the offsets cancel.
    Widget* space = alphabet->getParent() ? alphabet->getParent() : alphabet;
    if (!Widget::commonAncestor(space, dragged)) return {nullptr, 0.0f};
    std::vector<BaseElementImage*> images;
    collectImages(alphabet, images);
    return mostOverlapped<BaseElementImage>(space, dragged, images, [alphabet](BaseElementImage* image) {
        return shownUpTo(image, alphabet) ? image : nullptr;
    });
}
