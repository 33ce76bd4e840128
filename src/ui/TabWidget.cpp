/*
 * Treats the direct button children as tabs and acts as their delegate. enter collects them and
 * taps the first; each click then marks the clicked tab selected and disabled, and resets and
 * enables the others. The tabs are held by handles, so a deleted tab is skipped rather than
 * followed.
 */
#include "ui/TabWidget.h"


TabWidget::TabWidget() = default;

TabWidget::TabWidget(const std::string& name) : Widget(name) {}

void TabWidget::enter() {
    Widget::enter();
    // Collected afresh on every enter, so a tab is never listed twice.
    m_tabs.clear();
    for (Widget* child : m_children) {
        // Only direct children are tabs; buttons deeper down keep their own delegate.
        if (auto* button = dynamic_cast<YButton*>(child)) {
            button->setDelegate(this);
            m_tabs.emplace_back(button);
        }
    }
    if (m_tabs.empty()) return;
    YButton* first = m_tabs.front().get();
    const ofRectangle frame = first->getFrame();
    // The centre is in the tab widget's coordinates, which is what the button's touchDown expects,
    // since it maps the point into its own space.
    const ofPoint centre(frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f);
    // A tab that is selected already takes no tap.
    if (first->touchDown(centre)) first->touchUp(centre);
}

void TabWidget::buttonClicked(YButton* button) {
    if (!button) return;
    for (const WidgetHandle<YButton>& handle : m_tabs) {
        YButton* tab = handle.get();
        if (!tab) continue;
        const bool selected = tab == button;
        // Disabling the selected tab is what keeps it from taking taps.
        tab->setEnabled(!selected);
        tab->setState(selected ? "selected" : "");
    }
}

std::vector<YButton*> TabWidget::getTabs() const {
    std::vector<YButton*> tabs;
    for (const WidgetHandle<YButton>& handle : m_tabs)
        if (YButton* tab = handle.get()) tabs.push_back(tab);
    return tabs;
}
