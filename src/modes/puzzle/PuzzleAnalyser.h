#pragma once
// The puzzle's search for the shortest way from what the player holds to the
// target element: how many reactions still separate them (the progress) and
// the first reaction of such a way (the hint). A breadth-first search over
// held counts, bounded by 3000 goal tests; when it finds no way the puzzle
// is at a dead end and its progress stays frozen in the game's property
// "deadEndProgress" until an undo. Owned by its PuzzleGame; main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "game/ReactionInfo.h"

class PuzzleGame;

// One inventory on a way through the search. Two states are equal when they
// applied the same reactions as often (uses), whatever they hold.
struct PuzzleState {
    using Counts = std::map<std::string, int>;
    using Uses = std::map<std::string, int>;

    // The key of a reaction: its source names joined with ",".
    static std::string keyOf(const LogicReactionInfo& reaction) { return reaction.source.toString(); }

    // Every (name, n) of the pattern is held at least n times.
    bool covers(const PuzzleState& pattern) const;
    // Used fewer than 3 times on this way and its (first two) sources held,
    // twice for a doubled pair.
    bool canApply(const LogicReactionInfo& reaction) const;
    // Uses up the sources, adds one copy of each result, counts the use and
    // remembers the way's first reaction.
    void apply(const LogicReactionInfo& reaction);

    Counts counts;
    Uses uses;
    std::string firstKey;
    int depth = 0;
    // A hash of uses, kept up by the analyser so that equal states are found
    // without comparing every pair.
    size_t usesHash = 0;
};

class PuzzleAnalyser {
public:
    // Goal tests one analysis may run.
    static constexpr int kGoalTests = 3000;
    // The progress scale without "minimumReactions".
    static constexpr int kDefaultMinimum = 15;

    // Reads "minimumReactions" and the reaction table "filteredReactions"
    // (a CSV beside the episode file); does not search.
    explicit PuzzleAnalyser(PuzzleGame& game);
    ~PuzzleAnalyser();
    PuzzleAnalyser(const PuzzleAnalyser&) = delete;
    PuzzleAnalyser& operator=(const PuzzleAnalyser&) = delete;

    // Searches from the game's held elements and history; updates remaining
    // and the hint, or freezes the progress at a dead end.
    void analyse();
    // (minimum - remaining, minimum), remaining taken from a frozen dead end.
    std::pair<int, int> progress();
    // The first reaction of a shortest way; null at a dead end, when the
    // target is held, and before the first analysis.
    const LogicReactionInfo* hint() const { return m_hint; }
    // Lets the next dead end freeze the progress anew.
    void resetDeadEnd();

    int minimum() const { return m_minimum; }
    int remaining() const { return m_remaining; }
    const ReactionTable& table() const { return m_table; }
    // States the last analysis met: those expanded and those waiting.
    size_t statesSeen() const { return m_seen.size(); }

private:
    // A reaction of the table as the search tries it: its key and first two
    // sources worked out once.
    struct Entry {
        const LogicReactionInfo* reaction = nullptr;
        std::string key;
        size_t keyHash = 0;
        std::string first;
        std::string second;
    };
    // The part of a uses hash that one reaction used count times adds.
    static size_t useHash(size_t keyHash, int count);
    static size_t hashOf(const PuzzleState::Uses& uses);
    // A state of open or closed with the parent's uses plus one of key.
    bool seenWithOneMore(const PuzzleState& parent, const std::string& key, size_t hash) const;

    // Moves the front of open to closed and appends its children not seen yet.
    void expand();
    // Appends the state to open unless an equal one was seen; remembers the
    // first one that holds the target.
    void enqueue(std::unique_ptr<PuzzleState> state);
    // The "deadEndProgress" property when it is above 0, else 0.
    int frozenRemaining() const;

    PuzzleGame& m_game;
    int m_minimum = kDefaultMinimum;
    int m_remaining = kDefaultMinimum;
    const LogicReactionInfo* m_hint = nullptr;
    PuzzleState m_goal;
    std::vector<std::unique_ptr<PuzzleState>> m_closed;
    // First in, first out: m_openFront is the front's index.
    std::vector<std::unique_ptr<PuzzleState>> m_open;
    size_t m_openFront = 0;
    // Every state of open and closed by the hash of its uses: the equality
    // check without scanning both lists, with the same answers.
    std::unordered_multimap<size_t, const PuzzleState*> m_seen;
    std::vector<Entry> m_entries;
    // The first state appended to open that covers the goal; the goal test
    // finds it before any later one.
    const PuzzleState* m_firstCovering = nullptr;
    ReactionTable m_table;
};
