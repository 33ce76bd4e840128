/*
 * Implements the exported gamepad functions over a PadSource. GamepadUpdate polls each of the four
 * pads once and turns the poll into a per-pad record: buttons, two sticks with dead zones,
 * lengths, angles and four-way directions, and two triggers with a threshold. Each record also
 * keeps the previous update's buttons, trigger states and directions, so the Triggered and
 * Released queries can see edges. Every other query only reads these records. The source is an
 * EvdevPadSource created on first use, unless installPadSource has supplied one.
 */
#include "platform/win/gamepad/Gamepad.h"

#include "platform/win/gamepad/EvdevPadSource.h"
#include "platform/win/gamepad/PadSource.h"

#include <algorithm>
#include <cmath>

namespace {

// A stick whose magnitude is at or below these values counts as at rest.
constexpr int kLeftStickDeadZone = 7849;
constexpr int kRightStickDeadZone = 8689;
// Trigger values up to and including this one read as released and as 0.
constexpr int kTriggerThreshold = 30;
constexpr float kStickFullScale = 32767.0f;
constexpr float kTriggerSpan = 225.0f;  // 255 - threshold

// Direction bounds as floats: a stick exactly on the up-right diagonal gives
// atan2f == the float of pi/4, which must count as up.
constexpr float kQuarterPi = 0.7853982f;
constexpr float kThreeQuarterPi = 2.3561945f;

// These are the values GamepadStickDir returns and GamepadStickDirTriggered compares against.
enum Direction { DIR_NONE = 0, DIR_UP = 1, DIR_DOWN = 2, DIR_LEFT = 3, DIR_RIGHT = 4 };

// CONNECTED follows the last poll; EVER_CONNECTED stays set once a pad has answered, and only
// GamepadInit clears it.
enum Flags { FLAG_CONNECTED = 1, FLAG_EVER_CONNECTED = 2 };

struct StickRecord {
    int x, y;
    float normX, normY;
    float length;
    float angle;
    int prevDirection, direction;
};

struct TriggerRecord {
    int value;
    float length;
    int prevDown, down;
};

// There is one record per pad, zero-initialised as a global.
struct GamepadState {
    StickRecord sticks[2];
    TriggerRecord triggers[2];
    uint32_t prevButtons, buttons;
    int flags;
};

GamepadState g_pads[PadSource::kPadCount];
std::unique_ptr<PadSource> g_source;

// Created lazily, so installPadSource can set a source before the first poll.
PadSource& source() {
    if (!g_source) g_source = std::make_unique<EvdevPadSource>();
    return *g_source;
}

// Each lookup returns null for an index out of range, and every query turns that into 0.
const GamepadState* pad(int index) {
    return index >= 0 && index < PadSource::kPadCount ? &g_pads[index] : nullptr;
}

const StickRecord* stick(int padIndex, int index) {
    const GamepadState* p = pad(padIndex);
    return p && index >= 0 && index < 2 ? &p->sticks[index] : nullptr;
}

const TriggerRecord* trigger(int padIndex, int index) {
    const GamepadState* p = pad(padIndex);
    return p && index >= 0 && index < 2 ? &p->triggers[index] : nullptr;
}

// The button's mask, or 0 for a bit number outside 0-31.
uint32_t buttonMask(int button) { return button >= 0 && button < 32 ? 1u << button : 0u; }

// Example with the left dead zone 7849: x=10000, y=0 gives length 2151/24918 ≈ 0.086 and angle 0,
// which is right. x=y=5000 gives a magnitude near 7071 and is zeroed. The clamp only limits
// length; normX and normY use the raw position.
void updateStick(StickRecord& s, int deadZone) {
    // In float: (-32768)^2 * 2 does not fit an int.
    float magnitude = std::sqrt(float(s.x) * float(s.x) + float(s.y) * float(s.y));
    if (magnitude > deadZone) {
        magnitude = std::min(magnitude, kStickFullScale);
        s.normX = s.x / kStickFullScale;
        s.normY = s.y / kStickFullScale;
        s.length = (magnitude - deadZone) / (kStickFullScale - deadZone);
        s.angle = std::atan2(float(s.y), float(s.x));
    } else {
        // Inside the dead zone the raw position itself is zeroed, so GamepadStickXY reports 0,0 as
        // well.
        s.x = s.y = 0;
        s.normX = s.normY = 0.0f;
        s.length = 0.0f;
        s.angle = 0.0f;
    }
    s.prevDirection = s.direction;
    s.direction = DIR_NONE;
    // length is 0 only in the dead-zone branch, because above it magnitude > deadZone.
    if (s.length != 0.0f) {
        // Each direction is a 90-degree sector centred on an axis. An angle of 1.0 is up, pi is
        // left, and the down-right diagonal -pi/4 falls to right.
        if (s.angle >= kQuarterPi && s.angle < kThreeQuarterPi) {
            s.direction = DIR_UP;
        } else if (s.angle >= -kThreeQuarterPi && s.angle < -kQuarterPi) {
            s.direction = DIR_DOWN;
        } else if (s.angle >= kThreeQuarterPi || s.angle < -kThreeQuarterPi) {
            s.direction = DIR_LEFT;
        } else {
            s.direction = DIR_RIGHT;
        }
    }
}

void updateTrigger(TriggerRecord& t) {
    t.prevDown = t.down;
    // For example, 128 means down with length (128-30)/225 ≈ 0.436; 255 gives 1, and 30 itself is
    // released.
    if (t.value > kTriggerThreshold) {
        t.down = 1;
        t.length = (t.value - kTriggerThreshold) / kTriggerSpan;
    } else {
        t.value = 0;
        t.down = 0;
        t.length = 0.0f;
    }
}

void updatePad(GamepadState& p, PadSource& from, int index) {
    // Shifted even when the poll fails, so a dropped pad's held buttons give no new edge on the
    // next update.
    p.prevButtons = p.buttons;
    PadState state;
    if (!from.getState(index, state)) {
        // A pad that drops out keeps its last values; only the flag says so.
        p.flags &= ~FLAG_CONNECTED;
        return;
    }
    if (!(p.flags & FLAG_CONNECTED)) {
        // A fresh start, so whatever is held at reconnection counts as pressed.
        const int flags = p.flags;
        p = GamepadState{};
        // Flags are kept so that EVER_CONNECTED survives the reset.
        p.flags = flags;
    }
    p.flags |= FLAG_CONNECTED | FLAG_EVER_CONNECTED;
    p.buttons = state.buttons;
    p.triggers[0].value = state.leftTrigger;
    p.triggers[1].value = state.rightTrigger;
    p.sticks[0].x = state.thumbLX;
    p.sticks[0].y = state.thumbLY;
    p.sticks[1].x = state.thumbRX;
    p.sticks[1].y = state.thumbRY;

    // The raw values must be stored first, because these steps derive everything else from them.
    updateStick(p.sticks[0], kLeftStickDeadZone);
    updateStick(p.sticks[1], kRightStickDeadZone);
    updateTrigger(p.triggers[0]);
    updateTrigger(p.triggers[1]);
}

// 0..1 to a motor speed; anything else (NaN included) is brought into range
// first, since converting an out-of-range float to an integer is undefined.
uint16_t motorSpeed(float speed) {
    // `!(speed > 0)` catches 0, negative values and NaN at once; 0.5 gives 32767.
    if (!(speed > 0.0f)) return 0;
    if (speed >= 1.0f) return 65535;
    return uint16_t(speed * 65535.0f);
}

}  // namespace

void installPadSource(std::unique_ptr<PadSource> source) { g_source = std::move(source); }

extern "C" {

void GamepadInit(void) {
    // Only the flags are cleared; each record is reset on its pad's next successful poll.
    for (GamepadState& p : g_pads) p.flags = 0;
}

void GamepadUpdate(void) {
    PadSource& from = source();
    for (int i = 0; i < PadSource::kPadCount; ++i) updatePad(g_pads[i], from, i);
}

void GamepadShutdown(void) {}

void GamepadSetRumble(int padIndex, float left, float right) {
    const GamepadState* p = pad(padIndex);
    // A pad never seen is not passed on, but one that has dropped out still is, and an absent pad
    // ignores it.
    if (p && (p->flags & FLAG_EVER_CONNECTED)) source().setRumble(padIndex, motorSpeed(left), motorSpeed(right));
}

int GamepadIsConnected(int padIndex) {
    const GamepadState* p = pad(padIndex);
    return p && (p->flags & FLAG_CONNECTED) ? 1 : 0;
}

int GamepadButtonDown(int padIndex, int button) {
    const GamepadState* p = pad(padIndex);
    // A bit number outside 0-31 gives mask 0, so the answer is 0.
    return p && (p->buttons & buttonMask(button)) ? 1 : 0;
}

int GamepadButtonTriggered(int padIndex, int button) {
    const GamepadState* p = pad(padIndex);
    const uint32_t mask = buttonMask(button);
    // True only on the first update with the bit set, since the previous poll must have had it
    // clear.
    return p && (p->buttons & mask) && !(p->prevButtons & mask) ? 1 : 0;
}

int GamepadButtonReleased(int padIndex, int button) {
    const GamepadState* p = pad(padIndex);
    const uint32_t mask = buttonMask(button);
    return p && !(p->buttons & mask) && (p->prevButtons & mask) ? 1 : 0;
}

int GamepadTriggerValue(int padIndex, int index) {
    const TriggerRecord* t = trigger(padIndex, index);
    return t ? t->value : 0;
}

float GamepadTriggerLength(int padIndex, int index) {
    const TriggerRecord* t = trigger(padIndex, index);
    return t ? t->length : 0.0f;
}

int GamepadTriggerDown(int padIndex, int index) {
    const TriggerRecord* t = trigger(padIndex, index);
    return t ? t->down : 0;
}

int GamepadTriggerTriggered(int padIndex, int index) {
    const TriggerRecord* t = trigger(padIndex, index);
    return t && t->down && !t->prevDown ? 1 : 0;
}

int GamepadTriggerReleased(int padIndex, int index) {
    const TriggerRecord* t = trigger(padIndex, index);
    return t && !t->down && t->prevDown ? 1 : 0;
}

void GamepadStickXY(int padIndex, int index, int* x, int* y) {
    const StickRecord* s = stick(padIndex, index);
    if (!s) return;
    if (x) *x = s->x;
    if (y) *y = s->y;
}

float GamepadStickLength(int padIndex, int index) {
    const StickRecord* s = stick(padIndex, index);
    return s ? s->length : 0.0f;
}

void GamepadStickNormXY(int padIndex, int index, float* x, float* y) {
    const StickRecord* s = stick(padIndex, index);
    if (!s) return;
    if (x) *x = s->normX;
    if (y) *y = s->normY;
}

float GamepadStickAngle(int padIndex, int index) {
    const StickRecord* s = stick(padIndex, index);
    return s ? s->angle : 0.0f;
}

int GamepadStickDir(int padIndex, int index) {
    const StickRecord* s = stick(padIndex, index);
    return s ? s->direction : 0;
}

int GamepadStickDirTriggered(int padIndex, int index, int direction) {
    const StickRecord* s = stick(padIndex, index);
    // A direction outside 0-4 never matches, and DIR_NONE reports the update on which the stick
    // returned to rest.
    return s && s->direction == direction && s->prevDirection != direction ? 1 : 0;
}

}  // extern "C"
