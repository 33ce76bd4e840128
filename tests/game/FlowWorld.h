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
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/FileText.h"
#include "core/LocalFilesDevice.h"
#include "core/ScriptableDevice.h"
#include "core/WorldRecorders.h"
#include "core/TestServices.h"
#include "game/GameFlow.h"
#include "game/NotificationMng.h"
#include "game/TestGameServices.h"

using RecordingDevice = RecordingDocuments<LocalFilesDevice>;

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
