#pragma once
// The one object that holds the running game together. The platform
// application creates it after installing the Device, publishes it with
// setApplication and deletes it at shut-down; everything else reaches the
// settings store, the timer scheduler, the message queue, the current time
// and the file paths through getApplication().

#include "core/SchedulerTime.h"
#include "ui/SimpleMessageQueue.h"

#include <cstdint>
#include <memory>
#include <string>

class Config;

class Application {
public:
    Application();
    virtual ~Application();

    // The settings store; null until the settings are initialised.
    Config* getConfig() const { return m_config.get(); }
    // Makes a new settings store (dropping an earlier one), fills its
    // defaults, loads the shipped and the player's settings files, counts the
    // launch and stamps the first start. Runs before anything reads a setting.
    void initConfig();
    SchedulerTime& getScheduler() { return m_scheduler; }

    // Folders are stored without trailing "/" characters.
    void setResourceFolder(const std::string& path);
    void setDataFolder(const std::string& path);
    const std::string& getResourceFolder() const { return m_resourceFolder; }
    const std::string& getDataFolder() const { return m_dataFolder; }

    // The resource folder followed by the relative path, with a "/" between
    // them unless the path is empty or already starts with "/" or "\".
    std::string resourcePath(const std::string& relative) const;
    // The data folder joined with the relative path by exactly one "/".
    std::string dataPath(const std::string& relative) const;
    // The documents folder joined with the path; the data folder while no
    // documents folder is set (always, in this build).
    std::string documentsPath(const std::string& relative) const;
    // Where the player's settings file lives.
    std::string userConfigPath() const;

    // Seconds since 1970, stamped from the system clock.
    int64_t now = 0;
    // Named messages between game logic and screens ("firstShowPlanet",
    // "intermediate_" keys, the "add_message" command).
    SimpleMessageQueue messageQueue;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    std::unique_ptr<Config> m_config;
    std::string m_dataFolder;
    std::string m_resourceFolder;
    std::string m_documentsFolder;
    SchedulerTime m_scheduler;
};

// The process-wide application; null before the platform application has made
// one and after it is gone. The pointer does not own the application.
Application* getApplication();
void setApplication(Application* application);
