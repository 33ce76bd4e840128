#pragma once
// The search page of a landscape pane: it holds the element index "search"
// and, whenever it enters, hands the index's element touches to the current
// screen's game widget ("game"), so a picked result can be dragged onto the
// panes or tapped to open its group. Main thread only.

#include "ui/Widget.h"

class AlphabetWidget;

class LayoutAlphabetView : public Widget {
public:
    LayoutAlphabetView() = default;

    void enter() override;
    void didAppear() override;

    // The child "search" when it is an index; else null.
    AlphabetWidget* alphabet();

private:
    // The game widget of the screen becomes the index's delegate; false
    // when there is no index or no game widget.
    bool bindIndex(Widget* screen);

    bool m_bound = false;
};
