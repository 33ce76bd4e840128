#pragma once
// Hidden developer actions, each reached by a sequence of four small numbers
// that ordinary play does not produce. The options screen passes how often
// the sound switch was pressed between presses of the music switch; the PIN
// screen passes a second PIN entry after a first. The first sequence (the
// entered one) picks the action; the second (the reference) must pack to
// kTriggerCode, which those screens present as the reference sequence
// {4, 1, 2, 3}.
//
// The actions grant goods and flip settings, so they exist only in developer
// builds (CMake option PK_DEVELOPER_BUILD): in a player's build the table is
// empty and onKey does nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CheatCodes {
public:
    using Action = std::function<void()>;

    // pack({4, 1, 2, 3}): the reference the options and PIN screens present.
    static constexpr uint32_t kTriggerCode = 0x05040302u;

    // The table below in its order (developer builds only).
    static constexpr uint32_t kGiveMana = 0x04020603u;
    static constexpr uint32_t kRequestPromos = 0x02080306u;
    static constexpr uint32_t kShowFullscreenPromo = 0x07030208u;
    static constexpr uint32_t kShowGameOver = 0x06040107u;
    static constexpr uint32_t kToggleAdvancedConfig = 0x03060104u;
    static constexpr uint32_t kShowAdDebug = 0x08060709u;
    static constexpr uint32_t kShowDebugBox = 0x01040302u;

    // Fills the table (empty outside developer builds).
    CheatCodes();

    // s0..s3 as the bytes s0+1, s3+1, s2+1, s1+1 from the highest down, each
    // cut to 8 bits; 0 for fewer than four inputs, later inputs ignored.
    static uint32_t pack(const std::vector<int32_t>& inputs);

    // False (the table unchanged) for code 0, no action or a code already
    // taken.
    bool add(uint32_t code, Action action);

    // Runs the entered code's action when it is not 0, differs from the
    // reference's code and the reference packs to kTriggerCode.
    void onKey(const std::vector<int32_t>& entered, const std::vector<int32_t>& reference);

    size_t size() const { return m_actions.size(); }
    bool has(uint32_t code) const { return m_actions.count(code) != 0; }

private:
    std::map<uint32_t, Action> m_actions;
};
