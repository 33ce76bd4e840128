/*
 * Runs the planet screen. On enter it configures a PlanetControl, an ElementShower and a fresh
 * PlanetInput, registers for its events and binds two parallax layers. It then either starts
 * showing new elements or sets the planet to a random turn and plays its show or intro. Each frame
 * update advances the game flow, the intro, the shower, the control's mover, scaler and rotation,
 * then input (locked while the shower is busy) and the parallax. Pointer input is offered first to
 * child widgets through Layout and only then to PlanetInput, with m_ownTouch tying each release to
 * its press. leave unregisters the screen and saves the logic.
 */
#include "modes/planet/PlanetLayout.h"
#include "utils/AffineTransform.h"

#include <cmath>

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "modes/planet/ElementShower.h"
#include "modes/planet/PlanetControl.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetImage.h"
#include "modes/planet/PlanetInput.h"
#include "modes/planet/PlanetLogic.h"
#include "ui/UiServices.h"
#include "ui/WidgetXml.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

namespace {

// Registered in enter; removed in leave and in the destructor.
const char* const kListenedEvents[] = {e_show_planet_cinema, e_planet_back,       e_appear_anim_finish,
                                       e_ui_show,            e_stop_show_intro,   e_stop_twist_planet,
                                       e_shower_finish};

// Resolved with resolveWidgetPath from this layout; used by cinemaButton.
const char kCinemaButtonPath[] = "root/*/toolbar/*/cinema";
constexpr float kSwitchedOffAlpha = 0.5f;

PlanetLogic& planetLogic() { return *PlanetLogic::instance(); }

// A float property of the widget; the default when it is missing.
float floatProperty(const Widget& widget, const std::string& key, float fallback) {
    return widget.has(key) ? ofToFloat(widget.getValue(key, std::string())) : fallback;
}

// Sends a screen event whose parameter is {"cmd":"play"}, as the layout's
// animations expect.
void sendPlayEvent(const char* name, void* sender) {
    // Built anew for each send.
    JsonDocument play("{\"cmd\":\"play\"}");
    sendEventByName(name, sender, EventParameter::fromJson(play));
}

// The top byte is taken as alpha and scaled with truncation; the colour bytes stay. Example:
// 0xFFFFFFFF at 0.4 becomes 0x66FFFFFF.
uint32_t scaleAlpha(uint32_t argb, float factor) {
    const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(argb >> 24) * factor);
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

} // namespace

PlanetLayout::PlanetLayout()
    : m_control(std::make_unique<PlanetControl>()), m_shower(std::make_unique<ElementShower>()) {
    // Gives the layout an input object before its first enter; enter replaces it.
    m_input = std::make_unique<PlanetInput>(*m_control, [] { return planetHost().systemTime(); });
}

PlanetLayout::~PlanetLayout() {
    // Skipped once the event manager is gone, for example during shutdown.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

// --- Entering ---

void PlanetLayout::enter() {
    // Until didAppear, touchDown swallows every press.
    m_appearFinished = false;
    m_introRunning = false;
    PlanetLogic& logic = planetLogic();
    logic.refreshOpenedElements(true);
    Layout::enter();

    // The rotation buttons are looked up only when a "ui" child exists; otherwise heldButton
    // reports none.
    if (findChild("ui", false)) {
        m_rotateLeft = dynamic_cast<YButton*>(findChild("rot_left", true));
        m_rotateRight = dynamic_cast<YButton*>(findChild("rot_right", true));
    } else {
        m_rotateLeft = nullptr;
        m_rotateRight = nullptr;
    }
    Widget* planet = findChild("Planet", true);
    // The planet_ani child is hidden and the fog is shown opaque white on every entry.
    if (Widget* ani = findChild("planet_ani", true)) ani->setVisible(false);
    if (Widget* fog = findChild("fog", true)) {
        fog->setVisible(true);
        fog->setColor(0xFFFFFFFFu);
    }

    // Mode 1 (city) pans and zooms without turning; any other value gives mode 0.
    m_control->setMode(getValue("planet_mode", "planet") == "city" ? 1 : 0);
    m_control->setPlanet(planet);
    m_shower->setControl(m_control.get());
    m_control->scaler().maxScale = floatProperty(*this, "max_scale", 1.75f);
    // The input starts afresh: no drag, fling or button spin survives a visit.
    m_input = std::make_unique<PlanetInput>(*m_control, [] { return planetHost().systemTime(); });
    m_input->setTouchZoneFactor(floatProperty(*this, "touch_zone_x", 0.85f));
    m_input->setTurnListener([this](float delta, double durationMs, bool spin) {
        m_parallaxFar.turn(delta, durationMs, spin);
        m_parallaxNear.turn(delta, durationMs, spin);
    });
    // Runs after the planet widget and mode are set on the control.
    logic.computeElementPolarPositions(*m_control);

    EventManager* bus = EventManager::instance();
    for (const char* name : kListenedEvents) bus->addListener(name, this);

    m_parallaxFar.bind(m_control.get(), findChild("parallax_far", true));
    m_parallaxNear.bind(m_control.get(), findChild("parallax_near", true));

    if (GameFlow* flow = currentGameFlow()) flow->showSwitchedToEpisodeMessage();

    Config* config = planetHost().config();
    // Without a config the intro counts as not yet shown.
    m_showedIntro = config && config->getBool(ConfigKey::showed_intro);

    // New elements to show: zoom out to level -1, centre the planet and show them one by one.
    if (logic.countElementsToShow() > 0) {
        sendPlayEvent(e_planet_init, this);
        m_control->scaler().setLevel(-1.0f, 0.0);
        m_control->mover().centre(0.0);
        m_shower->start(ElementShower::kOneByOne);
    } else {
        srand15(planetHost().systemTime());
        m_control->scaler().setLevel(0.0f, 0.0);
        // r lies in [-1, 1); for example, 8192 gives -0.5, a start turn of -180 degrees.
        const float r = static_cast<float>(rand15()) / 32768.0f * 2.0f - 1.0f;
        m_control->rotate().rotateTo(r * 360.0f, 0.0, false);
        m_control->mover().centre(0.0);
        if (m_showedIntro)
            sendPlayEvent(e_planet_show, this);
        else
            startIntro();
    }

    // Elements are chosen only while the intro runs; otherwise the choice is cleared.
    logic.chooseMode = m_introRunning;
    if (!m_introRunning) logic.clearChosen();
    followGoTo();
    updateCinemaButton();
}

void PlanetLayout::startIntro() {
    m_introRunning = true;
    // The intro shows its elements in quick mode.
    m_shower->mode = ElementShower::kQuick;
    sendPlayEvent(e_planet_show_intro, this);
    Widget* intro = findChild("planet_show_intro", true);
    auto parameter = [intro](const char* key, float fallback) {
        return intro ? floatProperty(*intro, key, fallback) : fallback;
    };
    Widget* planet = m_control->planet();
    const ofRectangle frame = planet ? planet->getFrame() : ofRectangle();
    // The start scale and offset apply at once; the later move and scale animate over the intro's
    // duration. Example: a duration of 4 gives 4000 ms, and intro_move_y 0.6 on a 500-high frame
    // moves the planet by 300.
    m_control->scaler().setLevel(parameter("initial_scale", 0.0f), 0.0);
    m_control->mover().moveBy(
        ofPoint(parameter("initial_x", 0.0f) * frame.width, parameter("initial_y", 0.0f) * frame.height), 0.0);
    const double duration = parameter("duration_will_appear_intro", 4.0f) * 1000.0;
    m_introAngleOffset = parameter("d_alfa_showed_element", 30.0f);
    m_control->mover().moveBy(
        ofPoint(parameter("intro_move_x", 0.0f) * frame.width, parameter("intro_move_y", 0.6f) * frame.height),
        duration);
    m_control->scaler().setLevel(parameter("intro_scale", 1.6f), duration);
}

void PlanetLayout::followGoTo() {
    AppServices* services = appServices();
    if (!services) return;
    SimpleMessageQueue& queue = services->getMessageQueue();
    if (!queue.hasMessage(kPlanetGoTo)) return;
    // The message is consumed even when it names no layout or there is no back stack.
    JsonDocument route(queue.popMessage(kPlanetGoTo));
    const std::string layout = route.child("layout").asString();
    UiServices* ui = uiServices();
    std::deque<std::string>* stack = ui ? ui->backStack() : nullptr;
    if (layout.empty() || !stack) return;
    // Pushed only when it is not already on top, so repeated visits do not pile up entries.
    if (stack->empty() || stack->back() != layout) stack->push_back(layout);
}

void PlanetLayout::didAppear() {
    Layout::didAppear();
    m_appearFinished = true;
}

// --- Leaving ---

void PlanetLayout::willDisappear() {
    // Effects are cleared before images are restored, so they do not change the pictures again.
    m_shower->clearEffects(false);
    restoreElementImages();
    Layout::willDisappear();
}

void PlanetLayout::leave() {
    m_appearFinished = false;
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    PlanetLogic& logic = planetLogic();
    // The waiting elements are marked shown before saving, so they are not shown again on the next
    // visit.
    logic.markAllShown();
    // What was waiting counts as seen after a restart too.
    logic.save();
    Layout::leave();
}

void PlanetLayout::restoreElementImages() {
    for (const auto& entry : planetLogic().elements()) {
        const PlanetElement& element = *entry.second;
        PlanetImage* picture = element.image.get();
        if (!picture) continue;
        // Each picture goes back to the colour in its "color" property, where -1 means opaque
        // white. Only opened elements already shown stay visible.
        picture->setColor(static_cast<uint32_t>(picture->color()));
        picture->setVisible(element.opened && element.showed != 0);
    }
}

// --- Each frame ---

void PlanetLayout::update(double& elapsedMs) {
    if (GameFlow* flow = currentGameFlow()) flow->update(elapsedMs);
    Layout::update(elapsedMs);

    // While the intro runs the planet turns at kIntroSpeed degrees per second. In planet mode the
    // element nearest 360 minus the rotation minus the angle offset is chosen; in city mode one is
    // chosen along the width. The shower then shows it.
    if (m_introRunning) {
        rotatePlanet(static_cast<float>(elapsedMs / 1000.0) * kIntroSpeed, 0.0, false);
        PlanetLogic& logic = planetLogic();
        Widget* planet = m_control->planet();
        if (m_control->mode() == 0) {
            const float rotation = planet ? planet->getTransform().getRotation() : 0.0f;
            logic.chooseNearAngle(360.0f - rotation - m_introAngleOffset);
        } else if (planet) {
            logic.chooseAlongWidth(static_cast<unsigned>(planet->getFrame().width));
        }
        m_shower->showNext();
    }
    m_shower->update(elapsedMs);

    // Animations advance before input runs, so input's changes start from this frame's state.
    m_control->mover().update(elapsedMs);
    m_control->scaler().update(elapsedMs);
    m_control->rotate().update(elapsedMs);

    // A busy shower locks all input for the frame.
    m_locked = m_shower->isBusy();
    m_input->update(elapsedMs, m_locked, static_cast<PlanetInput::HeldButton>(heldButton()));

    m_parallaxFar.update(elapsedMs);
    m_parallaxNear.update(elapsedMs);
}

int PlanetLayout::heldButton() const {
    // If both buttons are held, left wins.
    if (YButton* left = m_rotateLeft.get(); left && left->isPressed()) return PlanetInput::kRotateLeft;
    if (YButton* right = m_rotateRight.get(); right && right->isPressed()) return PlanetInput::kRotateRight;
    return PlanetInput::kNoButton;
}

void PlanetLayout::rotatePlanet(float delta, double durationMs, bool spin) {
    // Screen-driven turns go through the input too, so they are recorded as steps and reach the
    // parallax.
    m_input->rotatePlanet(delta, durationMs, spin);
}

// --- Input ---

bool PlanetLayout::touchDown(const ofPoint& point) {
    // Cleared at every press, so a stale value cannot claim the release.
    m_ownTouch = false;
    // A press given while the screen is still coming in was meant for the
    // screen before it (an automatic visit opens unasked): the planet and
    // its controls take none, and its release is nobody's tap.
    if (!m_appearFinished) return true;
    if (Layout::touchDown(point)) return true;
    // A press on the toolbar that no button took (a dimmed one) is no tap
    // on the map: it must not leave the screen.
    if (Widget* toolbar = findChild("toolbar", true)) {
        // The toolbar's bounds are taken into world space and compared with the unconverted press
        // point.
        if (transformRect(toolbar->getLocalBounds(), toolbar->getWorldTransform()).inside(point)) return true;
    }
    // The planet takes the press only if it falls in the touch zone and nothing is locked.
    m_ownTouch = m_input->touchDown(point, toLocal(point), m_locked);
    return m_ownTouch;
}

void PlanetLayout::touchMoved(const ofPoint& point) {
    // Moves reach the input only for a press it took; otherwise they go to the children.
    if (m_ownTouch && m_input->touchMoved(point, toLocal(point), m_locked)) return;
    Layout::touchMoved(point);
}

void PlanetLayout::touchUp(const ofPoint& point) {
    // A release whose press went to a child (a button, a dialog) is the
    // child's: it is no tap on the planet.
    if (!m_ownTouch) {
        Layout::touchUp(point);
        return;
    }
    m_ownTouch = false;
    const PlanetInput::Release release = m_input->touchUp(point, toLocal(point), m_locked);
    if (release == PlanetInput::kTap) {
        sendPlayEvent(e_planet_back, this);
    } else if (release == PlanetInput::kNotTaken) {
        Layout::touchUp(point);
    }
}

void PlanetLayout::touchCancelled(const ofPoint& point) {
    m_ownTouch = false;
    // The cancel goes on to the children only when no drag was running.
    if (!m_input->touchCancelled()) Layout::touchCancelled(point);
}

bool PlanetLayout::mouseWheel(const ofPoint& step) {
    if (Layout::mouseWheel(step)) return true;
    // Reports false even when the wheel zoomed the planet.
    m_input->wheel(step, m_locked);
    return false;
}

bool PlanetLayout::touchesBegan(const TouchMap& touches) {
    // Counted before the children see the touches, so the count holds even if a child takes them.
    m_input->touchesBegan(touches.size());
    if (Layout::touchesBegan(touches)) return true;
    TouchMap local;
    for (const auto& [id, point] : touches) local[id] = toLocal(point);
    return m_input->takeTouches(local, getLocalBounds());
}

void PlanetLayout::touchesMoved(const TouchMap& touches) {
    TouchMap local;
    for (const auto& [id, point] : touches) local[id] = toLocal(point);
    if (!m_input->touchesMoved(local, m_locked)) Layout::touchesMoved(touches);
}

void PlanetLayout::touchesEnded(const TouchMap& touches) {
    if (!m_input->touchesEnded()) Layout::touchesEnded(touches);
}

// --- Events ---

bool PlanetLayout::onEvent(Event* event) {
    // Every branch returns false, so no event is consumed here.
    if (!event) return false;
    const std::string& name = event->name;
    PlanetLogic& logic = planetLogic();
    if (name == e_stop_twist_planet) {
        logic.chooseMode = false;
        logic.clearChosen();
        // Stopping the twist ends element choosing and clears the shower's effects.
        m_shower->clearEffects(true);
    } else if (name == e_stop_show_intro) {
        // Ignored unless the intro is running and not yet marked shown.
        if (m_showedIntro || !m_introRunning) return false;
        // Leaves the intro with a 90 degree spin over 3 s and stores that the intro has been
        // shown.
        rotatePlanet(90.0f, 3000.0, true);
        m_showedIntro = true;
        m_introRunning = false;
        if (Config* config = planetHost().config()) config->setBool(ConfigKey::showed_intro, true);
    } else if (name == e_show_planet_cinema) {
        if (JsonDocument* document = event->parameter.asJson()) onCinemaCommand(document->child("cmd").asString());
    } else if (name == e_planet_back) {
        if (AppServices* services = appServices()) {
            SimpleMessageQueue& queue = services->getMessageQueue();
            // Any older transition message is replaced by this layout's name before going back
            // with a crossfade.
            queue.clearMessages(kTransitionFromPlanet);
            queue.addMessage(kTransitionFromPlanet, getRegistryName());
        }
        dispatchCommand(getCommandHandlers(), Command("layout", {"back", "crossfade"}, std::string()));
    } else if (name == e_appear_anim_finish) {
        m_shower->start(ElementShower::kOneByOne);
    } else if (name == e_shower_finish) {
        bool ok = false;
        // Set to "1" by the cinema's start command; the cinema is hidden only after a started
        // tour.
        const int32_t started = parseInt(getValue(kCinemaStarted, std::string()), ok);
        if (ok && started != 0) sendEventByName(e_cinema_hide, nullptr);
    }
    return false;
}

// --- Cinema ---

void PlanetLayout::onCinemaCommand(const std::string& command) {
    PlanetLogic& logic = planetLogic();
    // Unknown commands are only logged.
    logMessage(OF_NOTICE, "planet: tour \"%s\"", command.c_str());
    if (command == "start") {
        set(kCinemaStarted, "1");
        setCinemaPaused(false);
        logic.hideNewElements();
        m_shower->clearEffects(false);
        m_shower->start(ElementShower::kCinema);
    } else if (command == "finish") {
        set(kCinemaStarted, "0");
        // Clears the started mark, so a later shower finish does not hide the cinema.
        m_shower->finishAll();
    } else if (command == "pause") {
        setCinemaPaused(true);
        m_shower->paused = true;
    } else if (command == "play") {
        setCinemaPaused(false);
        m_shower->paused = false;
        // play continues only while a show is in progress, the shower is idle and another element
        // is waiting; otherwise the cinema is hidden.
        if (showInProgress && !m_shower->isBusy() && logic.findNextElementToShow())
            m_shower->showNext();
        else
            sendEventByName(e_cinema_hide, nullptr);
    } else if (command == "next") {
        setCinemaPaused(false);
        m_shower->paused = false;
        m_shower->showNext();
    }
}

void PlanetLayout::setCinemaPaused(bool paused) {
    Widget* cinema = findChild("cinema", true);
    if (!cinema) return;
    // The pause button shows while playing, and the play button shows while paused.
    if (Widget* pause = cinema->findChild("pause", true)) pause->setVisible(!paused);
    if (Widget* play = cinema->findChild("play", true)) play->setVisible(paused);
}

Widget* PlanetLayout::cinemaButton() { return resolveWidgetPath(splitPath(kCinemaButtonPath), this); }

void PlanetLayout::updateCinemaButton() {
    const int opened = planetLogic().countOpenedElements();
    Widget* button = cinemaButton();
    if (!button) return;
    if (Widget* icon = button->findChild("icon", true)) {
        if (!icon->has(PlanetImage::kColorProperty))
            icon->set(PlanetImage::kColorProperty, std::to_string(static_cast<int32_t>(icon->getColor())));
        const uint32_t own = static_cast<uint32_t>(parseInt(icon->getValue(PlanetImage::kColorProperty, "-1")));
        // Without opened elements the icon's alpha drops to 40%, for example 255 to 102.
        icon->setColor(scaleAlpha(own, opened > 0 ? 1.0f : 0.4f));
    }
    // A disabled button takes no press.
    if (auto* yButton = dynamic_cast<YButton*>(button)) yButton->setEnabled(opened > 0);
    // A faint icon on a full plate still reads as a button to press: the
    // whole button dims while it takes no press.
    button->setAlpha(opened > 0 ? 1.0f : kSwitchedOffAlpha);
}
