#pragma once
// Plays one animation of a layout when told to through the event bus: the
// layout's event list names the events it hears ("show_achi" for the
// notification popup) and each such event carries the commands to run, a
// list of texts ("play", "stop"). When a played animation has run its
// length, the controller sends its end event
// ("event_achievement_animation_end" for the popup). Until the effectors
// exist, the animation is its length alone. Owned by the layout that made
// it; main thread only.

#include <string>
#include <vector>

#include "core/EventListener.h"

class AnimationController : public EventListener {
public:
    explicit AnimationController(double durationMs = 0.0) : m_durationMs(durationMs) {}
    ~AnimationController() override;
    AnimationController(const AnimationController&) = delete;
    AnimationController& operator=(const AnimationController&) = delete;

    // Hears the event; its parameter is the list of commands as texts (an
    // event of another kind is ignored).
    void listenTo(const std::string& eventName);
    void setEndEvent(const std::string& eventName) { m_endEvent = eventName; }
    void setDuration(double durationMs) { m_durationMs = durationMs; }

    // "play" starts the animation from its beginning, "stop" ends it without
    // the end event; other words are ignored.
    void runCommands(const std::vector<std::string>& commands);
    // Advances a playing animation; sends the end event when it has run out.
    void update(double elapsedMs);
    bool isPlaying() const { return m_playing; }

    // Never consumes the event.
    bool onEvent(Event* event) override;

private:
    double m_durationMs;
    double m_elapsedMs = 0.0;
    bool m_playing = false;
    std::string m_endEvent;
};
