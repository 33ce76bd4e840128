#pragma once
// One row of the slot machine's log view: the three symbols of a winning line
// in the element icons "e1", "e2" and "e3" of its layout file, and "x" with
// the multiplier in the label "mul". Made by the log view only.

#include "modes/slot/SMLog.h"
#include "ui/Widget.h"

class SMLogItem : public Widget {
public:
    explicit SMLogItem(const SMLogRecord& record) : m_record(record) {}

    // The widget's reading, then the record into its icons and label.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;

    const SMLogRecord& getRecord() const { return m_record; }

private:
    SMLogRecord m_record;
};
