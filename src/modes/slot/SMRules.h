#pragma once
// The slot machine's rules: the winning symbols (the last one is the wild),
// the rubbish symbols that never pay, and the table of outcome weights that
// decides what a bet line shows. The screen reads them once per screen object
// from "data/slotmachine.xml" and keeps them as a value; composing lines and
// pricing them are pure operations over that value and the two random
// sources (RandomMT for the outcome, rand15 for everything else).
//
//     <Slotmachine>
//         <WinningSlotElement name="Lust"/> ... <WinningSlotElement name="Demon"/>
//         <RubbishSlotElement name="Religion"/> ...
//         <WeightedRandom value="10"/> ...   <!-- odds, one in value -->
//     </Slotmachine>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The three symbols of one bet line, columns 0 (left) to 2 (right).
using SMLine = std::array<std::string, 3>;

// The outcome of a line drawn by weight: index 0 one winning symbol, 1 two,
// i >= 2 three of a kind of winning symbol i - 2, and the last index a loss.
// The weights always add up to kTotal.
class SMWeightedRandom {
public:
    static constexpr int32_t kTotal = 100000;

    SMWeightedRandom() = default;
    // The paying weights, none negative and kTotal at most in all; the lose
    // weight, kTotal minus their sum, is appended.
    explicit SMWeightedRandom(const std::vector<int32_t>& payingWeights);

    // RandomMT::next modulo the total picks the first index whose running
    // sum of weights exceeds it; -1 for an empty table or when none does.
    int32_t draw() const;

    const std::vector<int32_t>& weights() const { return m_weights; }
    // The index of a loss: the last one.
    int32_t loseIndex() const { return static_cast<int32_t>(m_weights.size()) - 1; }

private:
    std::vector<int32_t> m_weights;
};

class SMRules {
public:
    // What the rules need to work at all: the multiplier table names eight
    // winning symbols and a losing line three distinct rubbish ones.
    static constexpr size_t kLeastWinning = 8;
    static constexpr size_t kLeastDistinctRubbish = 3;
    // The multipliers of three of a kind of winning symbols 0 to 7.
    static constexpr std::array<int32_t, 8> kKindMultipliers = {5, 8, 15, 20, 30, 50, 100, 1000};

    // The built-in rules: eight winning and nine rubbish symbols, and the
    // weights of the odds 10, 20, 50, 100, 200, 300, 500, 1000, 10000 and
    // 100000.
    static SMRules defaults();
    // The rules of a rules file's text. A text without a "Slotmachine" root
    // (an empty one included) gives the defaults without a word. So does,
    // with one log line naming the source, a text that does not parse or
    // whose rules could not be played: a "value" below 1, weights above
    // kTotal in all, fewer than 8 winning or 3 distinct rubbish symbols, more
    // weights than winning symbols and two, or a symbol that is empty or
    // holds ":" or a line break (the log could not store it).
    static SMRules fromText(const std::string& text, const std::string& source);
    // "data/slotmachine.xml" under the resource root, read through the
    // device; the defaults when it cannot be read.
    static SMRules loadShipped();

    const std::vector<std::string>& winning() const { return m_winning; }
    const std::vector<std::string>& rubbish() const { return m_rubbish; }
    const SMWeightedRandom& outcomes() const { return m_outcomes; }
    // The last winning symbol.
    const std::string& wild() const { return m_winning.back(); }
    bool isWinning(const std::string& symbol) const;

    // A line for an outcome index (-1 and the lose index give a loss).
    SMLine composeLine(int32_t index) const;
    // A drawn outcome composed.
    SMLine drawLine() const { return composeLine(m_outcomes.draw()); }
    // Three rubbish symbols, one column then given a winning symbol (the
    // wild among them): outcome 0, and the tutorial's scripted line.
    SMLine oneWinnerLine() const;
    // Three of winning symbol `symbol`, one of them the wild half the time.
    SMLine threeOfAKind(int32_t symbol) const;
    // 0, 2, 3, or the kind's multiplier (see the .cpp).
    int32_t lineMultiplier(const SMLine& line) const;

private:
    SMRules() = default;
    // Three distinct rubbish symbols.
    SMLine losingLine() const;
    const std::string& randomWinning() const;

    std::vector<std::string> m_winning;
    std::vector<std::string> m_rubbish;
    SMWeightedRandom m_outcomes;
};

// Re-seeds RandomMT with the low 32 bits of a time in seconds, as each new
// slot machine screen does with the clock.
void reseedSlotRandom(int64_t nowSeconds);
