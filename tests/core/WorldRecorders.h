#pragma once
// What the headless worlds of the model's and the shell's tests record: the
// documents a device writes, and the events of given names.

#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "core/BackgroundWriter.h"
#include "core/EventManager.h"
#include "core/EventNames.h"

// A device that writes as its base does and notes every path it writes.
template <class Base>
class RecordingDocuments : public Base {
public:
    bool writeDocument(const std::string& path, const std::string& text) override
    {
        {
            // The background writer calls this too.
            std::lock_guard<std::mutex> lock(writtenLock);
            written.push_back(path);
        }
        return Base::writeDocument(path, text);
    }
    // How often the path was written, once the background writer is done.
    size_t writes(const std::string& path) const
    {
        flushSavedDocuments();
        std::lock_guard<std::mutex> lock(writtenLock);
        size_t count = 0;
        for (const std::string& entry : written)
            count += entry == path ? 1 : 0;
        return count;
    }
    std::vector<std::string> written;
    mutable std::mutex writtenLock;
};

// Records the events of the given names in order, with the int a parameter
// points at for "event_element_absolutely_new_discovered".
class EventRecorder : public EventListener {
public:
    EventRecorder(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            EventManager::instance()->addListener(name, this);
    }
    ~EventRecorder() override { EventManager::instance()->removeListener(this); }

    bool onEvent(Event* event) override
    {
        names.push_back(event->name);
        senders.push_back(event->sender);
        parameters.push_back(event->parameter);
        const std::string* text = event->parameter.asText();
        texts.push_back(text ? *text : std::string());
        if (event->name == event_element_absolutely_new_discovered)
            newCounts.push_back(static_cast<int>(event->parameter.asNumber().value_or(-1)));
        return false;
    }
    size_t count(const std::string& name) const
    {
        size_t found = 0;
        for (const std::string& entry : names)
            found += entry == name ? 1 : 0;
        return found;
    }
    void clear()
    {
        names.clear();
        senders.clear();
        parameters.clear();
        texts.clear();
        newCounts.clear();
    }

    std::vector<std::string> names;
    std::vector<void*> senders;
    std::vector<EventParameter> parameters;
    std::vector<std::string> texts;  // copies: a text parameter lives only for its send
    std::vector<int> newCounts;
};
