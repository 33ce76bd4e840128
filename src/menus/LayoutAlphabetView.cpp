#include "menus/LayoutAlphabetView.h"

#include "app/Application.h"
#include "utils/ofLog.h"
#include "menus/AlphabetWidget.h"
#include "ui/Layout.h"
#include "widgets/BaseElementImage.h"

namespace {

Widget* topOf(Widget* widget) {
    while (widget->getParent()) widget = widget->getParent();
    return widget;
}

}  // namespace

AlphabetWidget* LayoutAlphabetView::alphabet() { return dynamic_cast<AlphabetWidget*>(findChild("search", true)); }

bool LayoutAlphabetView::bindIndex(Widget* screen) {
    AlphabetWidget* index = alphabet();
    if (!index || !screen) return false;
    Widget* game = screen->getName() == "game" ? screen : screen->findChild("game", true);
    auto* delegate = dynamic_cast<ElementImageDelegate*>(game);
    index->setElementDelegate(delegate);
    return delegate != nullptr;
}

void LayoutAlphabetView::enter() {
    Widget::enter();
    Application* application = getApplication();
    Widget* current = application ? application->currentLayout() : nullptr;
    m_bound = bindIndex(current ? current : topOf(this));
}

void LayoutAlphabetView::didAppear() {
    Widget::didAppear();
    // A pane enters its page before it puts it into the tree: on a screen
    // that is not yet the current one the game widget is found only now.
    if (!m_bound) m_bound = bindIndex(topOf(this));
    if (!m_bound && alphabet()) logMessage(OF_WARNING, "search page: the screen has no game widget named \"game\"");
}
