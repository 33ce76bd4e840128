#pragma once
// The alphabetical element index of a search page: element images laid out
// by the index, whose touches go to one element delegate (the landscape game
// widget, handed over by the page). Here only what the play screens need of
// it: handing the delegate to its images and finding the image a dragged
// widget covers most. Main thread only.

#include <utility>

#include "ui/Widget.h"

class BaseElementImage;
class ElementImageDelegate;

class AlphabetWidget : public Widget {
public:
    AlphabetWidget() = default;

    // Every element image of the index (direct or deeper) takes the
    // delegate; images added later take it when the widget enters again.
    void setElementDelegate(ElementImageDelegate* delegate);
    ElementImageDelegate* elementDelegate() const { return m_delegate; }

    void enter() override;

    // The visible element image of the index whose rectangle overlaps the
    // dragged widget's the most, both taken in the index's parent space, and
    // the overlap as a share of that image's area; (null, 0) when none
    // overlaps. On a tie the earlier image wins.
    static std::pair<BaseElementImage*, float> elementUnder(Widget* dragged, AlphabetWidget* alphabet);

private:
    ElementImageDelegate* m_delegate = nullptr;
};
