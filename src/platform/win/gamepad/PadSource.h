#pragma once
// Where the gamepad functions get their pads from: one poll per pad and the
// rumble motors. The module reads Linux event devices (EvdevPadSource); tests
// install a scripted source instead.

#include <cstdint>
#include <memory>

// Button bits of a pad's state. Callers of the module pass the bit numbers,
// so the values are part of the module's interface.
enum PadButton : uint16_t {
    PAD_DPAD_UP = 0x0001,
    PAD_DPAD_DOWN = 0x0002,
    PAD_DPAD_LEFT = 0x0004,
    PAD_DPAD_RIGHT = 0x0008,
    PAD_START = 0x0010,
    PAD_BACK = 0x0020,
    PAD_LEFT_THUMB = 0x0040,
    PAD_RIGHT_THUMB = 0x0080,
    PAD_LEFT_SHOULDER = 0x0100,
    PAD_RIGHT_SHOULDER = 0x0200,
    PAD_A = 0x1000,
    PAD_B = 0x2000,
    PAD_X = 0x4000,
    PAD_Y = 0x8000,
};

// One poll of one pad. Sticks are -32768..32767 with y growing upwards.
struct PadState {
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

class PadSource {
public:
    static constexpr int kPadCount = 4;

    virtual ~PadSource() = default;
    // False when the pad is not there or could not be read; `state` is then
    // left alone.
    virtual bool getState(int pad, PadState& state) = 0;
    // Motor speeds 0..65535; a pad that is absent or cannot rumble ignores it.
    virtual void setRumble(int pad, uint16_t left, uint16_t right) = 0;
};

// Replaces the source the gamepad functions poll; the module otherwise opens
// the event devices on first use. Not exported from the module.
void installPadSource(std::unique_ptr<PadSource> source);
