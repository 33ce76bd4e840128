#pragma once
// Test worlds of the desktop platform. PlatformWorld gives a test a
// temporary HOME, XDG_CONFIG_HOME and XDG_DATA_HOME, installs a real
// WinDevice or SteamDevice and makes an Application with its settings in the
// temporary data folder; everything is put back afterwards.

#include "app/Application.h"
#include "core/Config.h"
#include "core/Device.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A new folder under /tmp, removed with everything below it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "_XXXXXX";
        if (mkdtemp(&pattern[0])) m_path = pattern;
    }
    ~TemporaryFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The environment variables a test changes, restored when it ends.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::vector<std::string> names) {
        for (std::string& name : names) {
            const char* value = getenv(name.c_str());
            m_saved.emplace_back(std::move(name), value ? std::make_unique<std::string>(value) : nullptr);
        }
    }
    ~SavedEnvironment() {
        for (const auto& saved : m_saved) {
            if (saved.second) {
                setenv(saved.first.c_str(), saved.second->c_str(), 1);
            } else {
                unsetenv(saved.first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::unique_ptr<std::string>>> m_saved;
};

template <class DeviceType>
class PlatformWorld : public ::testing::Test {
protected:
    void SetUp() override {
        root = m_folder.path();
        ASSERT_FALSE(root.empty());
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
        unsetenv("PK_DATA_HOME");
        dataFolder = root + "/share/PellixKavrin";
        configFolder = root + "/config/PellixKavrin";
        std::filesystem::create_directories(dataFolder);
        auto made = std::make_unique<DeviceType>();
        device = made.get();
        installDevice(std::move(made));
        app = std::make_unique<Application>();
        setApplication(app.get());
        app->setResourceFolder(PK_DATA_DIR);
        app->setDataFolder(dataFolder);
        app->initConfig();
    }
    void TearDown() override {
        setApplication(nullptr);
        app.reset();
        installDevice(nullptr);
    }
    Config& config() { return *app->getConfig(); }

    SavedEnvironment m_environment{{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "PK_DATA_HOME"}};
    TemporaryFolder m_folder{"platform_test"};
    std::string root;
    std::string dataFolder;
    std::string configFolder;
    DeviceType* device = nullptr;
    std::unique_ptr<Application> app;
};
