#pragma once
// An invisible widget that plays one effector, normally an action script, on
// the widget that contains it. It starts by itself whenever its screen is
// entered ("autoPlay"), or on the commands "play", "stop" and "pause", sent
// to it as a named command handler ("handler") or carried by the events it
// listens to ("events"). A "start_if" condition can hold a start back.
// Layout key "AnimController"; buttons make one for each press effect. Owns
// its effector; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "animation/EffectorWidget.h"
#include "core/EventListener.h"
#include "core/Command.h"
#include "ui/Widget.h"

class AnimationController : public Widget, public CommandHandler, public EventListener {
public:
    enum State { kStopped = 0, kPlaying = 1, kPaused = 2 };

    AnimationController() = default;
    explicit AnimationController(const std::string& name) : Widget(name) {}
    ~AnimationController() override;

    // The widget attributes, then "handler", "autoPlay", "enabled",
    // "start_if" and "events" (names separated by ","); the first child
    // element that makes a widget effector becomes the effector.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Registers the handler name, binds the effector (root this controller,
    // fallback its parent), starts when autoPlay, then listens to the events.
    void enter() override;
    // Gives the handler name and the events up.
    void willDisappear() override;
    // Rewinds and stops, unless told to keep its place.
    void leave() override;
    // Advances a playing effector; stops once it has finished. The
    // controller's own children are not updated.
    void update(double& elapsedMs) override;

    // Rewinds when forced or stopped, then starts unless "start_if" is false;
    // a paused or playing controller asked without force goes on where it is.
    void play(bool force);
    void stop();
    // "play" (forced when the first parameter is "force"), "stop" and
    // "pause"; false for anything else.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // Obeyed only while enabled. A JSON parameter names the command in "cmd"
    // and forces a play with "force": true; a list of texts starts with the
    // command ("play" when empty) and passes the rest on as parameters; no
    // parameter plays. A parameter of any other kind is ignored. Never
    // consumes the event.
    bool onEvent(Event* event) override;

    // The effector is owned from now on; the previous one is deleted.
    void setEffector(EffectorWidget* effector) { m_effector.reset(effector); }
    EffectorWidget* getEffector() const { return m_effector.get(); }
    int getState() const { return m_state; }
    bool isPlaying() const { return m_state == kPlaying; }
    const std::string& getHandler() const { return m_handler; }
    void setHandler(const std::string& handler) { m_handler = handler; }
    void setAutoPlay(bool autoPlay) { m_autoPlay = autoPlay; }
    bool isAutoPlay() const { return m_autoPlay; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setEvents(const std::vector<std::string>& events) { m_events = events; }
    const std::vector<std::string>& getEvents() const { return m_events; }
    void setStartIf(const std::string& condition) { m_startIf = condition; }
    const std::string& getStartIf() const { return m_startIf; }
    void setResetOnLeave(bool reset) { m_resetOnLeave = reset; }

private:
    void runCommand(const std::string& name, bool force);

    std::string m_handler;
    std::unique_ptr<EffectorWidget> m_effector;
    bool m_autoPlay = true;
    int m_state = kStopped;
    std::vector<std::string> m_events;
    bool m_enabled = true;
    bool m_resetOnLeave = true;
    std::string m_startIf;
};
