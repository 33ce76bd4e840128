/*
 * Counts the reactions still needed from the puzzle's opened elements to its target, and finds a
 * hint reaction. The constructor loads the episode's filtered table and minimum, sets the goal to
 * one of the target, and prepares one entry per two-source reaction. analyse searches
 * breadth-first over states of element counts and per-reaction uses, starting from the opened
 * counts and the game's history. expand makes each child and skips any whose uses were already
 * seen, found through an order-free sum hash. The first covering state gives the remaining count
 * and the hint. When the search fails, "deadEndProgress" freezes the count that progress reports.
 */
#include "modes/puzzle/PuzzleAnalyser.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "game/LogicEpisode.h"
#include "modes/puzzle/PuzzleGame.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

namespace {

// A decimal integer as the episode or the save writes it; the fallback for
// anything else.
int readInt(const std::string& text, int fallback)
{
    // Empty or non-numeric text gives the fallback, while "12abc" gives 12.
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return fallback;
    return static_cast<int>(value);
}

}  // namespace

// --- PuzzleState ---

bool PuzzleState::covers(const PuzzleState& pattern) const
{
    // Extra elements do not matter: a goal of {X:1} is covered by {X:2, Y:1}.
    for (const auto& wanted : pattern.counts) {
        auto held = counts.find(wanted.first);
        if (held == counts.end() || held->second < wanted.second)
            return false;
    }
    return true;
}

bool PuzzleState::canApply(const LogicReactionInfo& reaction) const
{
    const std::vector<std::string>& sources = reaction.source.names();
    // A reaction needs two sources to apply; the constructor skips the same reactions.
    if (sources.size() < 2)
        return false;
    auto used = uses.find(keyOf(reaction));
    // A reaction already used three times is barred.
    if (used != uses.end() && used->second > 2)
        return false;
    auto heldOf = [this](const std::string& name) {
        auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    };
    // Two of the same source need two of that element.
    if (sources[0] == sources[1])
        return heldOf(sources[0]) >= 2;
    return heldOf(sources[0]) >= 1 && heldOf(sources[1]) >= 1;
}

void PuzzleState::apply(const LogicReactionInfo& reaction)
{
    const std::vector<std::string>& sources = reaction.source.names();
    // Missing names are ignored, and a count that falls to 0 or below is erased, so counts never
    // holds a zero.
    auto take = [this](const std::string& name, int n) {
        auto found = counts.find(name);
        if (found == counts.end())
            return;
        found->second -= n;
        if (found->second <= 0)
            counts.erase(found);
    };
    if (sources.size() >= 2) {
        if (sources[0] == sources[1]) {
            take(sources[0], 2);
        } else {
            take(sources[0], 1);
            take(sources[1], 1);
        }
    }
    // A name listed twice among the results adds two.
    for (const std::string& name : reaction.result.names())
        ++counts[name];
    const std::string key = keyOf(reaction);
    ++uses[key];
    // Children copy their parent, so this keeps the first reaction applied after the start state;
    // the start state's history never sets it.
    if (firstKey.empty())
        firstKey = key;
}

// --- PuzzleAnalyser ---

PuzzleAnalyser::PuzzleAnalyser(PuzzleGame& game) : m_game(game)
{
    if (LogicEpisode* episode = game.episode()) {
        // The table path is resolved relative to the episode's own file.
        const std::string tablePath = episode->getValue("filteredReactions", "");
        if (tablePath.empty())
            logMessage(OF_WARNING, "PuzzleAnalyser: %s names no \"filteredReactions\"; every analysis is a dead end",
                       episode->filePath.c_str());
        else
            LogicEpisode::loadReactionsCsv(resolveRelativePath(episode->filePath, tablePath), m_table);
        const std::string minimum = episode->getValue("minimumReactions", "");
        if (!minimum.empty())
            m_minimum = m_remaining = readInt(minimum, kDefaultMinimum);
    }
    m_goal.counts[game.targetElement()] = 1;
    // The entries point into m_table, which is not changed after this loop.
    for (const LogicReactionInfo& reaction : m_table) {
        const std::vector<std::string>& sources = reaction.source.names();
        if (sources.size() < 2)
            continue;
        Entry entry;
        entry.reaction = &reaction;
        entry.key = PuzzleState::keyOf(reaction);
        entry.keyHash = std::hash<std::string>()(entry.key);
        entry.first = sources[0];
        entry.second = sources[1];
        m_entries.push_back(std::move(entry));
    }
}

size_t PuzzleAnalyser::useHash(size_t keyHash, int count)
{
    // Zero uses hash to 0, so a key that is absent and one at count 0 add the same amount; expand
    // relies on this for a first use.
    if (count == 0)
        return 0;
    // splitmix64 of the pair, so that sums of them rarely collide.
    uint64_t z = keyHash + 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(count);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<size_t>(z ^ (z >> 31));
}

size_t PuzzleAnalyser::hashOf(const PuzzleState::Uses& uses)
{
    // A sum does not depend on map order, and a single term can be swapped when one use is added.
    size_t hash = 0;
    for (const auto& use : uses)
        hash += useHash(std::hash<std::string>()(use.first), use.second);
    return hash;
}

bool PuzzleAnalyser::seenWithOneMore(const PuzzleState& parent, const std::string& key, size_t hash) const
{
    // Equal hashes are checked entry by entry, since sums can collide.
    auto range = m_seen.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        const PuzzleState::Uses& other = it->second->uses;
        auto used = parent.uses.find(key);
        // The child would hold one more key than its parent when this reaction is new to the
        // parent.
        const size_t size = parent.uses.size() + (used == parent.uses.end() ? 1 : 0);
        if (it->second == &parent || other.size() != size)
            continue;
        bool equal = true;
        // Each seen entry must equal the parent's count, plus one for this key; states are told
        // apart by their uses alone.
        for (const auto& entry : other) {
            int wanted = 0;
            auto found = parent.uses.find(entry.first);
            if (found != parent.uses.end())
                wanted = found->second;
            if (entry.first == key)
                ++wanted;
            if (wanted != entry.second) {
                equal = false;
                break;
            }
        }
        if (equal)
            return true;
    }
    return false;
}

PuzzleAnalyser::~PuzzleAnalyser() = default;

void PuzzleAnalyser::enqueue(std::unique_ptr<PuzzleState> state)
{
    // States arrive in order of depth, so the first covering one found is a shallowest one.
    if (!m_firstCovering && state->covers(m_goal))
        m_firstCovering = state.get();
    // m_seen holds raw pointers; the states stay owned by m_open or m_closed until the next
    // analyse clears them.
    m_seen.emplace(state->usesHash, state.get());
    m_open.push_back(std::move(state));
}

void PuzzleAnalyser::analyse()
{
    m_open.clear();
    m_openFront = 0;
    m_closed.clear();
    m_seen.clear();
    m_firstCovering = nullptr;

    const Game::ElementRefMap& opened = m_game.openedElements();
    // Without opened elements, m_remaining and m_hint keep their earlier values.
    if (opened.empty())
        return;

    auto start = std::make_unique<PuzzleState>();
    for (const auto& entry : opened)
        start->counts[entry.first] = static_cast<int>(entry.second->count);
    for (const LogicReactionInfo& done : m_game.history())
        ++start->uses[PuzzleState::keyOf(done)];
    start->usesHash = hashOf(start->uses);
    enqueue(std::move(start));

    int goalTests = kGoalTests;
    while (m_openFront < m_open.size()) {
        // Checked before each expansion, so a start state that already covers the goal gives 0
        // remaining and no hint.
        if (const PuzzleState* goal = m_firstCovering) {
            m_remaining = goal->depth;
            m_hint = nullptr;
            if (goal->depth >= 1) {
                for (const LogicReactionInfo& reaction : m_table) {
                    // The hint is the first table reaction with the same key as the first reaction
                    // on the path.
                    if (PuzzleState::keyOf(reaction) == goal->firstKey) {
                        m_hint = &reaction;
                        break;
                    }
                }
            }
            return;
        }
        // A search that uses up its kGoalTests budget is treated as a dead end.
        if (--goalTests <= 0)
            break;
        expand();
    }

    // On a dead end, a frozen positive value wins; otherwise the current remaining count is stored
    // and becomes the frozen value.
    const int frozen = frozenRemaining();
    if (frozen > 0)
        m_remaining = frozen;
    else
        m_game.set("deadEndProgress", std::to_string(m_remaining));
    m_hint = nullptr;
}

void PuzzleAnalyser::expand()
{
    // The slot is left empty and the front index moves on, so m_open is never erased from the
    // middle.
    std::unique_ptr<PuzzleState> parent = std::move(m_open[m_openFront]);
    ++m_openFront;
    const PuzzleState::Counts& held = parent->counts;
    for (const Entry& entry : m_entries) {
        // canApply, with the key and sources worked out once.
        auto first = held.find(entry.first);
        if (first == held.end())
            continue;
        if (entry.first == entry.second) {
            if (first->second < 2)
                continue;
        } else if (first->second < 1 || !held.count(entry.second)) {
            continue;
        }
        auto used = parent->uses.find(entry.key);
        const int uses = used == parent->uses.end() ? 0 : used->second;
        if (uses > 2)
            continue;
        // The child's uses are the parent's with this reaction once more.
        const size_t hash = parent->usesHash - useHash(entry.keyHash, uses) + useHash(entry.keyHash, uses + 1);
        if (seenWithOneMore(*parent, entry.key, hash))
            continue;
        auto child = std::make_unique<PuzzleState>(*parent);
        child->apply(*entry.reaction);
        child->depth = parent->depth + 1;
        child->usesHash = hash;
        enqueue(std::move(child));
    }
    // The parent is kept so that the pointer in m_seen stays valid.
    m_closed.push_back(std::move(parent));
}

int PuzzleAnalyser::frozenRemaining() const
{
    if (!m_game.has("deadEndProgress"))
        return 0;
    // A missing value gives 0, and so does the -1 written by resetDeadEnd, which means not frozen.
    const int value = readInt(m_game.getValue("deadEndProgress", ""), 0);
    return value > 0 ? value : 0;
}

std::pair<int, int> PuzzleAnalyser::progress()
{
    const int frozen = frozenRemaining();
    if (frozen > 0)
        m_remaining = frozen;
    // With a minimum of 10, a remaining count of 4 gives (6, 10), and a remaining count of 15 is
    // cut to 10, giving (0, 10).
    if (m_remaining > m_minimum)
        m_remaining = m_minimum;
    return {m_minimum - m_remaining, m_minimum};
}

void PuzzleAnalyser::resetDeadEnd()
{
    // -1 unfreezes, so the next dead end stores a fresh remaining count.
    m_game.set("deadEndProgress", "-1");
}
