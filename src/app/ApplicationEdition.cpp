/*
 * Builds, on first use, the edition object that the factory registry holds under "current_game",
 * initializes it, and forwards notification scheduling, reactions and the planet-news question to
 * it; when it is missing, each of these does nothing or answers false.
 */
#include "app/Application.h"

#include "app/IPellixGame.h"
#include "core/FactoryRegistry.h"
#include "utils/ofLog.h"

void Application::createCurrentGame() {
    // A second call keeps the existing object.
    if (m_currentGame) return;
    m_currentGame.reset(FactoryRegistry::create<IPellixGame>("current_game"));
    if (!m_currentGame) {
        logMessage(OF_ERROR, "No edition object is registered under \"current_game\"; the edition's tutorials, "
                             "planet news and rate box stay off");
        return;
    }
    m_currentGame->init();
}

void Application::scheduleEditionNotifications() {
    if (m_currentGame) m_currentGame->onScheduleNotifications();
}

void Application::onReactionPerformed() {
    if (m_currentGame) m_currentGame->onReactionPerformed();
}

bool Application::hasPlanetNews() { return m_currentGame && m_currentGame->hasPlanetNews(); }
