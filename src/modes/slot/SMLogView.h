#pragma once
// The scrolling list of the slot machine's log ("SMLogView"): one row per
// record, oldest first, each made from the layout file named by "item". It
// is made again on every entry and on every new record while it is on
// screen; without "item" it shows nothing. The widget beside it that
// "empty" names shows only while the log holds no record, so a list that
// opens empty says why.
//
//     <SMLogView item="slot_machine/log_item.xml" empty="log_empty" .../>
//     <Text name="log_empty" text="..." visible="0"/>

#include <string>

#include "ui/ScrollView.h"

class SMLogView : public ScrollView {
public:
    SMLogView() = default;
    ~SMLogView() override;

    // The scroll view's attributes, then "item", resolved against this
    // layout file's folder, and "empty", a name looked up among the view's
    // parent's children.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The scroll view's entering, the rows, then "e_sm_log_change" heard.
    void enter() override;
    // Hears nothing more, then the scroll view's leaving.
    void leave() override;
    // "e_sm_log_change" makes the rows again; never consumes.
    bool onEvent(Event* event) override;

    // Replaces the rows by one per record of the log, and shows the empty
    // note exactly when there is none.
    void rebuild();

    const std::string& getItemTemplate() const { return m_itemTemplate; }

private:
    std::string m_itemTemplate;
    std::string m_emptyNote;
};
