#pragma once
// What the game window's focus handlers did while a test ran: the lost
// focus sends the application's close event, the gained focus marks the
// application returned from the background.

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"

#include <string>

class GameFocusLog : public EventListener {
public:
    explicit GameFocusLog(Application& app) : m_app(app) {
        EventManager::instance()->addListener(event_application_close, this);
        m_app.returnedFromBackground = false;
    }
    ~GameFocusLog() override { EventManager::instance()->removeListener(this); }

    bool onEvent(Event*) override {
        ++m_lost;
        m_app.returnedFromBackground = false;
        return false;
    }
    // "" before anything happened, "hidden" after the game window lost its
    // focus, "back" once it has it again.
    std::string state() const {
        if (m_app.returnedFromBackground) return "back";
        return m_lost > 0 ? "hidden" : "";
    }

private:
    Application& m_app;
    int m_lost = 0;
};
