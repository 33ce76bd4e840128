#pragma once
// What the tests of the screen-control widgets share: widgets made from
// layout text by their factory keys, a recorder of the commands handed to a
// handler name (the application's empty name included, so a test sees what a
// widget asks of the application without the application acting on it), and
// a recorder of events with their senders and text-list parameters.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "core/Command.h"
#include "ui/Widget.h"

template <class T>
std::unique_ptr<T> widgetFromLayout(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    const TiXmlElement* root = document.RootElement();
    if (!root) return nullptr;
    std::unique_ptr<Widget> made(FactoryRegistry::create<Widget>(root->ValueStr()));
    T* widget = dynamic_cast<T*>(made.get());
    if (!widget) return nullptr;
    made.release();
    widget->loadFromXml("test.xml", root);
    return std::unique_ptr<T>(widget);
}

// "name a|b|c" per command, in order. Takes the handler name over for its
// life; answers true.
class CommandRecorder : public CommandHandler {
public:
    explicit CommandRecorder(const std::string& handlerName) { getCommandHandlers()[handlerName] = this; }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (size_t i = 0; i < params.size(); ++i) line += (i == 0 ? " " : "|") + params[i];
        log.push_back(line);
        return true;
    }
    std::vector<std::string> log;
};

// "name[a|b]" per event heard, with the sender beside it.
class HeardEvents : public EventListener {
public:
    explicit HeardEvents(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    ~HeardEvents() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        std::string line = event->name;
        if (const std::vector<std::string>* texts = event->parameter.asTexts()) {
            line += "[";
            for (size_t i = 0; i < texts->size(); ++i) line += (i ? "|" : "") + (*texts)[i];
            line += "]";
        }
        if (const std::string* text = event->parameter.asText()) line += "(" + *text + ")";
        log.push_back(line);
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::string> log;
    std::vector<void*> senders;
};
