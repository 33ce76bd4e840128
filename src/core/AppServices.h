#pragma once
// What the code below the shell asks of the running program: the settings
// store, the timer scheduler, the main-thread queue, the message queue, the
// folders, the clock and the player's goods. The application implements it
// and installs itself while it is the current one; a test or a tool installs
// a small one of its own. Without one, callers do what they would do alone:
// no settings, no goods, the system clock.

#include <cstdint>
#include <string>

class Config;
class Goods;
class MainThreadQueue;
class SchedulerTime;
class SimpleMessageQueue;

class AppServices {
public:
    virtual ~AppServices() = default;

    // The settings store; null until the settings are initialised.
    virtual Config* getConfig() const = 0;
    virtual SchedulerTime& getScheduler() = 0;
    // Work that worker threads hand to the main thread.
    virtual MainThreadQueue& getMainThreadQueue() = 0;
    // Named messages between the game logic and the screens.
    virtual SimpleMessageQueue& getMessageQueue() = 0;
    // The player's goods; null until the catalogue exists.
    virtual Goods* getGoods() = 0;
    // Seconds since 1970 as the program counts them (stamped once a frame).
    virtual int64_t currentTime() const = 0;

    // The shipped data folder joined with the relative path.
    virtual std::string resourcePath(const std::string& relative) const = 0;
    // The player's writable folder joined with the relative path.
    virtual std::string dataPath(const std::string& relative) const = 0;
    // The layout folder of the design aspect joined with the relative path.
    virtual std::string aspectPath(const std::string& relative) const = 0;
};

// The installed services, null when none are. The pointer does not own them.
AppServices* appServices();
void setAppServices(AppServices* services);

// The services' clock, or the system clock without services.
int64_t appNow();
// The services' settings store, or null.
Config* appConfig();
