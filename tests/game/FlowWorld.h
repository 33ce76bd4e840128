#pragma once
// A headless world for the flow controller, the opened-elements registry and
// light power: the desktop device's file access (real files, scripted build
// variant) recording every document it writes, the program's services with a
// save folder that is a fresh temporary folder and resources that are a small
// edition under fixtures/flow, the screens as the model sees them (recording
// boxes and screen changes), the flow controller, and a recorder of named
// events.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/FileText.h"
#include "core/LocalFilesDevice.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"
#include "game/GameFlow.h"
#include "game/NotificationMng.h"
#include "game/TestGameServices.h"

class RecordingDevice : public LocalFilesDevice {
public:
    bool writeDocument(const std::string& path, const std::string& text) override
    {
        {
            // The background writer calls this too.
            std::lock_guard<std::mutex> lock(writtenLock);
            written.push_back(path);
        }
        return LocalFilesDevice::writeDocument(path, text);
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

class FlowWorld {
public:
    static constexpr int64_t kNow = TestServices::kNow;

    explicit FlowWorld(int variant = 4, const std::string& resources = std::string(PK_TESTS_DIR) + "/game/fixtures/flow")
    {
        auto device = std::make_unique<RecordingDevice>();
        device->numbers["getGameType"] = variant;
        m_device = device.get();
        installDevice(std::move(device));

        char pattern[] = "/tmp/pk_flow_XXXXXX";
        folder = mkdtemp(pattern);
        services = std::make_unique<TestServices>(resources, folder);
        services->now = kNow;
        services->initConfig();
        m_flow = std::make_unique<GameFlow>();
        screens.flow = m_flow.get();
    }
    ~FlowWorld()
    {
        // The controller goes first: it saves through the device.
        screens.flow = nullptr;
        m_flow.reset();
        screens.notifications = nullptr;
        m_notifications.reset();
        services.reset();
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    GameFlow& flow() { return *m_flow; }
    Config& config() { return services->config(); }
    RecordingDevice& device() { return *m_device; }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // The notification log the screens hand the model; null until one is set.
    NotificationMng* notifications() { return m_notifications.get(); }
    void setNotificationMng(std::unique_ptr<NotificationMng> log)
    {
        m_notifications = std::move(log);
        screens.notifications = m_notifications.get();
    }
    // The screen changes the model asked for, as (name, transition), oldest first.
    const std::vector<std::pair<std::string, std::string>>& requestedScreens() const { return screens.screens; }

    std::string folder;
    std::unique_ptr<TestServices> services;
    TestGameServices screens;

private:
    RecordingDevice* m_device = nullptr;
    std::unique_ptr<GameFlow> m_flow;
    std::unique_ptr<NotificationMng> m_notifications;
};
