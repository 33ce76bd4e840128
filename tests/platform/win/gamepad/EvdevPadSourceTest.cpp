/*
 * Checks the evdev pad source at three levels: the static helpers that scale and flip axis values,
 * readState on libevdev descriptions with no kernel device behind them, and whole EvdevPadSource
 * objects that scan a folder of eventN entries. The source takes a folder and a clock, so tests
 * point it at a private temporary folder and move time by hand to decide when it may scan again.
 * Virtual pads are made through uinput and symlinked into that folder, and that test is skipped
 * where uinput cannot be used. Small RAII types free libevdev descriptions, remove temporary
 * folders and destroy virtual devices.
 */
#include "platform/win/gamepad/EvdevPadSource.h"

#include <gtest/gtest.h>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lets Device own a libevdev description and free it when it goes out of scope.
struct FreeDevice {
    void operator()(libevdev* d) const { libevdev_free(d); }
};
using Device = std::unique_ptr<libevdev, FreeDevice>;

void enableAxis(libevdev* d, unsigned code, int minimum, int maximum) {
    // input_absinfo holds value, minimum, maximum, fuzz, flat and resolution in that order, so
    // each axis starts at 0 with no fuzz and no flat zone.
    const input_absinfo info{0, minimum, maximum, 0, 0, 0};
    libevdev_enable_event_code(d, EV_ABS, code, &info);
}

// A pad as the kernel's common pad drivers describe one: two sticks over the
// full 16-bit range, 10-bit triggers on Z and RZ, a hat for the d-pad.
Device padDescription(const char* name) {
    Device d(libevdev_new());
    libevdev_set_name(d.get(), name);
    libevdev_enable_event_type(d.get(), EV_KEY);
    for (unsigned code : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT, BTN_START,
                          BTN_MODE, BTN_THUMBL, BTN_THUMBR})
        libevdev_enable_event_code(d.get(), EV_KEY, code, nullptr);
    libevdev_enable_event_type(d.get(), EV_ABS);
    for (unsigned code : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) enableAxis(d.get(), code, -32768, 32767);
    enableAxis(d.get(), ABS_Z, 0, 1023);
    enableAxis(d.get(), ABS_RZ, 0, 1023);
    // The hat reports -1, 0 or 1 on each axis, which readState turns into d-pad bits.
    enableAxis(d.get(), ABS_HAT0X, -1, 1);
    enableAxis(d.get(), ABS_HAT0Y, -1, 1);
    return d;
}

class TempFolder {
public:
    TempFolder() {
        // mkdtemp fills in the XXXXXX in place; if it fails, m_path stays empty.
        char pattern[] = "/tmp/pk_evdev_XXXXXX";
        if (mkdtemp(pattern)) m_path = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sticks map minimum..maximum onto -32768..32767 and triggers onto 0..255; for example 512 in
// 0..1023 gives stick 32 and trigger 128. Values past the range clamp to the ends, an empty or
// inverted range gives 0 for both, and the full int32 range does not overflow.
TEST(EvdevPadSource, ScalesAxesFromTheDeviceRange) {
    struct Case {
        int value, minimum, maximum;
        int stick, trigger;
    } cases[] = {
        {-32768, -32768, 32767, -32768, 0},
        {0, -32768, 32767, 0, 128},
        {32767, -32768, 32767, 32767, 255},
        {0, 0, 255, -32768, 0},
        {255, 0, 255, 32767, 255},
        {0, -100, 100, 0, 128},
        {512, 0, 1023, 32, 128},
        {1023, 0, 1023, 32767, 255},
        {300, 0, 255, 32767, 255},     // past the stated range
        {-5, 0, 255, -32768, 0},
        {5, 5, 5, 0, 0},               // a range of nothing
        {0, 10, -10, 0, 0},
        {INT32_MAX, INT32_MIN, INT32_MAX, 32767, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " in " << c.minimum << ".." << c.maximum);
        EXPECT_EQ(EvdevPadSource::scaleStickAxis(c.value, c.minimum, c.maximum), c.stick);
        EXPECT_EQ(EvdevPadSource::scaleTriggerAxis(c.value, c.minimum, c.maximum), c.trigger);
    }
    // Flipping negates, except -32768, whose negation does not fit in int16 and becomes 32767.
    EXPECT_EQ(EvdevPadSource::flipStickAxis(-32768), 32767);
    EXPECT_EQ(EvdevPadSource::flipStickAxis(32767), -32767);
    EXPECT_EQ(EvdevPadSource::flipStickAxis(0), 0);
}

TEST(EvdevPadSource, MapsButtonsHatSticksAndTriggers) {
    Device d = padDescription("pad");
    const struct {
        unsigned type, code;
        int value;
    } values[] = {
        {EV_KEY, BTN_SOUTH, 1}, {EV_KEY, BTN_WEST, 1},  {EV_KEY, BTN_SELECT, 1}, {EV_KEY, BTN_TR, 1},
        {EV_KEY, BTN_THUMBL, 1}, {EV_KEY, BTN_MODE, 1}, {EV_ABS, ABS_HAT0X, -1}, {EV_ABS, ABS_HAT0Y, 1},
        {EV_ABS, ABS_X, 32767}, {EV_ABS, ABS_Y, -32768}, {EV_ABS, ABS_RX, -32768}, {EV_ABS, ABS_RY, 32767},
        {EV_ABS, ABS_Z, 1023},  {EV_ABS, ABS_RZ, 0},
    };
    // libevdev_set_event_value fails for a code the description has not enabled, so this also
    // checks padDescription.
    for (const auto& v : values) ASSERT_EQ(libevdev_set_event_value(d.get(), v.type, v.code, v.value), 0);

    // BTN_MODE is pressed but adds no bit, HAT0X of -1 is left and HAT0Y of +1 is down.
    const PadState s = EvdevPadSource::readState(d.get());
    EXPECT_EQ(s.buttons, PAD_A | PAD_X | PAD_BACK | PAD_RIGHT_SHOULDER | PAD_LEFT_THUMB | PAD_DPAD_LEFT |
                             PAD_DPAD_DOWN);
    // Both Y axes are flipped: -32768 becomes 32767 and 32767 becomes -32767.
    EXPECT_EQ(s.thumbLX, 32767);
    EXPECT_EQ(s.thumbLY, 32767) << "evdev's y grows downwards";
    EXPECT_EQ(s.thumbRX, -32768);
    EXPECT_EQ(s.thumbRY, -32767);
    EXPECT_EQ(s.leftTrigger, 255);
    EXPECT_EQ(s.rightTrigger, 0);

    // The other half of the buttons and the hat.
    for (unsigned code : {BTN_SOUTH, BTN_WEST, BTN_SELECT, BTN_TR, BTN_THUMBL})
        libevdev_set_event_value(d.get(), EV_KEY, code, 0);
    for (unsigned code : {BTN_EAST, BTN_NORTH, BTN_TL, BTN_START, BTN_THUMBR})
        libevdev_set_event_value(d.get(), EV_KEY, code, 1);
    libevdev_set_event_value(d.get(), EV_ABS, ABS_HAT0X, 1);
    libevdev_set_event_value(d.get(), EV_ABS, ABS_HAT0Y, -1);
    // The complementary buttons and hat directions give exactly the other seven bits.
    EXPECT_EQ(EvdevPadSource::readState(d.get()).buttons, PAD_B | PAD_Y | PAD_LEFT_SHOULDER | PAD_START |
                                                              PAD_RIGHT_THUMB | PAD_DPAD_RIGHT | PAD_DPAD_UP);
}

// A device without Z or RZ takes its triggers from BRAKE and GAS, here already in 0..255, and a
// missing RX or RY reads as 0.
TEST(EvdevPadSource, TriggersFallBackToBrakeAndGas) {
    Device d(libevdev_new());
    libevdev_enable_event_type(d.get(), EV_KEY);
    libevdev_enable_event_code(d.get(), EV_KEY, BTN_SOUTH, nullptr);
    libevdev_enable_event_type(d.get(), EV_ABS);
    enableAxis(d.get(), ABS_X, 0, 255);
    enableAxis(d.get(), ABS_BRAKE, 0, 255);
    enableAxis(d.get(), ABS_GAS, 0, 255);
    libevdev_set_event_value(d.get(), EV_ABS, ABS_BRAKE, 255);
    libevdev_set_event_value(d.get(), EV_ABS, ABS_GAS, 100);
    PadState s = EvdevPadSource::readState(d.get());
    EXPECT_EQ(s.leftTrigger, 255);
    EXPECT_EQ(s.rightTrigger, 100);
    EXPECT_EQ(s.thumbRX, 0) << "no right stick";
    EXPECT_EQ(s.thumbRY, 0);

    // Z wins where a device has both.
    enableAxis(d.get(), ABS_Z, 0, 255);
    libevdev_set_event_value(d.get(), EV_ABS, ABS_Z, 7);
    EXPECT_EQ(EvdevPadSource::readState(d.get()).leftTrigger, 7);
}

// Only the word event followed by digits alone counts, ordered by number so event10 comes after
// event2; a missing folder gives an empty list.
TEST(EvdevPadSource, ListsEventDevicesByNumber) {
    TempFolder dir;
    for (const char* name : {"event10", "event2", "event0", "mouse0", "eventX", "event", "event3a", "js0"})
        std::ofstream(dir / name).put('x');
    EXPECT_EQ(EvdevPadSource::eventDeviceNames(dir.path()), (std::vector<std::string>{"event0", "event2", "event10"}));
    EXPECT_TRUE(EvdevPadSource::eventDeviceNames(dir / "missing").empty());
}

TEST(EvdevPadSource, WithoutPadsNothingIsConnectedAndOneLineIsLogged) {
    TempFolder dir;
    // Neither a file nor a pipe is a device, and a pipe must not even be
    // opened (opening one could block); /dev/null is a device but no evdev one.
    std::ofstream(dir / "event0").put('x');
    ASSERT_EQ(mkfifo((dir / "event1").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", (dir / "event2").c_str()), 0);
    const std::string folders[] = {dir.path(), dir / "missing"};
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        int64_t now = 0;
        // The clock reads now by reference, so the test decides when the source may scan again.
        EvdevPadSource source(folder, [&] { return now; });
        ::testing::internal::CaptureStderr();
        // Time moves a second after each round so every round may rescan, yet only one line is
        // logged per folder, and a failed getState leaves the caller's state untouched.
        for (int poll = 0; poll < 3; ++poll, now += 1000) {
            for (int pad = 0; pad < PadSource::kPadCount; ++pad) {
                PadState s;
                s.buttons = 7;
                EXPECT_FALSE(source.getState(pad, s));
                EXPECT_EQ(s.buttons, 7) << "left alone";
            }
        }
        // Rumble on a pad that is not there logs nothing further.
        source.setRumble(0, 65535, 65535);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, "gamepad: no gamepad found in " + folder + "\n");
    }
}

// A virtual pad made through uinput, removed again when the test ends (the
// kernel removes it too should the process die first).
class VirtualDevice {
public:
    // If uinput refuses the device, m_device stays null and node() returns null, which the test
    // takes as a reason to skip.
    explicit VirtualDevice(const libevdev* description) {
        if (libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &m_device) != 0)
            m_device = nullptr;
    }
    ~VirtualDevice() { remove(); }
    // Can be called again; destroying the device removes its event node, which is how a test
    // unplugs a pad.
    void remove() {
        if (m_device) libevdev_uinput_destroy(m_device);
        m_device = nullptr;
    }
    const char* node() const { return m_device ? libevdev_uinput_get_devnode(m_device) : nullptr; }
    // Each value is followed by SYN_REPORT, so a reader sees it as a finished event frame.
    void send(unsigned type, unsigned code, int value) {
        libevdev_uinput_write_event(m_device, type, code, value);
        libevdev_uinput_write_event(m_device, EV_SYN, SYN_REPORT, 0);
    }

private:
    libevdev_uinput* m_device = nullptr;
};

TEST(EvdevPadSource, ReadsVirtualPadsThroughTheirEventDevices) {
    if (access("/dev/uinput", W_OK) != 0)
        GTEST_SKIP() << "/dev/uinput is missing or not writable here (no uinput module, or no permission), "
                        "so no virtual pad can be made";

    Device keyboardDescription(libevdev_new());
    libevdev_set_name(keyboardDescription.get(), "pk test keyboard");
    libevdev_enable_event_type(keyboardDescription.get(), EV_KEY);
    libevdev_enable_event_code(keyboardDescription.get(), EV_KEY, KEY_A, nullptr);

    VirtualDevice first(padDescription("pk test pad 1").get());
    VirtualDevice second(padDescription("pk test pad 2").get());
    VirtualDevice keyboard(keyboardDescription.get());
    // A node can exist yet be unreadable to this process, and then the source could not open it
    // either.
    for (const VirtualDevice* v : {&first, &second, &keyboard}) {
        if (!v->node() || access(v->node(), R_OK) != 0)
            GTEST_SKIP() << "a virtual device was made but its event device node is not readable";
    }

    // The source reads a folder of our own, so pads of the machine stay out
    // of the test. Names give the order: event2 before event10.
    TempFolder dir;
    int64_t now = 0;
    EvdevPadSource source(dir.path(), [&] { return now; });
    PadState s;
    ::testing::internal::CaptureStderr();
    // The first scan of the still empty folder logs the no-gamepad line, which is captured here
    // and dropped.
    EXPECT_FALSE(source.getState(0, s));
    ::testing::internal::GetCapturedStderr();

    // Slots follow numeric order: event1 is the keyboard and is passed over, event2 (second) takes
    // slot 0 and event10 (first) takes slot 1.
    ASSERT_EQ(symlink(first.node(), (dir / "event10").c_str()), 0);
    ASSERT_EQ(symlink(second.node(), (dir / "event2").c_str()), 0);
    ASSERT_EQ(symlink(keyboard.node(), (dir / "event1").c_str()), 0);
    // The empty scan was at time 0, so at 999 ms no rescan happens and the new links stay unseen;
    // at 1000 they are found.
    now = 999;
    EXPECT_FALSE(source.getState(0, s)) << "scanned again within a second";
    now = 1000;
    ASSERT_TRUE(source.getState(0, s));
    ASSERT_TRUE(source.getState(1, s));
    EXPECT_FALSE(source.getState(2, s)) << "the keyboard is no pad";

    first.send(EV_KEY, BTN_SOUTH, 1);
    // These go to first, which holds slot 1: the Y of -32768 is flipped to 32767 and the Z of 1023
    // scales to 255.
    first.send(EV_ABS, ABS_X, 32767);
    first.send(EV_ABS, ABS_Y, -32768);
    first.send(EV_ABS, ABS_Z, 1023);
    ASSERT_TRUE(source.getState(1, s));
    EXPECT_EQ(s.buttons, PAD_A);
    EXPECT_EQ(s.thumbLX, 32767);
    EXPECT_EQ(s.thumbLY, 32767);
    EXPECT_EQ(s.leftTrigger, 255);
    ASSERT_TRUE(source.getState(0, s));
    EXPECT_EQ(s.buttons, 0) << "the second pad is untouched";

    // Unplugged: a failed poll, and the other pad keeps its slot.
    second.remove();
    // Slot 0 loses its pad; slot 1 is not renumbered and keeps the last state read.
    EXPECT_FALSE(source.getState(0, s));
    EXPECT_TRUE(source.getState(1, s));
    EXPECT_EQ(s.buttons, PAD_A);
}

}  // namespace
