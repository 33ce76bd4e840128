#include "animation/AnimationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventKinds.h"

namespace {

class EndCounter : public EventListener {
public:
    EndCounter() { EventManager::instance()->addListener(event_achievement_animation_end, this); }
    ~EndCounter() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event*) override
    {
        ++ends;
        return false;
    }
    int ends = 0;
};

void send(std::vector<std::string> commands)
{
    sendEventByName(show_achi, nullptr, EventParameter::fromTexts(commands));
}

TEST(AnimationController, PlaysOnItsEventAndAnnouncesTheEndOnce)
{
    EndCounter counter;
    AnimationController popup(250.0);
    popup.listenTo(show_achi);
    popup.setEndEvent(event_achievement_animation_end);

    sendEventByName(show_achi, nullptr);
    send({"rewind"});
    EXPECT_FALSE(popup.isPlaying());

    send({"play"});
    EXPECT_TRUE(popup.isPlaying());
    popup.update(100.0);
    EXPECT_EQ(counter.ends, 0);
    send({"play"}); // starts again from the beginning
    popup.update(200.0);
    EXPECT_TRUE(popup.isPlaying());
    popup.update(50.0);
    EXPECT_FALSE(popup.isPlaying());
    EXPECT_EQ(counter.ends, 1);
    popup.update(1000.0);
    EXPECT_EQ(counter.ends, 1);

    send({"play", "stop"});
    popup.update(1000.0);
    EXPECT_EQ(counter.ends, 1) << "a stopped animation does not announce an end";
}

TEST(AnimationController, ADestroyedControllerHearsNothing)
{
    auto popup = std::make_unique<AnimationController>(10.0);
    popup->listenTo(show_achi);
    popup.reset();
    send({"play"}); // must not reach the destroyed controller
    SUCCEED();
}

TEST(AnimationController, EventsOfAnotherKindAreIgnored)
{
    AnimationController popup(250.0);
    popup.listenTo(show_achi);
    EventKinds kinds;
    for (const EventParameter& wrong : kinds.except({EventParameter::Kind::TextList}))
        sendEventByName(show_achi, nullptr, wrong);
    EXPECT_FALSE(popup.isPlaying());
}

} // namespace
