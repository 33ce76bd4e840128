#pragma once
// The slot machine's field: nine symbols in three columns (one a reel) and
// three rows (one a bet line), and how a new field is composed when the
// screen is entered and at each spin. Most spins are drawn; the tutorial's
// spin and the first four spins after it are scripted so that the player
// sees a win. The field is a value; the screen shows it in its cells.

#include <array>
#include <cstdint>
#include <string>

#include "modes/slot/SMRules.h"

// The mana bet on each line, lines 0 to 2.
using SMBets = std::array<int32_t, 3>;

class SMField {
public:
    static constexpr int32_t kLines = 3;

    // Column c of row r is cell 3r + c; every cell is empty until composed.
    const std::string& cell(int32_t column, int32_t row) const { return m_cells[3 * row + column]; }
    SMLine line(int32_t row) const;
    void setLine(int32_t row, const SMLine& symbols);

private:
    std::array<std::string, 9> m_cells;
};

// How a field is composed: 0 drawn; 2 one betted line scripted with one
// winning symbol; 3 or more one betted line scripted with three of a kind of
// one of the first `mode` winning symbols.
//
// Entering composes in mode 0. A spin in tutorial state 3 uses mode 2; from
// tutorial state 4 on, the first four spins take the modes 2, 4, 0 and 2 in
// turn, counted by the setting "slotmachine_promo_state", and every later
// spin mode 0. Reads the setting without changing it.
int32_t slotFieldMode(bool forSpin, int32_t tutorialState);

// Composes the field for entering (forSpin false) or for a spin. A scripted
// mode picks one line among those with a bet above 0 and leaves the field
// as it was when there is none. A scripted spin after the tutorial counts
// itself in "slotmachine_promo_state" right after composing. Answers whether
// the cells changed.
bool fillField(SMField& field, const SMRules& rules, const SMBets& bets, bool forSpin, int32_t tutorialState);
