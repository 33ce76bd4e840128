/*
 * Holds at most one element icon and keeps the slot's children in step with it. setElement is the
 * single entry point: enter, the clear button and bus messages all go through it. It destroys the
 * old icon and attaches the new one under "element" when that child exists, otherwise keeping it
 * in m_kept. It then switches the frame, clear and click children and announces the change.
 * Touches on a filled slot are tracked from press to move so that one move past the drag distance
 * sends one drag event.
 */
#include "widgets/ElementSlot.h"

#include <tinyxml.h>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "ui/Label.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "widgets/ElementWidget.h"

ElementSlot::~ElementSlot() {
    // The listener is only removed while the event manager still exists, since a slot may be
    // destroyed after the manager at shutdown.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void ElementSlot::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_eventName = xmlGetString(element, "event", "");
}

void ElementSlot::enter() {
    Widget::enter();
    // Empties the slot on each enter, destroying any icon left from before.
    setElement(nullptr);
    for (const char* name : {"clear", "click"})
        if (auto* button = dynamic_cast<YButton*>(findChild(name, true))) button->setDelegate(this);
    EventManager::instance()->addListener(m_eventName, this);
}

void ElementSlot::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

ElementImage* ElementSlot::getElement() const {
    // At most one of the two holds an icon: destroyHeld clears both before a new one is stored.
    if (m_kept) return m_kept.get();
    return m_attached.get();
}

void ElementSlot::destroyHeld() {
    m_kept.reset();
    if (ElementImage* attached = m_attached.get()) {
        // Detached before deletion so the container keeps no pointer to the freed child.
        attached->detachFromParent();
        delete attached;
    }
    m_attached = WidgetHandle<ElementImage>();
}

void ElementSlot::setElement(ElementImage* image) {
    // Given the icon it already holds, the slot keeps it: destroying it first
    // would leave the image to be attached a dangling pointer.
    if (!image || image != getElement()) destroyHeld();

    if (Widget* frame = findChild("frame", true)) frame->setVisible(image == nullptr);
    Widget* container = findChild("element", true);
    // Given the icon it already holds, nothing is attached again, though visibility is reset and
    // "add" is sent once more.
    if (image && image != getElement()) {
        if (container) {
            image->detachFromParent();
            // Marked owned before addChild so the container takes over its deletion.
            image->setOwned(true);
            image->setPosition(0.0f, 0.0f);
            image->setVisible(true);
            container->addChild(image, 0, true);
            m_attached = image;
        } else {
            image->detachFromParent();
            m_kept.reset(image);
        }
    }
    if (container) container->setVisible(image != nullptr);
    if (Widget* clear = findChild("clear", true)) clear->setVisible(image != nullptr);
    if (Widget* click = findChild("click", true)) click->setVisible(image == nullptr);
    // Sent on every call, so emptying an already empty slot still says "remove".
    sendSlotEvent(image ? "add" : "remove");
}

void ElementSlot::sendSlotEvent(const std::string& what) {
    sendEventByName(event_element_slot, this, EventParameter::fromText(what));
}

void ElementSlot::applyMessage(JsonDocument* document) {
    if (!document || document->isEmpty()) return;
    JsonValue element = document->child("element");
    auto image = std::make_unique<ElementWidget>();
    image->setElementName(element.child("name").asString());
    // An unknown or missing frame name yields state 0.
    image->setDisplayState(parseElementState(element.child("frame").asString()));
    JsonValue slotSize = element.child("size").child("slotSize");
    Widget* container = findChild("element", true);
    // Only a JSON boolean true sizes the icon to the container; any other type leaves the icon's
    // own size.
    if (container && slotSize.type() == JSON_BOOL && slotSize.asBool()) image->setSize(container->getLocalBounds());
    // Entered before it is handed over, so its refresh has already read the name and state set
    // above; a fresh widget has no queue key to read.
    image->enter();
    // release passes ownership to setElement.
    setElement(image.release());

    JsonValue text = document->child("text");
    if (text.isValid()) {
        // The label is optional; when no Label has that id, the text is dropped.
        if (auto* label = dynamic_cast<Label*>(findChild(text.child("id").asString(), true)))
            label->setText(false, text.child("msg").asString());
    }
}

void ElementSlot::buttonClicked(YButton* button) {
    if (!button) return;
    if (button->getName() == "clear")
        setElement(nullptr);
    else if (button->getName() == "click")
        sendSlotEvent("click");
}

bool ElementSlot::onEvent(Event* event) {
    // Returns false so other listeners for the same name still get the event.
    if (event && !m_eventName.empty() && event->name == m_eventName) applyMessage(event->parameter.asJson());
    return false;
}

bool ElementSlot::touchDown(const ofPoint& point) {
    const bool taken = Widget::touchDown(point);
    // Cleared on every press, so an empty slot or a press taken by a child cannot start a drag.
    m_pressed = false;
    if (!getElement()) return taken;
    m_touchDownPoint = toLocal(point);
    // A press that a child (the "clear" button) took is that child's: moving
    // it must not also drag the icon out.
    m_pressed = !taken && getLocalBounds().inside(m_touchDownPoint);
    return taken || m_pressed;
}

void ElementSlot::touchMoved(const ofPoint& point) {
    Widget::touchMoved(point);
    ElementImage* held = getElement();
    if (!held || !m_pressed) return;
    const ofPoint local = toLocal(point);
    const float dx = local.x - m_touchDownPoint.x;
    const float dy = local.y - m_touchDownPoint.y;
    // Squared distances avoid a root. With kDragDistance 4, a move of (2, 3) gives 13 <= 16 and
    // waits; a move of (3, 3) gives 18 > 16 and drags.
    if (dx * dx + dy * dy <= kDragDistance * kDragDistance) return;
    // Cleared first so one press sends one drag event.
    m_pressed = false;
    sendEventByName(event_element_slot_dragged, this, EventParameter::fromObject(held));
}

void ElementSlot::touchUp(const ofPoint& point) {
    // The base only sees the release when a child captured the press, so the clear button still
    // gets its click; otherwise only the press state is reset.
    if (getCapturedChild())
        Widget::touchUp(point);
    else
        m_pressed = false;
}
