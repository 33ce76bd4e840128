/*
 * Moves and turns one parallax layer of the planet screen. bind keeps the control and the layer,
 * turns the layer to 45 degrees and reads its two factors. turn records a start angle, a target
 * angle and a speed. update runs each frame: it first places the layer from the planet's offset,
 * then steps the turn while speed is nonzero. turn writes the turn fields, step reads and advances
 * them, and a speed of 0 ends the turn.
 */
#include "modes/planet/PlanetParallax.h"

#include <algorithm>
#include <cmath>

#include "modes/planet/PlanetControl.h"
#include "utils/ofUtils.h"

namespace {

// Used by step to go from degrees to radians and back for the chord of a plain turn.
const float kPlanetParallaxDegreesPerRadian = 180.0f / static_cast<float>(M_PI);
const float kSetUpAngle = 45.0f;

float clampUnit(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// A property read as a float (1 when missing), clamped into [0, 1].
float factorOf(const Widget& layer, const char* key) {
    // A property of 2 gives 1 and one of -0.5 gives 0.
    return layer.has(key) ? clampUnit(ofToFloat(layer.getValue(key, std::string()))) : 1.0f;
}

float sign(float value) { return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f; }

// How far the planet stands off along one axis as a share of the offset
// limit, in [0, 1].
float offsetShare(float offset, float limit) {
    // With a zero, negative or NaN limit no share can be computed, so any nonzero offset counts as
    // the whole limit and no offset counts as none.
    if (!(limit > 0.0f)) return offset != 0.0f ? 1.0f : 0.0f;
    // With a limit of 120, an offset of -30 gives 0.25 and an offset of 200 gives 1.
    return clampUnit(std::fabs(offset) / limit);
}

// The difference wrapped into [-180, 180].
float shorterArc(float degrees) {
    // fmod keeps the sign of its input, so both ends need wrapping: 300 gives -60, -270 gives 90,
    // and 540 gives 180.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f) wrapped -= 360.0f;
    if (wrapped < -180.0f) wrapped += 360.0f;
    return wrapped;
}

} // namespace

void PlanetParallax::bind(IPlanetControl* control, Widget* layer) {
    m_control = control;
    m_layer = layer;
    // Cleared so that a layer bound again does not go on with an earlier turn.
    speed = 0.0f;
    // Without a layer the handle is null, so update does nothing and the factors keep their old
    // values.
    if (!layer) return;
    layer->getTransform().setRotation(kSetUpAngle);
    offsetFactor = factorOf(*layer, "offset_factor");
    rotateFactor = factorOf(*layer, "rotate_factor");
}

bool PlanetParallax::isTurning() const { return std::fabs(speed) > 0.0001f; }

void PlanetParallax::turn(float delta, double durationMs, bool easedTurn) {
    Widget* target = m_layer.get();
    if (!target) return;
    // The normalised angle is written back so that the layer and startAngle agree before the first
    // step.
    startAngle = normalizeDegrees(target->getTransform().getRotation());
    target->getTransform().setRotation(startAngle);
    // Left unnormalised: a start of 350 with a factor of 0.5 and a delta of 40 gives 370.
    targetAngle = startAngle + rotateFactor * delta;
    progress = 0.0f;
    eased = easedTurn;
    duration = static_cast<float>(durationMs / 1000.0);
    // A zero duration would divide by zero below, so the final angle is set at once and the layer
    // is not turning.
    if (duration == 0.0f) {
        target->getTransform().setRotation(normalizeDegrees(targetAngle));
        speed = 0.0f;
        return;
    }
    // Progress per second: a 0.5 s turn has speed 2, so a plain turn's progress reaches 1 after
    // 0.5 s.
    speed = 1.0f / duration;
}

void PlanetParallax::update(double elapsedMs) {
    if (!m_control || !m_layer) return;
    // Placement runs every frame, even when the layer is not turning, because the planet's offset
    // can change at any time.
    place();
    if (isTurning()) step(elapsedMs);
}

void PlanetParallax::place() {
    Widget* target = m_layer.get();
    const ofRectangle screen = m_control->screenRect();
    const ofRectangle bounds = target->getLocalBounds();
    // Half of what the layer overhangs the screen: the layer slides within it.
    const float hx = (bounds.width - screen.width) * 0.5f;
    const float hy = (bounds.height - screen.height) * 0.5f;
    const ofPoint offset = planetOffsetOf(m_control->planet());
    const float limit = m_control->mover().offsetLimit();
    // A full positive offset with factor 1 puts x at 0, and a full negative one puts it at -2·hx.
    // A factor of 0 keeps the layer centred at -hx.
    target->setPosition(sign(offset.x) * offsetShare(offset.x, limit) * hx * offsetFactor - hx,
                        sign(offset.y) * offsetShare(offset.y, limit) * hy * offsetFactor - hy);
}

void PlanetParallax::step(double elapsedMs) {
    const float seconds = static_cast<float>(elapsedMs / 1000.0);
    progress += seconds * speed;
    float angle = 0.0f;
    if (eased) {
        // An eased turn slows in proportion to progress / duration. Its angle follows the shorter
        // arc in that same proportion, and it ends once progress reaches duration.
        speed -= speed * (1.0f - (duration - progress) / duration) * seconds;
        angle = startAngle + shorterArc(targetAngle - startAngle) * progress / duration;
    } else {
        // A plain turn takes the direction of a point moving straight between the two unit
        // vectors. From 0 to 90 degrees at progress 0.5, the point (0.5, 0.5) gives 45.
        progress = clampUnit(progress);
        const float a = startAngle / kPlanetParallaxDegreesPerRadian;
        const float b = targetAngle / kPlanetParallaxDegreesPerRadian;
        const float x = std::cos(a) + (std::cos(b) - std::cos(a)) * progress;
        const float y = std::sin(a) + (std::sin(b) - std::sin(a)) * progress;
        angle = std::atan2(y, x) * kPlanetParallaxDegreesPerRadian;
    }
    m_layer->getTransform().setRotation(normalizeDegrees(angle));
    // Speed 0 is what isTurning reads as the end of the turn.
    if (eased ? progress >= duration : progress >= 1.0f) speed = 0.0f;
}
