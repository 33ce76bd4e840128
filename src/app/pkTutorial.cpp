/*
 * Start arms a countdown, tick spends elapsed time on it, and each expiry either shows the next
 * arrow popup or, after the second, clears it.
 */
#include "app/pkTutorial.h"

#include "app/Application.h"
#include "game/GameFlow.h"
#include "menus/TurorialMng.h"
#include "ui/Layout.h"

#include <string>

pkTutorial::pkTutorial() : ATutorial(kScreen, kId) {}

void pkTutorial::start() {
    ATutorial::start();
    Application* application = getApplication();
    if (!application || application->getGameFlow()->countReactionsWith(kTriggerElement) <= 0) return;
    step = 0;
    delayMs = 500.0;
}

void pkTutorial::tick(double* elapsedMs) {
    if (!elapsedMs || delayMs <= 0.0) return;
    delayMs -= *elapsedMs;
    if (delayMs > 0.0) return;
    // Waits 500, then 1000, then 1000 ms: popups at steps 0 and 1, then the clear, after which
    // delayMs stays at or below zero so ticks stop.
    if (step < 2)
        showNextPopup();
    else
        m_popup.clear();
}

void pkTutorial::showNextPopup() {
    if (!complete) {
        complete = true;
        TurorialMng::instance().save();
    }
    // Set before the widget search, so a missing counter leaves step unchanged and the same popup
    // is tried again a second later.
    delayMs = 1000.0;
    Application* application = getApplication();
    Widget* screen = application ? application->currentLayout() : nullptr;
    Widget* widget = screen;
    // Each name is searched for within the widget found for the name before it.
    for (const char* name : {"status_bar", "main", "points", "police_points"}) {
        widget = widget ? widget->findChild(name, true) : nullptr;
        if (!widget) return;
    }
    m_popup.clear();
    m_popup.showArrowAtTarget(widget->getValue("tutorial_file", std::string()),
                              kTextKeyPrefix + std::to_string(step + 1), widget, ofPoint(0, 0));
    ++step;
}
