#pragma once
// What the game model asks of the program around it: the flow controller of
// the running program, its notification log, a message box and a screen
// change. The model knows no widget: a box is asked for by its texts and the
// answer comes back to a callback. The application implements it and
// installs itself while it is the current one; without it the model's boxes
// and screen changes go nowhere (one log line each).

#include <cstdint>
#include <functional>
#include <string>

class GameFlow;
class NotificationMng;

// A message box the model asks for: the box of a layout file (empty: the
// default box), a text key or text, and the captions; one caption goes on the
// middle button, two on the left and the right one. `answered` hears the
// button once the box has closed: 1 left, 2 middle, 3 right, 4 closed. The
// tag goes with the box, so that a box reads the same whoever asked for it.
struct GameMessage {
    std::string layoutFile;
    std::string text;
    std::string leftCaption;
    std::string rightCaption;
    int32_t tag = 0;
    std::function<void(int32_t result)> answered;
};

class GameServices {
public:
    virtual ~GameServices() = default;

    // The flow controller of the running program; null without one.
    virtual GameFlow* getGameFlow() = 0;
    // The notification log; null until loading has made it.
    virtual NotificationMng* getNotificationMng() const = 0;
    virtual void showGameMessage(GameMessage message) = 0;
    // Asks for the screen by name ("back" goes back).
    virtual void changeLayout(const std::string& layout, const std::string& transition = std::string()) = 0;
    // A sound of the sound table by name, when sounds are on.
    virtual void playSound(const std::string& name) { (void)name; }
    // Has the picture cache decode the picture ahead of need.
    virtual void preloadImage(const std::string& path) { (void)path; }
    // Deletes the screens nobody holds (not while a screen change runs).
    virtual void purgeUnusedScreens() {}
    // Queues the social network's story of a completed game ("episode",
    // "puzzle", "quest" and the episode's story id) or of an achievement.
    virtual void postCompletionStory(const std::string& kind, const std::string& objectId)
    {
        (void)kind;
        (void)objectId;
    }
    virtual void postAchievementStory(const std::string& id) { (void)id; }
};

// The installed services, null when none are. The pointer does not own them.
GameServices* gameServices();
void setGameServices(GameServices* services);

// The running program's flow controller, or null.
GameFlow* currentGameFlow();
// Shows the box through the installed services; logged and dropped without.
void showGameMessage(GameMessage message);
