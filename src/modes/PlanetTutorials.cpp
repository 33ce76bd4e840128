/*
 * Implements the planet tutorials. The first listens for e_shower_finish and a 1.5 s scheduler
 * wait, and its finish marks it complete and sends e_show_tut_02. The second waits for that event,
 * marks itself complete and points an arrow at the toolbar's back button. The third is started
 * with new missions waiting, counts down a second in tick and then points at the toolbar's planet
 * button. Completion is saved through TurorialMng once per tutorial, and planetTutorialDirection
 * picks each arrow's side from the widget's place on the design screen.
 */
#include "modes/PlanetTutorials.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SchedulerTime.h"
#include "media/ScreenScaler.h"
#include "menus/TurorialMng.h"
#include "modes/planet/PlanetMissionMng.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"
#include "ui/Widget.h"
#include "utils/AffineTransform.h"

namespace {

constexpr char kElementShowedCount[] = "elementShowedCount";

// Searches anywhere under the current layout's toolbar; null when there is no UI, layout, toolbar
// or matching button.
Widget* planetTutorialToolbarButton(const std::string& name) {
    UiServices* screens = uiServices();
    Layout* screen = screens ? screens->currentLayout() : nullptr;
    Widget* toolbar = screen ? screen->findChild("toolbar", true) : nullptr;
    return toolbar ? toolbar->findChild(name, true) : nullptr;
}

// Saves through TurorialMng only on the first completion, so several finishing paths write once.
void markPlanetTutorialComplete(ATutorial& tutorial) {
    if (tutorial.complete) return;
    tutorial.complete = true;
    TurorialMng::instance().save();
}

} // namespace

int planetTutorialDirection(Widget* widget) {
    if (!widget) return TutorialPopup::kLeft;
    if (widget->has("tutorial_direction"))
        return TutorialPopup::parseDirection(widget->getValue("tutorial_direction", std::string()));

    const ScreenScaler& scaler = ScreenScaler::instance();
    const double width = scaler.designWidth;
    const double height = scaler.designHeight;
    // The centre is carried into world space through the widget's transform before it is compared
    // with the design size, so nesting and scale count.
    const ofRectangle bounds = widget->getLocalBounds();
    const ofPoint centre = transformPoint(
        ofPoint(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f, 0.0f), widget->getWorldTransform());
    const double x = centre.x;
    const double y = centre.y;
    // Example on a 1000×800 design: a centre at (300, 50) is 300 from the left and 50 from the
    // top, outside any corner, so dx > dy gives the vertical direction; at (30, 60) both ratios
    // (0.03 and 0.075) are under 0.1, and the smaller horizontal one leads the combined value.
    const int horizontal = x < width / 2.0 ? TutorialPopup::kLeft : TutorialPopup::kRight;
    const int vertical = y < height / 2.0 ? TutorialPopup::kUp : TutorialPopup::kDown;
    const double dx = x < width / 2.0 ? x : width - x;
    const double dy = y < height / 2.0 ? y : height - y;
    // A design size of 0 has no corners; every widget then faces an edge.
    if (width > 0.0 && height > 0.0 && dx / width < 0.1 && dy / height < 0.1) {
        if (dx / width < dy / height) return (horizontal << horizontal) | vertical;
        return (vertical << vertical) | horizontal;
    }
    return dx > dy ? vertical : horizontal;
}

// --- PlanetTutorialPopup ---

bool PlanetTutorialPopup::reset() {
    ATutorial::reset();
    m_popup.clear();
    return false;
}

// --- PlanetTutorial01 ---

PlanetTutorial01::~PlanetTutorial01() { quiet(); }

// Detaches from both the event manager and the scheduler; shared by stop, reset and the
// destructor, with the manager checked first in case it is already gone.
void PlanetTutorial01::quiet() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    if (AppServices* services = appServices()) services->getScheduler().cancel(this);
}

// Whichever comes first finishes the tutorial: the second full element show or the timer.
void PlanetTutorial01::start() {
    EventManager::instance()->addListener(e_shower_finish, this);
    // The scheduler keeps a timer it already holds for this listener.
    if (AppServices* services = appServices()) services->getScheduler().schedule(this, kWaitSeconds, 0);
}

void PlanetTutorial01::stop() { quiet(); }

void PlanetTutorial01::saveState(TiXmlElement* element) const {
    ATutorial::saveState(element);
    if (element) element->SetAttribute(kElementShowedCount, elementShowedCount);
}

void PlanetTutorial01::loadState(const TiXmlElement* element) {
    ATutorial::loadState(element);
    int value = 0;
    // A missing, unreadable or negative stored count starts again at 0.
    if (element && element->QueryIntAttribute(kElementShowedCount, &value) == TIXML_SUCCESS && value >= 0)
        elementShowedCount = value;
    else
        elementShowedCount = 0;
}

bool PlanetTutorial01::reset() {
    ATutorial::reset();
    // The manager resets without the stop hook; a wait left running would
    // complete the tutorial just reset.
    quiet();
    elementShowedCount = 0;
    return false;
}

bool PlanetTutorial01::onEvent(Event* event) {
    // Only e_shower_finish counts, and only while incomplete; its parameter points at a bool that
    // is true after a quick show, and quick shows are not counted.
    if (!event || event->name != e_shower_finish || complete) return false;
    const bool* quick = event->parameter.asObject<bool>();
    if (quick && *quick) return false;
    ++elementShowedCount;
    // Example: counts go 0 → 1 → 2, and the second show finishes the tutorial.
    if (elementShowedCount >= 2) finish();
    return false;
}

// The wait ran out: finish, however many shows were seen.
void PlanetTutorial01::onTimer(double&) {
    if (!complete) finish();
}

// Closing the dialog hands over to the second tutorial without marking this one complete.
void PlanetTutorial01::dialogDidClose(Dialog*, int32_t) { sendEventByName(e_show_tut_02, this); }

void PlanetTutorial01::finish() {
    if (complete) return;
    markPlanetTutorialComplete(*this);
    sendEventByName(e_show_tut_02, this);
}

// --- PlanetTutorial02 ---

PlanetTutorial02::~PlanetTutorial02() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

// Only listens here; all the work happens in onEvent.
void PlanetTutorial02::start() { EventManager::instance()->addListener(e_show_tut_02, this); }

void PlanetTutorial02::stop() {
    m_secondPopup.clear();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

bool PlanetTutorial02::reset() {
    PlanetTutorialPopup::reset();
    m_secondPopup.clear();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    return false;
}

bool PlanetTutorial02::onEvent(Event* event) {
    if (!event || event->name != e_show_tut_02 || complete) return false;
    // Marked complete before the arrow, so the hint is not offered again even when there is no
    // back button.
    markPlanetTutorialComplete(*this);
    // The arrow is named after the button ("back_popup") and placed on the side
    // planetTutorialDirection picks.
    if (Widget* back = planetTutorialToolbarButton("back"))
        m_secondPopup.refreshArrow(back->getName() + "_popup", "PLANET_HINT1", planetTutorialDirection(back), back,
                                   ofPoint());
    return false;
}

// --- PlanetTutorial03 ---

void PlanetTutorial03::start() {
    // A manager given through setMissions is used in place of the process-wide one; with no new
    // missions no countdown starts and the tutorial stays silent.
    PlanetMissionMng& missions = m_missions ? *m_missions : PlanetMissionMng::instance();
    if (missions.countNewMissions() != 0) countdown = kWaitMs;
}

void PlanetTutorial03::stop() {
    m_secondPopup.clear();
    // Every tutorial is ticked on every screen: a wait left running would
    // point at whatever screen came next.
    countdown = 0.0;
}

bool PlanetTutorial03::reset() {
    PlanetTutorialPopup::reset();
    m_secondPopup.clear();
    countdown = 0.0;
    return false;
}

// Example: countdown 1000 with 16 ms frames is 8 after 62 ticks and below 0 after 63 (1008 ms); it
// is then held at 0, so the arrow comes once.
void PlanetTutorial03::tick(double* elapsedMs) {
    if (countdown <= 0.0 || !elapsedMs) return;
    countdown -= *elapsedMs;
    if (countdown > 0.0) return;
    countdown = 0.0;
    markPlanetTutorialComplete(*this);
    Widget* planet = planetTutorialToolbarButton("planet");
    // A planet button that already has a "popup" value gets no second arrow; the tutorial counts
    // as complete either way.
    if (planet && !planet->has("popup"))
        m_secondPopup.refreshArrow(planet->getName() + "_popup", "NEW_MISSION_AVAILABLE",
                                   planetTutorialDirection(planet), planet, ofPoint());
}
