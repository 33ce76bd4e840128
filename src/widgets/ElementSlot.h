#pragma once
// A slot for one element icon ("ElementSlot"): an empty frame until it is
// filled, then the icon with a "clear" button. Code fills it with setElement;
// a layout fills it by sending a JSON message under the slot's "event" name.
// What happens to it goes out on the bus as "event_element_slot" ("add",
// "remove", "click") and "event_element_slot_dragged" (the held icon).
//
//     <ElementSlot event="pin_slot_1"> <Widget name="frame"/> <Widget name="element"/>
//         <Button name="clear"/> <Button name="click"/> </ElementSlot>
//
// The held icon has one owner: the "element" child once it is attached
// there, else the slot itself.

#include <memory>
#include <string>

#include "core/EventListener.h"
#include "utils/ofTypes.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class ElementImage;
class JsonDocument;

class ElementSlot : public Widget, public YButtonDelegate, public EventListener {
public:
    ElementSlot() = default;
    ~ElementSlot() override;

    // After the widget's attributes: "event".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Every enter starts empty (and says "remove"), takes the "clear" and
    // "click" buttons' clicks and listens for its event name.
    void enter() override;
    void leave() override;

    // Takes ownership of the image and shows it; null empties the slot. The
    // icon held before is destroyed, unless it is the one given again.
    void setElement(ElementImage* image);
    ElementImage* getElement() const;
    // The element and text message of the slot's event.
    void applyMessage(JsonDocument* document);

    void buttonClicked(YButton* button) override;
    bool onEvent(Event* event) override;

    // A drag starts when a press on the filled slot that no child took moves
    // further than kDragDistance.
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    const std::string& getEventName() const { return m_eventName; }
    bool isPressed() const { return m_pressed; }

    static constexpr float kDragDistance = 4.0f;

private:
    void destroyHeld();
    void sendSlotEvent(const std::string& what);

    // Attached to "element": its parent owns it and may delete it first.
    WidgetHandle<ElementImage> m_attached;
    // Without an "element" child the slot keeps the image itself.
    std::unique_ptr<ElementImage> m_kept;
    ofPoint m_touchDownPoint;
    bool m_pressed = false;
    std::string m_eventName;
};
