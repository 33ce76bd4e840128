/*
 * Binds the search panel each time it enters. The index's touch delegate becomes the game widget
 * of the current screen, or of the panel's own root when no screen is current, and the index
 * button strip sends its presses to the index. If that first binding finds no game widget,
 * didAppear tries again from the root once the panel stands in the tree.
 */
#include "menus/LayoutAlphabetView.h"

#include "media/Localization.h"
#include "menus/AlphabetWidget.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"

namespace {

// Climbs the parent chain to the root, or returns the widget itself when it has no parent.
Widget* topOf(Widget* widget) {
    while (widget->getParent()) widget = widget->getParent();
    return widget;
}

}  // namespace

AlphabetWidget* LayoutAlphabetView::alphabet() { return dynamic_cast<AlphabetWidget*>(findChild("search", false)); }

bool LayoutAlphabetView::bindGame(Widget* screen) {
    AlphabetWidget* index = alphabet();
    if (!index || !screen) return false;
    // A screen named "game" is used as it is; otherwise its whole subtree is searched. When no
    // game widget is found, the old delegate stays.
    Widget* game = screen->getName() == "game" ? screen : screen->findChild("game", true);
    auto* delegate = dynamic_cast<ElementImageDelegate*>(game);
    if (delegate) index->touchDelegate = delegate;
    return delegate != nullptr;
}

void LayoutAlphabetView::bindIndexStrip() {
    AlphabetWidget* index = alphabet();
    Widget* strip = findChild("index", false);
    if (!index || !strip) return;
    const Localization* texts = Localization::instance();
    // Without a localization, the strip is kept and bound.
    if (texts && !texts->alphabet().isLexical()) {
        strip->setVisible(false);
        return;
    }
    index->indexWidget = strip;
    strip->setButtonDelegate(index, false);
    index->refresh();
}

void LayoutAlphabetView::enter() {
    Widget::enter();
    UiServices* screens = uiServices();
    Widget* current = screens ? screens->currentLayout() : nullptr;
    m_bound = bindGame(current ? current : topOf(this));
    bindIndexStrip();
}

void LayoutAlphabetView::didAppear() {
    Widget::didAppear();
    // A pane enters its page before it puts it into the tree: on a screen
    // that is not yet the current one the game widget is found only now.
    if (!m_bound) m_bound = bindGame(topOf(this));
}
