/*
 * Turns Linux event devices into the four pad slots of PadSource. A scan lists the folder's eventN
 * nodes, opens each one not already open or already known, and keeps those that libevdev reports
 * with BTN_SOUTH and ABS_X, filling free slots in event-number order. getState rescans only while
 * a slot is free and at most once per kScanIntervalMs, drains the pad's queued events into
 * libevdev's copy of the device state, then reads that state as a PadState; a pad whose read fails
 * loses its slot. setRumble keeps one force-feedback effect per writable pad and changes it in
 * place.
 */
#include "platform/win/gamepad/EvdevPadSource.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row of the button table: an EV_KEY code and the PadButton bit it sets.
struct ButtonCode {
    unsigned code;
    uint16_t bit;
};

// By position on the pad, whatever the maker printed on the buttons.
constexpr ButtonCode kButtons[] = {
    {BTN_SOUTH, PAD_A},         {BTN_EAST, PAD_B},           {BTN_WEST, PAD_X},
    {BTN_NORTH, PAD_Y},         {BTN_TL, PAD_LEFT_SHOULDER}, {BTN_TR, PAD_RIGHT_SHOULDER},
    {BTN_SELECT, PAD_BACK},     {BTN_START, PAD_START},      {BTN_THUMBL, PAD_LEFT_THUMB},
    {BTN_THUMBR, PAD_RIGHT_THUMB},
};

// A flooding device must not hold up the caller's frame; what is left is
// read at the next poll.
constexpr int kMaxEventsPerPoll = 4096;
// Rescans are rate limited so that a missing pad does not make every poll list and stat the whole
// folder.
constexpr int64_t kScanIntervalMs = 1000;

int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The axis scaled from the device's own range; 0 when the device has no such axis.
int16_t stickAxis(const libevdev* device, unsigned code) {
    const input_absinfo* info = libevdev_get_abs_info(device, code);
    return info ? EvdevPadSource::scaleStickAxis(info->value, info->minimum, info->maximum) : 0;
}

// Tries the primary code, then the fallback, so a device that reports BRAKE/GAS instead of Z/RZ
// still gives triggers.
uint8_t triggerAxis(const libevdev* device, unsigned code, unsigned fallback) {
    const input_absinfo* info = libevdev_get_abs_info(device, code);
    if (!info) info = libevdev_get_abs_info(device, fallback);
    return info ? EvdevPadSource::scaleTriggerAxis(info->value, info->minimum, info->maximum) : 0;
}

// A device with only one of the two codes is not taken as a pad.
bool isGamepad(const libevdev* device) {
    return libevdev_has_event_code(device, EV_KEY, BTN_SOUTH) && libevdev_has_event_code(device, EV_ABS, ABS_X);
}

// The N of "eventN", or -1 for any other name.
long eventNumber(const char* name) {
    // For example "event12" gives 12, while "event", "event-1", "event1a" and "mouse0" give -1: a
    // digit must follow "event", and strtol must consume the rest of the name.
    if (std::strncmp(name, "event", 5) != 0) return -1;
    const char* digits = name + 5;
    if (*digits < '0' || *digits > '9') return -1;
    char* end = nullptr;
    // Cleared so that an ERANGE from a number too long for long is seen after the call.
    errno = 0;
    const long number = std::strtol(digits, &end, 10);
    return *end == '\0' && errno == 0 ? number : -1;
}

// These errors mean the node exists but may not be opened as asked; they decide both the read-only
// retry and the "permission denied" count.
bool isPermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

// Holds a slot's open device; libevdev does not close the fd, so both are released here.
struct EvdevPadSource::Pad {
    DeviceId id{};
    int fd = -1;
    libevdev* device = nullptr;
    bool writable = false;
    // Stays -1 until EVIOCSFF has returned the kernel's id for this pad's effect.
    int effectId = -1;
    // The speeds last sent, so asking again for the same speeds sends nothing.
    uint16_t rumbleLeft = 0;
    uint16_t rumbleRight = 0;

    ~Pad() {
        if (device) libevdev_free(device);
        if (fd >= 0) close(fd);
    }
};

EvdevPadSource::EvdevPadSource(std::string folder, Clock clock)
    : m_folder(std::move(folder)), m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

EvdevPadSource::~EvdevPadSource() = default;

bool EvdevPadSource::getState(int pad, PadState& state) {
    if (pad < 0 || pad >= kPadCount) return false;
    // Scans before reading, so a pad plugged in since the last call can answer on this one.
    scanIfDue();
    Pad* p = m_pads[pad].get();
    if (!p) return false;
    if (!readEvents(*p)) {
        // Unplugged or broken: the slot is free for the next scan.
        m_pads[pad].reset();
        return false;
    }
    // Values come from libevdev's state, updated by the events just drained, not from the events
    // themselves.
    state = readState(p->device);
    return true;
}

void EvdevPadSource::setRumble(int pad, uint16_t left, uint16_t right) {
    if (pad < 0 || pad >= kPadCount) return;
    Pad* p = m_pads[pad].get();
    if (!p || !p->writable || !libevdev_has_event_code(p->device, EV_FF, FF_RUMBLE)) return;
    // Speeds are stored only after a successful write, so a failed send is retried by the next
    // call with the same speeds.
    if (left == p->rumbleLeft && right == p->rumbleRight) return;
    const bool on = left != 0 || right != 0;
    if (on) {
        // One effect per pad, changed in place; a length of 0 plays until stopped.
        ff_effect effect{};
        effect.type = FF_RUMBLE;
        // An id of -1 asks the kernel for a new effect; a known id updates the effect already
        // uploaded.
        effect.id = short(p->effectId);
        effect.u.rumble.strong_magnitude = left;
        effect.u.rumble.weak_magnitude = right;
        if (ioctl(p->fd, EVIOCSFF, &effect) < 0) return;
        p->effectId = effect.id;
    }
    // A stop request with no effect ever uploaded has nothing to stop.
    if (p->effectId < 0) return;
    input_event play{};
    play.type = EV_FF;
    play.code = uint16_t(p->effectId);
    play.value = on ? 1 : 0;
    if (write(p->fd, &play, sizeof play) != ssize_t(sizeof play)) return;
    p->rumbleLeft = left;
    p->rumbleRight = right;
}

PadState EvdevPadSource::readState(const libevdev* device) {
    PadState state;
    for (const ButtonCode& b : kButtons) {
        if (libevdev_get_event_value(device, EV_KEY, b.code)) state.buttons |= b.bit;
    }
    // Only the sign of each hat value is used, and negative y counts as up.
    const int hatX = libevdev_get_event_value(device, EV_ABS, ABS_HAT0X);
    const int hatY = libevdev_get_event_value(device, EV_ABS, ABS_HAT0Y);
    if (hatY < 0) state.buttons |= PAD_DPAD_UP;
    if (hatY > 0) state.buttons |= PAD_DPAD_DOWN;
    if (hatX < 0) state.buttons |= PAD_DPAD_LEFT;
    if (hatX > 0) state.buttons |= PAD_DPAD_RIGHT;

    state.thumbLX = stickAxis(device, ABS_X);
    // The flip turns y to grow upwards, as PadState requires.
    state.thumbLY = flipStickAxis(stickAxis(device, ABS_Y));
    state.thumbRX = stickAxis(device, ABS_RX);
    state.thumbRY = flipStickAxis(stickAxis(device, ABS_RY));
    state.leftTrigger = triggerAxis(device, ABS_Z, ABS_BRAKE);
    state.rightTrigger = triggerAxis(device, ABS_RZ, ABS_GAS);
    return state;
}

// Example for a 0..255 axis: a value of 128 gives (128*65535+127)/255 = 32896, minus 32768 is 128.
// A value of 0 gives -32768 and 255 gives 32767.
int16_t EvdevPadSource::scaleStickAxis(int value, int minimum, int maximum) {
    if (maximum <= minimum) return 0;
    const int64_t range = int64_t(maximum) - minimum;
    // Clamped so that a reading outside the advertised range still lands inside the result range;
    // int64_t keeps offset * 65535 from overflowing for wide ranges.
    const int64_t offset = int64_t(std::clamp(value, minimum, maximum)) - minimum;
    return int16_t((offset * 65535 + range / 2) / range - 32768);
}

// Negating -32768 does not fit in int16_t, so that one value maps to 32767.
int16_t EvdevPadSource::flipStickAxis(int16_t value) { return value == -32768 ? int16_t(32767) : int16_t(-value); }

// Example for a 0..1023 trigger: a value of 512 gives (512*255+511)/1023 = 128.
uint8_t EvdevPadSource::scaleTriggerAxis(int value, int minimum, int maximum) {
    if (maximum <= minimum) return 0;
    const int64_t range = int64_t(maximum) - minimum;
    const int64_t offset = int64_t(std::clamp(value, minimum, maximum)) - minimum;
    return uint8_t((offset * 255 + range / 2) / range);
}

// Numbers are compared rather than names, so event10 sorts after event9; a folder that cannot be
// opened gives an empty list.
std::vector<std::string> EvdevPadSource::eventDeviceNames(const std::string& folder) {
    std::vector<std::pair<long, std::string>> found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const long number = eventNumber(entry->d_name);
            if (number >= 0) found.emplace_back(number, entry->d_name);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
}

void EvdevPadSource::scanIfDue() {
    // With every slot taken no scan runs at all.
    if (!hasFreeSlot()) return;
    const int64_t now = m_clock();
    // The first call always scans, then only once kScanIntervalMs has passed: after a scan at 0
    // ms, the next comes no sooner than 1000 ms.
    if (m_scanned && now - m_lastScan < kScanIntervalMs) return;
    m_scanned = true;
    m_lastScan = now;
    scan();
}

bool EvdevPadSource::hasFreeSlot() const {
    return std::any_of(m_pads.begin(), m_pads.end(), [](const std::unique_ptr<Pad>& p) { return !p; });
}

void EvdevPadSource::scan() {
    int denied = 0;
    for (const std::string& name : eventDeviceNames(m_folder)) {
        // Each new gamepad takes the lowest free slot; once every slot is full, the remaining
        // nodes are left unopened.
        auto slot = std::find(m_pads.begin(), m_pads.end(), nullptr);
        if (slot == m_pads.end()) break;
        const std::string path = m_folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) continue;
        // Device number plus inode identify the node, so a path that is reused by another device
        // is treated as new.
        const DeviceId id{uint64_t(info.st_rdev), uint64_t(info.st_ino)};
        const bool open = std::any_of(m_pads.begin(), m_pads.end(),
                                      [&](const std::unique_ptr<Pad>& p) { return p && p->id == id; });
        // A node that is already open in some slot is skipped, so one pad never takes two slots.
        if (open) continue;
        auto known = m_notPads.find(path);
        // A node known not to be a gamepad is skipped as long as its identity is unchanged.
        if (known != m_notPads.end() && known->second == id) continue;

        auto pad = std::make_unique<Pad>();
        pad->id = id;
        pad->writable = true;
        // Non-blocking, so readEvents can drain until EAGAIN without stalling the caller.
        pad->fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (pad->fd < 0 && isPermissionError(errno)) {
            // Readable but not writable is still a pad, only without rumble.
            pad->writable = false;
            pad->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        if (pad->fd < 0) {
            // Only permission failures are counted for the log; other open errors are skipped and
            // tried again at the next scan.
            if (isPermissionError(errno)) ++denied;
            continue;
        }
        // When this fails, the node is remembered as not a pad, and leaving the loop iteration
        // frees `pad`, which closes its fd.
        if (libevdev_new_from_fd(pad->fd, &pad->device) < 0) {
            pad->device = nullptr;
            m_notPads[path] = id;
            continue;
        }
        if (!isGamepad(pad->device)) {
            m_notPads[path] = id;
            continue;
        }
        // A path that now holds a gamepad drops any old not-a-pad entry.
        m_notPads.erase(path);
        *slot = std::move(pad);
    }

    // The message is printed once per source, on the first scan that ends with every slot empty;
    // m_reportedNone is never cleared.
    const bool none = std::all_of(m_pads.begin(), m_pads.end(), [](const std::unique_ptr<Pad>& p) { return !p; });
    if (none && !m_reportedNone) {
        m_reportedNone = true;
        if (denied > 0) {
            std::fprintf(stderr, "gamepad: no gamepad found in %s; %d event devices could not be opened (permission denied)\n",
                         m_folder.c_str(), denied);
        } else {
            std::fprintf(stderr, "gamepad: no gamepad found in %s\n", m_folder.c_str());
        }
    }
}

// Drains what the device has queued, so libevdev's state is current; returns false only on a read
// error.
bool EvdevPadSource::readEvents(Pad& pad) {
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    input_event event;
    for (int i = 0; i < kMaxEventsPerPoll; ++i) {
        const int rc = libevdev_next_event(pad.device, flags, &event);
        if (rc == LIBEVDEV_READ_STATUS_SUCCESS) continue;
        if (rc == LIBEVDEV_READ_STATUS_SYNC) {
            // Events were dropped: libevdev replays the device's state first.
            flags = LIBEVDEV_READ_FLAG_SYNC;
            continue;
        }
        // In sync mode, EAGAIN ends the replay and normal reading resumes for events queued
        // meanwhile; in normal mode it means the queue is empty.
        if (rc == -EAGAIN) {
            if (flags == LIBEVDEV_READ_FLAG_NORMAL) return true;
            flags = LIBEVDEV_READ_FLAG_NORMAL;
            continue;
        }
        // Any other result is a read failure, and getState then frees the slot.
        return false;
    }
    return true;
}
