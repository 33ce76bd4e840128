/*
 * Drives the appearance of newly opened planet elements. start picks the mode and calls showNext,
 * which stamps the next waiting element, builds one effect group for its picture (bursts, fade-in,
 * glow, then a hold or fade-out), moves the camera and announces the element. update steps those
 * groups each frame and starts the next element when the previous effects end, or every 250 ms in
 * quick mode. Camera work goes through the IPlanetControl mover, scaler and rotate parts, and
 * effects are held while they run. showInProgress mirrors isBusy after each start or advance.
 */
#include "modes/planet/ElementShower.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "animation/ActionColor.h"
#include "animation/ActionMarkedForDelete.h"
#include "animation/ActionWait.h"
#include "animation/EffectorChain.h"
#include "animation/EffectorGroup.h"
#include "animation/EffectorWidgetSetVisible.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/LogicElementInfo.h"
#include "media/ScreenScaler.h"
#include "modes/planet/PlanetControl.h"
#include "modes/planet/PlanetElement.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetImage.h"
#include "modes/planet/PlanetLogic.h"
#include "ui/ParticleWidget.h"
#include "utils/AffineTransform.h"
#include "utils/Geometry.h"

// In this file it is written only by start and update, from isBusy after they act.
bool showInProgress = false;

namespace {

constexpr double kQuickInterval = 250.0;
constexpr double kFadeMs = 500.0;
constexpr double kCameraMs = 1000.0;
// Keeps the low three bytes and clears the top byte, which clearEffects reads as alpha.
constexpr uint32_t kColorMask = 0x00FFFFFFu;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The glow's curves: one pulse, or three, over the step's time.
float pulseOnce(float t) { return std::fabs(std::sin(static_cast<float>(M_PI) * t)); }
// Both curves are 0 at t = 0 and t = 1 and reach 1 in between; the thrice curve peaks at t = 1/6,
// 1/2 and 5/6.
float pulseThrice(float t) { return std::fabs(std::sin(3.0f * static_cast<float>(M_PI) * t)); }

uint32_t colorOf(const PlanetImage& picture) { return static_cast<uint32_t>(picture.color()); }

// Each helper builds one step aimed at its target and hands it straight to a chain.
EffectorWidgetSetVisible* visibility(Widget* target, bool visible) {
    auto* step = new EffectorWidgetSetVisible(visible);
    step->setTarget(target);
    return step;
}

ActionColor* colorChange(Widget* target, uint32_t from, uint32_t to, double durationMs,
                         EasingFunction easing = &easeLinear) {
    auto* step = new ActionColor();
    step->from = from;
    step->to = to;
    step->duration = durationMs;
    step->easing = easing;
    step->setTarget(target);
    return step;
}

ActionWait* pause(double durationMs) {
    auto* step = new ActionWait();
    step->duration = durationMs;
    return step;
}

// A one-shot burst, hidden until its step shows it; its parent deletes it
// once its particles are gone.
ParticleWidget* makeBurst(const char* name, const char* file, double lifetimeMs, float scale) {
    auto* burst = new ParticleWidget();
    burst->setName(name);
    burst->file = file;
    burst->lifetime = lifetimeMs;
    burst->remaining = lifetimeMs;
    burst->setOwned(true);
    burst->setVisible(false);
    burst->setScale(scale);
    return burst;
}

// Upper-cases only the first character: "fire" becomes "Fire", and an empty name stays empty.
std::string withCapital(std::string name) {
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

} // namespace

// m_planet is bound once here, to the given planet or, when that is null, to the process's
// PlanetLogic.
ElementShower::ElementShower(IPlanetControl* control, PlanetLogic* planet)
    : m_control(control), m_planet(planet ? *planet : *PlanetLogic::instance()) {}

ElementShower::~ElementShower() = default;

Widget* ElementShower::planetWidget() const { return m_control ? m_control->planet() : nullptr; }

bool ElementShower::isIntro() const { return m_planet.chooseMode; }

bool ElementShower::isBusy() const {
    for (const Effect& effect : m_effects)
        if (!effect.group->isFinished()) return true;
    return false;
}

// The camera counts as moving while any of its mover, scaler or rotate parts is active; without a
// control it never is.
bool ElementShower::isCameraActive() const {
    if (!m_control) return false;
    return m_control->mover().isActive() || m_control->scaler().isActive() || m_control->rotate().isActive();
}

// --- Starting ---

void ElementShower::start(int showMode) {
    if (isBusy()) return;
    mode = showMode;
    // Example: one by one with 4 waiting elements runs as quick; with 3 it stays one by one.
    if (mode == kOneByOne && m_planet.countElementsToShow() > 3) mode = kQuick;
    showNext();
    // Only the quick mode resets the camera here; one by one and cinema move it for each element
    // in focusOn.
    if (mode != kOneByOne && mode != kCinema && m_control) {
        m_control->scaler().setLevel(-1.0f, kCameraMs);
        m_control->rotate().rotateTo(0.0f, kCameraMs, false);
        m_control->mover().centre(0.0);
    }
    showInProgress = isBusy();
}

void ElementShower::showNext() {
    PlanetElement* element = m_planet.findNextElementToShow();
    if (!element) return;
    const bool intro = isIntro();
    // The host's time is cast through uint32_t into int32_t before it is stored.
    element->showed = static_cast<int32_t>(static_cast<uint32_t>(m_planet.host().now()));
    // Only a non-chosen element saves the planet at this point.
    if (!element->chosen) m_planet.save();
    if (element->chosen && !intro) return;
    PlanetImage* picture = element->image.get();
    if (!picture) return;

    Effect effect;
    // All of this element's steps go into one chain owned by the group.
    effect.group = std::make_unique<EffectorGroup>();
    effect.picture = picture;
    auto* chain = new EffectorChain();
    effect.group->add(chain);

    Widget* planet = planetWidget();
    const bool withCamera = mode == kOneByOne || mode == kCinema;
    // Bursts need the camera, a planet widget and no intro: an appear burst at the picture's
    // centre in planet space, a 500 ms pause, then a show burst inside the picture.
    if (withCamera && !intro && planet) {
        ParticleWidget* appear = makeBurst("efx_appear", kAppearParticles, 1.0, 0.4f);
        appear->enter();
        appear->setPositionPoint(centreInPlanet(*picture, *planet));
        planet->addChild(appear, 0);
        chain->add(visibility(appear, true));
        chain->add(pause(kFadeMs));
        ParticleWidget* show = makeBurst("efx_show", kShowParticles, 1000.0, 0.5f);
        show->setPositionPoint(rectCenter(picture->getLocalBounds()));
        show->enter();
        picture->addChild(show, 0);
        chain->add(visibility(show, true));
    }

    // Example: colour 0xFF336699 gives clear 0x00336699; the picture is set to clear now, and the
    // chain fades it back to 0xFF336699 over 500 ms.
    const uint32_t color = colorOf(*picture);
    const uint32_t clear = color & kColorMask;
    chain->add(colorChange(picture, clear, color, kFadeMs));
    picture->setColor(clear);
    if (mode != kCinema) addGlow(*picture, *chain, intro, 1.0f);
    // In the intro the picture fades out again after its glow; otherwise a 1000 ms hold keeps the
    // group busy before the next element.
    if (intro)
        chain->add(colorChange(picture, color, clear, kFadeMs));
    else
        chain->add(pause(2.0 * kFadeMs));
    picture->setVisible(true);
    if (withCamera) focusOn(*picture);

    // Moved in, since Effect holds a unique_ptr.
    m_effects.push_back(std::move(effect));
    // Restarts the quick-mode interval only when an element actually got effects.
    elapsed = 0.0;
    announce(element->name);
}

void ElementShower::addGlow(PlanetImage& picture, EffectorChain& chain, bool intro, float k) {
    // The clone comes back as a PlanetGraphics; only a PlanetImage clone is kept, and any other is
    // freed when copy goes out of scope.
    std::unique_ptr<PlanetGraphics> copy = static_cast<PlanetGraphics&>(picture).clone("glow");
    auto* glow = dynamic_cast<PlanetImage*>(copy.get());
    if (!glow) return;
    // From here the unique_ptr no longer holds the clone; the clone is marked owned and added
    // under the picture.
    copy.release();
    glow->setOwned(true);
    glow->setAdditiveBlending(true);
    glow->setVisible(false);
    // Over the picture it is a child of.
    glow->setPosition(0.0f, 0.0f);
    glow->enter();
    picture.addChild(glow, 0);
    chain.add(visibility(glow, true));
    // Intro: one pulse over 1000 ms; otherwise three pulses over 2/k seconds, which is 2000 ms
    // with k = 1.
    if (intro)
        chain.add(colorChange(glow, kOpaqueWhite & kColorMask, kOpaqueWhite, kCameraMs, &pulseOnce));
    else
        chain.add(colorChange(glow, kOpaqueWhite & kColorMask, kOpaqueWhite, 2.0 / k * kCameraMs, &pulseThrice));
    // After the pulse the glow is hidden and then marked for deletion, so nothing of it is left
    // when the chain ends.
    chain.add(visibility(glow, false));
    auto* remove = new ActionMarkedForDelete();
    remove->setTarget(glow);
    chain.add(remove);
    // Starts as transparent white, so it stays unseen until its colour step runs.
    glow->setColor(kOpaqueWhite & kColorMask);
}

ofPoint ElementShower::centreInPlanet(PlanetImage& picture, Widget& planet) {
    // Takes the picture's centre into world space, then into the planet's local space through the
    // inverse of the planet's world transform.
    const ofPoint world = transformPoint(rectCenter(picture.getLocalBounds()), picture.getWorldTransform());
    return transformPoint(world, invertTransform(planet.getWorldTransform()));
}

void ElementShower::focusOn(PlanetImage& picture) {
    Widget* planet = planetWidget();
    if (!planet) return;
    PlanetScaler& scaler = m_control->scaler();
    WidgetTransform& transform = planet->getTransform();
    const ofPoint centre = rectCenter(planet->getLocalBounds());
    // Mode 0 turns the planet so the element comes to the top, then pans and zooms; other modes
    // only pan.
    if (m_control->mode() == 0) {
        // Measured on the planet at scale 1 and upright.
        const ofPoint scale = transform.getScale();
        const float rotation = transform.getRotation();
        // Scale and rotation are cleared for the measurement and restored right after it.
        planet->setScale(scaler.levelToScale(0.0f));
        transform.setRotation(0.0f);
        const ofPoint local = centreInPlanet(picture, *planet);
        const float zoom = scaler.levelToScale(1.0f);
        // The offset from the planet's centre is scaled by the level 1 zoom, the scale the camera
        // ends at.
        const ofPoint v((local.x - centre.x) * zoom, (local.y - centre.y) * zoom);
        // theta is the element's angle from the 270° direction; turning by -theta brings it there.
        const float theta = angleBetween(v, angleToVector(270.0f));
        const float distance = std::sqrt(v.x * v.x + v.y * v.y);
        transform.setScale(scale);
        transform.setRotation(rotation);
        // The planet centre goes that far below the screen centre and the
        // element turns to the top: it ends at the screen centre.
        m_control->mover().centreOnPoint(ofPoint(centre.x, centre.y + distance), kCameraMs);
        m_control->rotate().rotateTo(-theta, kCameraMs, false);
        scaler.setLevel(1.0f, kCameraMs);
        return;
    }
    // Outside mode 0 the planet is left at scale 1 while the pan is worked out.
    planet->setScale(scaler.levelToScale(0.0f));
    const ScreenScaler& screen = ScreenScaler::instance();
    // The window size in design units; half of it is the window's centre, and a zero scale leaves
    // half at the origin.
    const float toDesign = screen.viewScale * screen.contentScale;
    const ofPoint half = toDesign > 0.0f ? ofPoint(static_cast<float>(screen.windowWidth) / toDesign * 0.5f,
                                                   static_cast<float>(screen.windowHeight) / toDesign * 0.5f)
                                         : ofPoint();
    const ofRectangle frame = planet->getFrame();
    const ofPoint from(frame.x + centre.x - half.x, frame.y + centre.y - half.y);
    const float parentScale = picture.getParent() ? picture.getParent()->getTransform().getScale().x : 1.0f;
    const ofPoint pictureCentre = rectCenter(picture.getFrame());
    // The picture's centre is scaled by its parent's x scale, so it is measured at the parent's
    // displayed size.
    const ofPoint to(centre.x - pictureCentre.x * parentScale, centre.y - pictureCentre.y * parentScale);
    m_control->mover().moveBy(ofPoint(to.x - from.x, to.y - from.y), kCameraMs);
}

void ElementShower::announce(const std::string& name) {
    PlanetHost& host = m_planet.host();
    const LogicElementInfo* definition = host.openedElementDefinition(withCapital(name));
    if (!definition) definition = host.openedElementDefinition(name);
    if (!definition) return;
    sendEventByName(e_planet_cinema_show_element, this, EventParameter::fromObject(definition));
}

// --- Each frame ---

void ElementShower::update(double elapsedMs) {
    // Busy is read before stepping, so the frame on which the last effect ends can be found.
    const bool wasBusy = isBusy();
    const bool intro = isIntro();
    // Quick mode at the farthest zoom (-1) keeps stepping even while the camera still moves.
    const bool quickAtFarthest = mode == kQuick && m_control && m_control->scaler().level() == -1.0f;
    if (!isCameraActive() || quickAtFarthest || intro) {
        for (size_t i = 0; i < m_effects.size();) {
            // Each group gets its own copy of the frame time.
            double step = elapsedMs;
            m_effects[i].group->update(step);
            // Finished groups are erased in place; i moves on only when nothing was removed.
            if (m_effects[i].group->isFinished())
                m_effects.erase(m_effects.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    // The intro only plays its effects and never advances by itself.
    if (intro) return;
    elapsed += elapsedMs;
    if (mode == kOneByOne || mode == kCinema) {
        // One by one and cinema advance only on the frame their last effect ended (busy before,
        // idle now) and not while paused.
        if (!wasBusy || isBusy() || paused) return;
        showNext();
        showInProgress = isBusy();
        // No new effect started, so the show is over.
        if (!showInProgress) sendFinish(false);
        return;
    }
    // Quick mode starts a new element once 250 ms have passed since the last one, without waiting
    // for running effects.
    if (elapsed < kQuickInterval || paused) return;
    showNext();
    showInProgress = isBusy();
    if (!showInProgress) sendFinish(true);
}

void ElementShower::sendFinish(bool quick) {
    bool flag = quick;
    sendEventByName(e_shower_finish, this, EventParameter::fromObject(&flag));
}

// --- Ending ---

void ElementShower::clearEffects(bool restoreAlpha) {
    for (Effect& effect : m_effects) {
        effect.group->clear();
        PlanetImage* picture = effect.picture.get();
        // Example: a colour whose top byte is 0x00 gives alpha 0; any other top byte gives alpha
        // 1.
        if (restoreAlpha && picture) picture->setAlpha((colorOf(*picture) >> 24) == 0 ? 0.0f : 1.0f);
    }
    m_effects.clear();
}

// Drops the running effects without touching alpha, then puts every opened element into its final
// state.
void ElementShower::finishAll() {
    clearEffects(false);
    for (const auto& entry : m_planet.elements()) {
        const PlanetElement& element = *entry.second;
        PlanetImage* picture = element.image.get();
        if (!element.opened || !picture) continue;
        picture->setColor(colorOf(*picture));
        picture->setVisible(true);
        // A glow whose chain was dropped before its delete step is taken off its parent here.
        if (Widget* glow = picture->findChild("glow", true)) {
            if (Widget* parent = glow->getParent()) parent->removeChild(glow);
        }
    }
}
