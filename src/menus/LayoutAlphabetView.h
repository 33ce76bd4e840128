#pragma once
// A search panel: the element index "search" with its strip of index buttons
// "index", bound whenever the panel enters. On a play screen the screen's
// game widget ("game") becomes the index's touch delegate, so a result can be
// dragged onto the panes or tapped to open its group; the encyclopedia sets
// its own delegate. The strip is hidden when the language does not sort by
// letters. Main thread only.

#include "ui/Widget.h"

class AlphabetWidget;

class LayoutAlphabetView : public Widget {
public:
    LayoutAlphabetView() = default;

    void enter() override;
    void didAppear() override;

    // The direct child "search" when it is an index; else null.
    AlphabetWidget* alphabet();

private:
    // The game widget of the screen becomes the index's delegate; false
    // when there is no index or no game widget.
    bool bindGame(Widget* screen);
    void bindIndexStrip();

    bool m_bound = false;
};
