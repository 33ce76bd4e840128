#pragma once
// The element icon as layout files place it ("ElementWidget"): the element
// can be named in the file, the caption switched off, the frame fixed to a
// display state, and the element taken, each time the screen is entered,
// from a named queue of the application's message queue, so that one screen
// can tell another which element to show.
//
//     <ElementWidget name="found" queue_key="SHOW_ELEMENT" show_name="0" frame="ghost"/>

#include <string>

#include "widgets/ElementImage.h"

class ElementWidget : public ElementImage {
public:
    ElementWidget() = default;
    // The undo screen of the puzzle mode names its element in code.
    explicit ElementWidget(const std::string& elementName);
    ~ElementWidget() override = default;

    // After the widget's attributes: "element" (named without refreshing),
    // "show_name" (non-zero shows the caption), "queue_key", and "frame",
    // whose state the icon shows while no game record is bound.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Refreshes; then the oldest message under the queue key, when there is
    // one and it is not empty, becomes the element, and the icon refreshes again.
    void enter() override;
    // Lays the caption out only while the name is shown.
    void updateImages() override;

    bool getShowName() const { return m_showName; }
    const std::string& getQueueKey() const { return m_queueKey; }

private:
    bool m_showName = true;
    std::string m_queueKey;
};

// The display state a "frame" attribute names: "solid" 2, "noPair" 3,
// "final" 4, "ghost" 5, "transparency" 7; any other text 0.
int32_t parseElementState(const std::string& name);
