#pragma once
// The pads of the gamepad module read from Linux event devices through
// libevdev. The first four gamepads found (a device with BTN_SOUTH and ABS_X)
// take the free pad slots in the order of their event numbers and keep their
// slot while they read; the folder is scanned again, at most once a second,
// while a slot is free. Rumble needs a device opened for writing.

#include "platform/win/gamepad/PadSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct libevdev;

class EvdevPadSource : public PadSource {
public:
    // Milliseconds of a steady clock; tests pass their own.
    using Clock = std::function<int64_t()>;

    explicit EvdevPadSource(std::string folder = "/dev/input", Clock clock = {});
    ~EvdevPadSource() override;
    EvdevPadSource(const EvdevPadSource&) = delete;
    EvdevPadSource& operator=(const EvdevPadSource&) = delete;

    bool getState(int pad, PadState& state) override;
    void setRumble(int pad, uint16_t left, uint16_t right) override;

    // The device's current state as a pad: sticks scaled to -32768..32767
    // with y turned upwards, triggers (Z/RZ, else BRAKE/GAS) to 0..255, the
    // first hat to the d-pad.
    static PadState readState(const libevdev* device);
    // `value` in [minimum, maximum] to -32768..32767, rounded; 0 for an empty range.
    static int16_t scaleStickAxis(int value, int minimum, int maximum);
    // The same axis with its direction turned round (-32768 gives 32767).
    static int16_t flipStickAxis(int16_t value);
    // `value` in [minimum, maximum] to 0..255, rounded; 0 for an empty range.
    static uint8_t scaleTriggerAxis(int value, int minimum, int maximum);
    // The "eventN" entries of a folder, by N.
    static std::vector<std::string> eventDeviceNames(const std::string& folder);

private:
    struct Pad;
    struct DeviceId {
        uint64_t device;
        uint64_t inode;
        bool operator==(const DeviceId& other) const { return device == other.device && inode == other.inode; }
    };

    void scanIfDue();
    void scan();
    bool readEvents(Pad& pad);
    bool hasFreeSlot() const;

    std::string m_folder;
    Clock m_clock;
    std::array<std::unique_ptr<Pad>, kPadCount> m_pads;
    // Event devices that are not gamepads, so a scan need not open them again
    // until their node changes.
    std::map<std::string, DeviceId> m_notPads;
    bool m_scanned = false;
    int64_t m_lastScan = 0;
    bool m_reportedNone = false;
};
