/*
 * Each radio button listens for the change event from construction to destruction. When its
 * delegate accepts a change, applyChange broadcasts the screen, group, new state and name. Every
 * other button's onEvent compares screen and group, and switches itself off when the sender turned
 * on.
 */
#include "ui/YRadioButton.h"

#include <tinyxml.h>


#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GlobalConstants.h"
#include "core/YEvent.h"
#include "ui/UiServices.h"

namespace {

// Senders are compared as the widget they are.
void* asSender(YRadioButton* button) { return static_cast<Widget*>(button); }

// A member read as a string: empty when missing or of another kind.
std::string textMember(JsonDocument& payload, const char* name) {
    JsonValue value = payload.child(name);
    return value.type() == JSON_STRING ? value.asString() : std::string();
}

}  // namespace

YRadioButton::YRadioButton() { EventManager::instance()->addListener(event_radio_button_change, this); }

YRadioButton::YRadioButton(const std::string& name) : YCheckButton(name) {
    EventManager::instance()->addListener(event_radio_button_change, this);
}

YRadioButton::~YRadioButton() { EventManager::instance()->removeListener(this); }

std::string YRadioButton::currentLayoutName() {
    // Without a running program a button joins the group of the screen
    // without a name.
    UiServices* ui = uiServices();
    return ui ? ui->currentLayoutName() : std::string();
}

void YRadioButton::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    const std::string* layout = element->Attribute(std::string("layout"));
    // The name is read once, while the file is parsed, so the button keeps the screen it was
    // loaded on even after another screen becomes current.
    m_radioLayout = !layout || *layout == "current" ? currentLayoutName() : *layout;
    // Without a group attribute the group keeps its earlier value, which is empty for a new
    // button.
    if (const std::string* group = element->Attribute(std::string("group"))) m_radioGroup = *group;
    YCheckButton::loadFromXml(basePath, element);
}

bool YRadioButton::touchDown(const ofPoint& point) {
    if (checkState == kOn) return false;
    return YCheckButton::touchDown(point);
}

void YRadioButton::touchUp(const ofPoint& point) {
    if (checkState == kOn) return;
    YCheckButton::touchUp(point);
}

void YRadioButton::requestChange() {
    // Without a radio delegate, no change is asked for.
    if (m_radioDelegate) m_radioDelegate->checkButtonWillChange(this, completion());
}

void YRadioButton::applyChange(bool accepted) {
    YCheckButton::applyChange(accepted);
    // A refused change sends nothing, so the rest of the group stays as it is.
    if (!accepted) return;
    JsonDocument payload("{}");
    payload.addChild("layout", JSON_STRING).setString(m_radioLayout);
    payload.addChild("group", JSON_STRING).setString(m_radioGroup);
    // This is the state the check button has just applied; receivers act only when it is kOn.
    payload.addChild("state", JSON_INT).setInt(checkState);
    payload.addChild("name", JSON_STRING).setString(getName());
    Event event(event_radio_button_change, asSender(this), EventParameter::fromJson(payload));
    EventManager::instance()->sendEvent(&event);
}

bool YRadioButton::onEvent(Event* event) {
    // The sender is compared in the same Widget form that applyChange sends, so a button never
    // switches itself off.
    if (event->name != event_radio_button_change || event->sender == asSender(this)) return false;
    JsonDocument* payload = event->parameter.asJson();
    if (!payload) return false;
    const std::string layout = textMember(*payload, "layout");
    const std::string group = textMember(*payload, "group");
    const int32_t state = payload->child("state").asIntOr(0);
    if (layout == m_radioLayout && group == m_radioGroup && state == kOn) {
        checkState = kOff;
        updateState();
    }
    // Returning false lets every button of the group hear the same event.
    return false;
}
