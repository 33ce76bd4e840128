#pragma once
// The screens as the game model sees them, for its tests: the flow
// controller and the notification log the test hands in, the message boxes
// the model asked for (which a test can answer as the player would) and the
// screen changes it asked for, oldest first. Installs itself while it lives.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/GameServices.h"

class TestGameServices : public GameServices {
public:
    // GameMessage's answers.
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kMiddle = 2;
    static constexpr int32_t kRight = 3;
    static constexpr int32_t kClosed = 4;

    TestGameServices() { setGameServices(this); }
    ~TestGameServices() override
    {
        if (gameServices() == this)
            setGameServices(nullptr);
    }
    TestGameServices(const TestGameServices&) = delete;
    TestGameServices& operator=(const TestGameServices&) = delete;

    GameFlow* getGameFlow() override { return flow; }
    NotificationMng* getNotificationMng() const override { return notifications; }
    void showGameMessage(GameMessage message) override { boxes.push_back(std::move(message)); }
    void changeLayout(const std::string& layout, const std::string& transition) override
    {
        screens.emplace_back(layout, transition);
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void preloadImage(const std::string& path) override { preloads.push_back(path); }
    void purgeUnusedScreens() override { ++screenPurges; }
    void postCompletionStory(const std::string& kind, const std::string& objectId) override
    {
        stories.push_back("complete " + kind + "/" + objectId);
    }
    void postAchievementStory(const std::string& id) override { stories.push_back("achievement " + id); }

    // Takes the oldest box off and hands its answer the button; false when
    // no box waits.
    bool answerOldestBox(int32_t button)
    {
        if (boxes.empty())
            return false;
        GameMessage box = std::move(boxes.front());
        boxes.erase(boxes.begin());
        if (box.answered)
            box.answered(button);
        return true;
    }

    // Not owned.
    GameFlow* flow = nullptr;
    NotificationMng* notifications = nullptr;
    // The boxes asked for and not answered yet, oldest first.
    std::vector<GameMessage> boxes;
    // (screen, transition) in the order asked for.
    std::vector<std::pair<std::string, std::string>> screens;
    // Sounds played and pictures preloaded, in order; purges asked for.
    std::vector<std::string> sounds;
    std::vector<std::string> preloads;
    int screenPurges = 0;
    // The social stories asked for, in order.
    std::vector<std::string> stories;
};
