#include "animation/AnimationController.h"

#include "core/EventManager.h"

AnimationController::~AnimationController()
{
    if (EventManager::isAlive())
        EventManager::instance()->removeListener(this);
}

void AnimationController::listenTo(const std::string& eventName)
{
    EventManager::instance()->addListener(eventName, this);
}

void AnimationController::runCommands(const std::vector<std::string>& commands)
{
    for (const std::string& command : commands) {
        if (command == "play") {
            m_playing = true;
            m_elapsedMs = 0.0;
        } else if (command == "stop") {
            m_playing = false;
        }
    }
}

void AnimationController::update(double elapsedMs)
{
    if (!m_playing)
        return;
    m_elapsedMs += elapsedMs;
    if (m_elapsedMs < m_durationMs)
        return;
    m_playing = false;
    if (!m_endEvent.empty())
        sendEventByName(m_endEvent, this);
}

bool AnimationController::onEvent(Event* event)
{
    if (!event)
        return false;
    if (const std::vector<std::string>* commands = event->parameter.asTexts())
        runCommands(*commands);
    return false;
}
