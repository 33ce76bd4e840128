/*
 * Exercises the Gamepad API over a PadSource that answers whatever the test sets, installed
 * through installPadSource before GamepadInit. Each GamepadUpdate polls the source; the query
 * functions answer from the last poll, while the Triggered and Released ones compare the last two
 * polls. Tests cover stick dead zones and directions, the trigger threshold, rumble conversion,
 * values kept when a pad drops out, the reset on reconnect, and the answers for indices out of
 * range. A last test loads the built module with dlopen and checks that its dynamic symbol table
 * holds exactly the nineteen API functions.
 */
#include "platform/win/gamepad/Gamepad.h"
#include "platform/win/gamepad/PadSource.h"

#include "utils/ShellOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <dlfcn.h>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Values GamepadStickDir returns and GamepadStickDirTriggered takes; 0 means no direction.
enum { UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };
// Button numbers are bit positions in PadState::buttons; the tests also use 13 for B and 15 for Y.
constexpr int kButtonA = 12;  // bit number of PAD_A

// Pads that answer what the test says, and a record of the rumble calls.
class ScriptedPads : public PadSource {
public:
    struct Pad {
        bool present = false;
        PadState state;
    };
    struct Rumble {
        int pad;
        uint16_t left, right;
        bool operator==(const Rumble& o) const { return pad == o.pad && left == o.left && right == o.right; }
    };

    bool getState(int pad, PadState& state) override {
        // An absent pad returns false without writing state; pad indexes the array unchecked, so
        // it must lie in 0..kPadCount-1.
        if (!pads[pad].present) return false;
        state = pads[pad].state;
        return true;
    }
    void setRumble(int pad, uint16_t left, uint16_t right) override { rumbles.push_back({pad, left, right}); }

    std::array<Pad, kPadCount> pads;
    std::vector<Rumble> rumbles;
};

class Gamepads : public ::testing::Test {
protected:
    // The raw pointer is kept after ownership moves into installPadSource and stays valid until
    // TearDown installs nullptr.
    void SetUp() override {
        auto pads = std::make_unique<ScriptedPads>();
        m_pads = pads.get();
        installPadSource(std::move(pads));
        GamepadInit();
    }
    void TearDown() override { installPadSource(nullptr); }

    // Plugs pad 0 in with the given state (or pulls it out) and polls once.
    void poll(const PadState& state, bool present = true) {
        // Only pad 0 changes; the other pads keep present false from Pad's defaults.
        m_pads->pads[0] = {present, state};
        GamepadUpdate();
    }
    // Stick 0 is the left one and any other is the right; x and y are converted to int16_t.
    static PadState stickState(int stick, int x, int y) {
        PadState s;
        (stick == 0 ? s.thumbLX : s.thumbRX) = int16_t(x);
        (stick == 0 ? s.thumbLY : s.thumbRY) = int16_t(y);
        return s;
    }

    ScriptedPads* m_pads = nullptr;
};

TEST_F(Gamepads, APadThatDropsOutKeepsItsValuesAndStillTakesRumble) {
    EXPECT_EQ(GamepadIsConnected(0), 0);
    // A pad that was never connected takes no rumble.
    GamepadSetRumble(0, 1.0f, 1.0f);
    EXPECT_TRUE(m_pads->rumbles.empty()) << "never connected";

    PadState held = stickState(0, 20000, -10000);
    held.buttons = PAD_A;
    held.rightTrigger = 200;
    poll(held);
    ASSERT_EQ(GamepadIsConnected(0), 1);
    poll(held, false);
    EXPECT_EQ(GamepadIsConnected(0), 0);

    int x = 0, y = 0;
    // After the drop-out, the last polled values still answer.
    GamepadStickXY(0, 0, &x, &y);
    EXPECT_EQ(x, 20000);
    EXPECT_EQ(y, -10000);
    EXPECT_EQ(GamepadButtonDown(0, kButtonA), 1);
    EXPECT_EQ(GamepadTriggerValue(0, 1), 200);
    EXPECT_EQ(GamepadTriggerDown(0, 1), 1);

    GamepadSetRumble(0, 0.5f, 1.0f);
    // 0.5 times 65535 is 32767.5, truncated to 32767; 1.0 gives 65535.
    EXPECT_EQ(m_pads->rumbles, (std::vector<ScriptedPads::Rumble>{{0, 32767, 65535}}));
}

TEST_F(Gamepads, AReconnectedPadStartsFromZeroSoAHeldButtonIsTriggered) {
    PadState held;
    held.buttons = PAD_A;
    held.leftTrigger = 100;
    held.thumbLX = 30000;
    poll(held);
    EXPECT_EQ(GamepadButtonTriggered(0, kButtonA), 1);
    EXPECT_EQ(GamepadTriggerTriggered(0, 0), 1);
    EXPECT_EQ(GamepadStickDirTriggered(0, 0, RIGHT), 1);
    poll(held);
    EXPECT_EQ(GamepadButtonTriggered(0, kButtonA), 0);
    EXPECT_EQ(GamepadTriggerTriggered(0, 0), 0);
    EXPECT_EQ(GamepadStickDirTriggered(0, 0, RIGHT), 0);

    poll(held, false);
    // Reconnecting starts the previous state from zero, so the held button, the trigger at 100 and
    // the stick to the right all count as triggered again on the first poll back.
    poll(held);
    EXPECT_EQ(GamepadButtonTriggered(0, kButtonA), 1);
    EXPECT_EQ(GamepadTriggerTriggered(0, 0), 1);
    EXPECT_EQ(GamepadStickDirTriggered(0, 0, RIGHT), 1);
}

TEST_F(Gamepads, EdgesFollowTheLastTwoPolls) {
    PadState pressed;
    pressed.buttons = PAD_B;
    pressed.rightTrigger = 255;
    pressed.thumbRY = -32768;
    const int b = 13;

    // An empty poll comes first, so the pressed poll is a change.
    poll(PadState{});
    poll(pressed);
    EXPECT_EQ(GamepadButtonDown(0, b), 1);
    EXPECT_EQ(GamepadButtonTriggered(0, b), 1);
    EXPECT_EQ(GamepadButtonReleased(0, b), 0);
    EXPECT_EQ(GamepadTriggerTriggered(0, 1), 1);
    EXPECT_EQ(GamepadStickDir(0, 1), DOWN);
    EXPECT_EQ(GamepadStickDirTriggered(0, 1, DOWN), 1);

    // Released holds for one poll only: true once the press ends, false on the next equal poll.
    poll(PadState{});
    EXPECT_EQ(GamepadButtonDown(0, b), 0);
    EXPECT_EQ(GamepadButtonTriggered(0, b), 0);
    EXPECT_EQ(GamepadButtonReleased(0, b), 1);
    EXPECT_EQ(GamepadTriggerReleased(0, 1), 1);
    EXPECT_EQ(GamepadStickDir(0, 1), 0);
    EXPECT_EQ(GamepadStickDirTriggered(0, 1, DOWN), 0);

    poll(PadState{});
    EXPECT_EQ(GamepadButtonReleased(0, b), 0);
    EXPECT_EQ(GamepadTriggerReleased(0, 1), 0);
}

TEST_F(Gamepads, SticksUseTheirDeadZonesAndDirections) {
    // Dead zones are 7849 for the left stick and 8689 for the right, measured on the stick's
    // magnitude, and a value on the edge is still inside. Past it the length is (magnitude minus
    // dead zone) over (32767 minus dead zone), capped at 1, so 7850 gives 1 / 24918.
    const float kLeftSpan = 32767 - 7849, kRightSpan = 32767 - 8689;
    struct Case {
        const char* name;
        int stick, x, y;
        bool outside;  // beyond the dead zone: raw values kept
        float length;
        int direction;
    } cases[] = {
        {"left dead zone edge", 0, 7849, 0, false, 0, 0},
        {"just past the left dead zone", 0, 7850, 0, true, 1 / kLeftSpan, RIGHT},
        {"left dead zone edge, y", 0, 0, -7849, false, 0, 0},
        {"right dead zone edge", 1, 8689, 0, false, 0, 0},
        {"just past the right dead zone", 1, 0, 8690, true, 1 / kRightSpan, UP},
        {"the left zone does not apply to the right stick", 1, 8000, 0, false, 0, 0},
        {"full diagonal up-right is up", 0, 32767, 32767, true, 1, UP},
        {"full left, beyond full scale", 0, -32768, 0, true, 1, LEFT},
        {"up-left diagonal is left", 1, -20000, 20000, true, (20000 * std::sqrt(2.0f) - 8689) / kRightSpan, LEFT},
        {"down-left diagonal is down", 1, -20000, -20000, true, (20000 * std::sqrt(2.0f) - 8689) / kRightSpan, DOWN},
        {"down-right diagonal is right", 0, 20000, -20000, true, (20000 * std::sqrt(2.0f) - 7849) / kLeftSpan, RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        poll(stickState(c.stick, c.x, c.y));
        int x = -1, y = -1;
        float nx = -1, ny = -1;
        GamepadStickXY(0, c.stick, &x, &y);
        GamepadStickNormXY(0, c.stick, &nx, &ny);
        EXPECT_EQ(x, c.outside ? c.x : 0);
        EXPECT_EQ(y, c.outside ? c.y : 0);
        // Normalised values are each raw value over 32767; inside the dead zone raw, normalised
        // and angle all read 0.
        EXPECT_FLOAT_EQ(nx, c.outside ? c.x / 32767.0f : 0);
        EXPECT_FLOAT_EQ(ny, c.outside ? c.y / 32767.0f : 0);
        EXPECT_FLOAT_EQ(GamepadStickLength(0, c.stick), c.length);
        EXPECT_FLOAT_EQ(GamepadStickAngle(0, c.stick), c.outside ? float(std::atan2(double(c.y), double(c.x))) : 0);
        // Exact diagonals go to one axis: up-right to up, up-left to left, down-left to down,
        // down-right to right; inside the dead zone the direction is 0.
        EXPECT_EQ(GamepadStickDir(0, c.stick), c.direction);
    }
    // The corner in full: both normalised values and the length are exactly 1.
    poll(stickState(0, 32767, 32767));
    float nx = 0, ny = 0;
    GamepadStickNormXY(0, 0, &nx, &ny);
    EXPECT_EQ(nx, 1.0f);
    EXPECT_EQ(ny, 1.0f);
    EXPECT_EQ(GamepadStickLength(0, 0), 1.0f);
}

// A raw value of 30 or below reads as 0 and not down; above it the value is the raw one and the
// length is (raw minus 30) over 225, so 142 gives 112 / 225.
TEST_F(Gamepads, TriggersCountAboveThirty) {
    struct Case {
        int raw, value, down;
        float length;
    } cases[] = {{0, 0, 0, 0}, {30, 0, 0, 0}, {31, 31, 1, 1 / 225.0f}, {142, 142, 1, 112 / 225.0f}, {255, 255, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        PadState s;
        s.leftTrigger = uint8_t(c.raw);
        s.rightTrigger = uint8_t(c.raw);
        poll(s);
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(GamepadTriggerValue(0, t), c.value);
            EXPECT_EQ(GamepadTriggerDown(0, t), c.down);
            EXPECT_FLOAT_EQ(GamepadTriggerLength(0, t), c.length);
        }
    }
}

// The speed is scaled by 65535, truncated and clamped to 0..65535, with NaN giving 0; 0.25 gives
// 16383.75 and so 16383. Pad 0 is polled in first so the rumble reaches the source, and only the
// left motor is checked.
TEST_F(Gamepads, RumbleSpeedsAreTruncatedAndKeptInRange) {
    poll(PadState{});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float speed;
        uint16_t motor;
    } cases[] = {{0, 0}, {0.25f, 16383}, {0.5f, 32767}, {1, 65535}, {2, 65535}, {-1, 0}, {nan, 0}};
    for (const Case& c : cases) {
        m_pads->rumbles.clear();
        GamepadSetRumble(0, c.speed, 1 - c.speed);
        ASSERT_EQ(m_pads->rumbles.size(), 1u) << c.speed;
        EXPECT_EQ(m_pads->rumbles[0].left, c.motor) << c.speed;
    }
}

TEST_F(Gamepads, IndicesOutsideTheTablesAnswerZeroAndWriteNothing) {
    PadState all;
    all.buttons = 0xFFFF;
    all.leftTrigger = all.rightTrigger = 255;
    all.thumbLX = all.thumbLY = all.thumbRX = all.thumbRY = 32767;
    // Every pad is present with every input at its maximum, so a lookup that slipped past a range
    // check would answer non-zero.
    m_pads->pads.fill({true, all});
    GamepadUpdate();
    GamepadUpdate();  // so that nothing is "triggered" and a stray 1 would show

    // Pad 4 answers 0 although every slot of the source is present, and none of these rumble calls
    // reaches the source.
    const int badPads[] = {-1, 4, INT_MAX, INT_MIN};
    for (int pad : badPads) {
        SCOPED_TRACE(pad);
        EXPECT_EQ(GamepadIsConnected(pad), 0);
        EXPECT_EQ(GamepadButtonDown(pad, kButtonA), 0);
        EXPECT_EQ(GamepadTriggerValue(pad, 0), 0);
        EXPECT_EQ(GamepadStickLength(pad, 0), 0.0f);
        GamepadSetRumble(pad, 1, 1);
    }
    EXPECT_TRUE(m_pads->rumbles.empty());

    // Sticks and triggers are numbered 0 and 1 only.
    const int badIndices[] = {-1, 2, INT_MAX, INT_MIN};
    for (int i : badIndices) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GamepadTriggerValue(0, i), 0);
        EXPECT_EQ(GamepadTriggerLength(0, i), 0.0f);
        EXPECT_EQ(GamepadTriggerDown(0, i), 0);
        EXPECT_EQ(GamepadTriggerReleased(0, i), 0);
        EXPECT_EQ(GamepadStickLength(0, i), 0.0f);
        EXPECT_EQ(GamepadStickAngle(0, i), 0.0f);
        EXPECT_EQ(GamepadStickDir(0, i), 0);
        EXPECT_EQ(GamepadStickDirTriggered(0, i, 0), 0);
        // Outputs start at 7 so that any write would show.
        int x = 7, y = 7;
        float nx = 7, ny = 7;
        GamepadStickXY(0, i, &x, &y);
        GamepadStickNormXY(0, i, &nx, &ny);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 7);
        EXPECT_EQ(nx, 7.0f);
        EXPECT_EQ(ny, 7.0f);
    }
    // Button numbers are bits of an unsigned mask: 15 is Y, 16-31 are no
    // button of a pad, and anything else is out of range.
    EXPECT_EQ(GamepadButtonDown(0, 15), 1);
    // With buttons at 0xFFFF only bits 0 to 15 are set, so 16 and 31 read 0 from the mask itself.
    const int noButtons[] = {16, 31, 32, 63, -1, INT_MIN};
    for (int b : noButtons) {
        SCOPED_TRACE(b);
        EXPECT_EQ(GamepadButtonDown(0, b), 0);
        EXPECT_EQ(GamepadButtonReleased(0, b), 0);
    }
    GamepadStickXY(0, 0, nullptr, nullptr);  // null outputs are skipped, not written
}

// The module as another program sees it: loaded by name, with the nineteen
// functions and nothing else in its export table.
TEST(GamepadModule, ExportsTheNineteenFunctionsByName) {
    const std::set<std::string> names = {
        "GamepadInit",           "GamepadUpdate",          "GamepadShutdown",      "GamepadSetRumble",
        "GamepadIsConnected",    "GamepadButtonDown",      "GamepadButtonTriggered", "GamepadButtonReleased",
        "GamepadTriggerValue",   "GamepadTriggerLength",   "GamepadTriggerDown",   "GamepadTriggerTriggered",
        "GamepadTriggerReleased", "GamepadStickXY",        "GamepadStickLength",   "GamepadStickNormXY",
        "GamepadStickAngle",     "GamepadStickDir",        "GamepadStickDirTriggered",
    };
    ASSERT_EQ(names.size(), 19u);

    // PK_GAMEPAD_MODULE is the path of the built module; RTLD_LOCAL keeps its symbols out of the
    // global namespace, so lookups go through this handle.
    void* module = dlopen(PK_GAMEPAD_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const std::string& name : names) EXPECT_NE(dlsym(module, name.c_str()), nullptr) << name;
    // installPadSource must not be exported.
    EXPECT_EQ(dlsym(module, "installPadSource"), nullptr);

    auto isConnected = reinterpret_cast<int (*)(int)>(dlsym(module, "GamepadIsConnected"));
    ASSERT_NE(isConnected, nullptr);
    // A call through the loaded module answers 0 for pad 4, as the linked-in copy does.
    EXPECT_EQ(isConnected(4), 0);
    dlclose(module);

    // binutils' view of the dynamic symbol table: address, type, name.
    std::istringstream table(shellOutput("nm -D --defined-only '" PK_GAMEPAD_MODULE "'"));
    // Each line of nm -D --defined-only gives address, type and name, read three tokens at a time;
    // the equality fails on any missing or extra export.
    std::set<std::string> exported;
    std::string address, type, name;
    while (table >> address >> type >> name) exported.insert(name);
    EXPECT_EQ(exported, names);
}

}  // namespace
