#pragma once
// Sends one event on the bus, with itself as sender, once per run in the
// first update after its delay. Its parameter is, in this order of
// preference: an object set by code, the element's text as a JSON document
// (a YEvent), or the "param" list of texts. Layout key "EfxSendEvent".

#include <memory>
#include <string>
#include <vector>

#include "animation/Action.h"
#include "core/Event.h"

class ActionSendEvent : public Action {
public:
    ActionSendEvent() = default;

    void apply(float progress) override;
    // The base attributes, then "event", the element's text as the JSON
    // text and "param" cut at "," and ";" (empty pieces dropped).
    bool load(const TiXmlElement* element) override;

    // An object the action owns from now on and sends as the parameter,
    // before the JSON text and the list.
    template <class T>
    void setExtra(std::unique_ptr<T> object) {
        m_extraParameter = EventParameter::fromObject(object.get());
        m_extra = std::shared_ptr<void>(std::move(object));
    }

    std::string event;
    std::vector<std::string> params;
    std::string json;

private:
    std::shared_ptr<void> m_extra;
    EventParameter m_extraParameter;
};
