#include "modes/puzzle/PuzzleAnalyser.h"

#include <cstdlib>

#include "game/LogicEpisode.h"
#include "modes/puzzle/PuzzleGame.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

namespace {

// A decimal integer as the episode or the save writes it; the fallback for
// anything else.
int readInt(const std::string& text, int fallback)
{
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
    if (sources.size() < 2)
        return false;
    auto used = uses.find(keyOf(reaction));
    if (used != uses.end() && used->second > 2)
        return false;
    auto heldOf = [this](const std::string& name) {
        auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    };
    if (sources[0] == sources[1])
        return heldOf(sources[0]) >= 2;
    return heldOf(sources[0]) >= 1 && heldOf(sources[1]) >= 1;
}

void PuzzleState::apply(const LogicReactionInfo& reaction)
{
    const std::vector<std::string>& sources = reaction.source.names();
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
    for (const std::string& name : reaction.result.names())
        ++counts[name];
    const std::string key = keyOf(reaction);
    ++uses[key];
    if (firstKey.empty())
        firstKey = key;
}

// --- PuzzleAnalyser ---

PuzzleAnalyser::PuzzleAnalyser(PuzzleGame& game) : m_game(game)
{
    if (LogicEpisode* episode = game.episode()) {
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
}

PuzzleAnalyser::~PuzzleAnalyser() = default;

void PuzzleAnalyser::enqueue(std::unique_ptr<PuzzleState> state)
{
    if (!m_firstCovering && state->covers(m_goal))
        m_firstCovering = state.get();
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
    if (opened.empty())
        return;

    auto start = std::make_unique<PuzzleState>();
    for (const auto& entry : opened)
        start->counts[entry.first] = static_cast<int>(entry.second->count);
    for (const LogicReactionInfo& done : m_game.history())
        ++start->uses[PuzzleState::keyOf(done)];
    m_seen.insert(start->uses);
    enqueue(std::move(start));

    int goalTests = kGoalTests;
    while (m_openFront < m_open.size()) {
        if (const PuzzleState* goal = m_firstCovering) {
            m_remaining = goal->depth;
            m_hint = nullptr;
            if (goal->depth >= 1) {
                for (const LogicReactionInfo& reaction : m_table) {
                    if (PuzzleState::keyOf(reaction) == goal->firstKey) {
                        m_hint = &reaction;
                        break;
                    }
                }
            }
            return;
        }
        if (--goalTests <= 0)
            break;
        expand();
    }

    const int frozen = frozenRemaining();
    if (frozen > 0)
        m_remaining = frozen;
    else
        m_game.set("deadEndProgress", std::to_string(m_remaining));
    m_hint = nullptr;
}

void PuzzleAnalyser::expand()
{
    std::unique_ptr<PuzzleState> parent = std::move(m_open[m_openFront]);
    ++m_openFront;
    for (const LogicReactionInfo& reaction : m_table) {
        if (!parent->canApply(reaction))
            continue;
        // The parent's uses with this reaction once more are the child's.
        const std::string key = PuzzleState::keyOf(reaction);
        int& use = parent->uses[key];
        ++use;
        const bool seen = m_seen.count(parent->uses) > 0;
        if (!seen)
            m_seen.insert(parent->uses);
        if (--use == 0)
            parent->uses.erase(key);
        if (seen)
            continue;
        auto child = std::make_unique<PuzzleState>(*parent);
        child->apply(reaction);
        child->depth = parent->depth + 1;
        enqueue(std::move(child));
    }
    m_closed.push_back(std::move(parent));
}

int PuzzleAnalyser::frozenRemaining() const
{
    if (!m_game.has("deadEndProgress"))
        return 0;
    const int value = readInt(m_game.getValue("deadEndProgress", ""), 0);
    return value > 0 ? value : 0;
}

std::pair<int, int> PuzzleAnalyser::progress()
{
    const int frozen = frozenRemaining();
    if (frozen > 0)
        m_remaining = frozen;
    if (m_remaining > m_minimum)
        m_remaining = m_minimum;
    return {m_minimum - m_remaining, m_minimum};
}

void PuzzleAnalyser::resetDeadEnd()
{
    m_game.set("deadEndProgress", "-1");
}
