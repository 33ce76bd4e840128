#pragma once
// A row of tabs: its button children, of which exactly one is selected. The
// selected tab shows the button state "selected" and takes no taps; the
// others show their normal look. What selecting a tab does is carried by
// the tab's own commands. Layout key "TabWidget". The tabs are its children;
// it is their button delegate.

#include <vector>

#include "ui/Widget.h"
#include "ui/YButton.h"

class TabWidget : public Widget, public YButtonDelegate {
public:
    TabWidget();
    explicit TabWidget(const std::string& name);

    // Collects the direct button children as tabs and taps the first, which
    // selects it unless it is selected already.
    void enter() override;
    // Selects the clicked tab and frees the others.
    void buttonClicked(YButton* button) override;

    // The tabs that still exist, in child order.
    std::vector<YButton*> getTabs() const;

private:
    std::vector<WidgetHandle<YButton>> m_tabs;
};
