// The reaction rules of Game: the effective reaction table, performing a
// reaction, opening and using up elements, the element marks, the history
// and the hint draws.

#include "game/Game.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/EventManager.h"
#include "game/GameHost.h"
#include "game/LogicEpisode.h"
#include "utils/Random15.h"

// --- The effective table ---

bool Game::ruleKeepsResult(const StringTriple& condition)
{
    const std::string& kind = condition.first;
    const std::string& argument = condition.second;
    if (kind == "-+")
        return openedElements().count(argument) > 0;
    if (kind == "--")
        return openedElements().count(argument) == 0;
    if (kind == "-?")
        return isElementDiscovered(argument);
    if (kind == "-!")
        return !isElementDiscovered(argument);
    return true;
}

const ReactionTable& Game::getReactionTable()
{
    if (m_reactionTableBuilt)
        return m_reactionTable;
    m_reactionTable.clear();
    m_reactionTableBuilt = true;
    if (!m_episode)
        return m_reactionTable;
    const ElementRefMap& visible = visibleElements();
    auto allVisible = [&visible](const ReactionInfoBase& side) {
        for (const std::string& name : side.names()) {
            if (!visible.count(name))
                return false;
        }
        return true;
    };
    for (const LogicReactionInfo& reaction : m_episode->reactions) {
        if (!allVisible(reaction.source) || !allVisible(reaction.result))
            continue;
        if (reaction.result.conditions().empty()) {
            if (!reaction.result.empty())
                m_reactionTable.emplace_hint(m_reactionTable.end(), reaction);
            continue;
        }
        ReactionResult working = reaction.result;
        for (const std::string& name : reaction.result.names()) {
            StringTriple condition = reaction.result.findCondition(name);
            if (condition.third.empty())
                continue;
            if (!ruleKeepsResult(condition))
                working.removeAll(condition.third);
        }
        if (working.empty())
            continue;
        m_reactionTable.emplace_hint(m_reactionTable.end(), reaction.source, working, reaction.paramChanges);
    }
    return m_reactionTable;
}

const ReactionResult& Game::findReactionResult(const ReactionSource& sources)
{
    static const ReactionResult empty;
    const ReactionTable& table = getReactionTable();
    auto it = table.find(sources);
    return it == table.end() ? empty : it->result;
}

bool Game::isReactionDone(const LogicReactionInfo& record) const
{
    ReactionInfo probe;
    probe.source = record.source;
    // An empty result sorts first among records with the same sources.
    auto it = m_doneReactions.lower_bound(probe);
    return it != m_doneReactions.end() && it->source == record.source;
}

// --- Performing ---

void Game::performReaction(const ReactionSource& sources)
{
    const ReactionTable& table = getReactionTable();
    auto found = table.find(sources);
    if (found == table.end() || found->result.empty())
        return;
    // The table is rebuilt below; work on a copy.
    const LogicReactionInfo record = *found;
    addToHistory(record);

    ReactionInfo done(record);
    done.setTime(0);
    auto existing = m_doneReactions.find(done);
    if (existing != m_doneReactions.end()) {
        done = *existing;
        // A count at its limit stays there: the save keeps it as written.
        if (done.useCount < std::numeric_limits<int>::max())
            ++done.useCount;
        existing = m_doneReactions.erase(existing);
        m_doneReactions.insert(existing, done);
    } else {
        done.useCount = 1;
        m_doneReactions.insert(done);
    }
    GameHost* host = getGameHost();
    if (host && gameType() == "main")
        host->addMainDoneReaction(done);

    uint32_t ghostUntil = 0;
    if (m_ghostMode)
        ghostUntil = static_cast<uint32_t>(currentTime()) + static_cast<uint32_t>(ghostDelaySeconds());
    m_performingReaction = true;
    for (const std::string& name : record.result.names()) {
        openElement(name, ghostUntil, true);
        if (ghostUntil != 0)
            m_ghostQueue.emplace(ghostUntil, name);
    }
    for (const std::string& name : sources.names())
        consumeSources(name);

    sendEventByName(event_element_reaction, this, EventParameter::fromObject(&done));
    m_performingReaction = false;
    save();
    updateElementFlags();
}

void Game::openElement(const std::string& name, uint32_t ghostTime, bool countAgain)
{
    ElementInfo* element = findElement(name);
    if (!element)
        return;
    element->discovered = true;
    bool visible = visibleElements().count(name) > 0;
    if (!m_opened.count(name)) {
        if (element->count < 1)
            element->count = 1;
        element->ghostTime = ghostTime;
        m_opened.emplace(name, element);
        if (visible) {
            if (m_openedElementsBuilt)
                m_openedElements.emplace(name, element);
            sendElementOpened(element);
        }
    } else if (countAgain) {
        ++element->count;
    }

    if (m_episode) {
        const auto& groups = m_episode->elements.groups;
        auto group = groups.find(element->group);
        if (group != groups.end()) {
            bool groupVisible = visibleGroups().count(group->first) > 0;
            bool wasOpened = groupVisible && openedGroups().count(group->first) > 0;
            m_groupsWithOpened.emplace(group->first, group->second);
            if (groupVisible) {
                if (m_openedGroupsBuilt)
                    m_openedGroups.emplace(group->first, group->second);
                if (visible && m_openedByGroupBuilt)
                    m_openedByGroup[group->first].emplace(name, element);
                if (!wasOpened) {
                    ElementGroupInfo info = group->second;
                    sendEventByName(e_group_opened, this, EventParameter::fromObject(&info));
                }
            }
        }
    }

    if (element->asLast)
        m_rememberedElement = name;
}

void Game::consumeSources(const std::string& name)
{
    if (name.empty())
        return;
    ElementInfo* element = findElement(name);
    if (!element || !element->consumable)
        return;
    if (element->count > 0)
        --element->count;
    if (element->count > 0)
        return;
    m_opened.erase(name);
    if (m_openedElementsBuilt)
        m_openedElements.erase(name);
    // Built now when needed, so that it reflects the removal above.
    openedElementsByGroup();
    auto group = m_openedByGroup.find(element->group);
    if (group != m_openedByGroup.end())
        group->second.erase(name);
    if (group == m_openedByGroup.end() || group->second.empty()) {
        if (group != m_openedByGroup.end())
            m_openedByGroup.erase(group);
        m_groupsWithOpened.erase(element->group);
        if (m_openedGroupsBuilt)
            m_openedGroups.erase(element->group);
    }
}

void Game::updateElementFlags()
{
    for (auto& entry : m_opened) {
        entry.second->final = true;
        entry.second->hasPair = false;
    }
    m_reactionTableBuilt = false;
    const ReactionTable& table = getReactionTable();
    for (const LogicReactionInfo& record : table) {
        bool allOpened = true;
        for (const std::string& name : record.source.names()) {
            auto it = m_opened.find(name);
            if (it != m_opened.end())
                it->second->final = false;
            else
                allOpened = false;
        }
        if (!allOpened)
            continue;
        for (const std::string& name : record.source.names())
            m_opened[name]->hasPair = true;
    }
}

void Game::addToHistory(const LogicReactionInfo& record)
{
    LogicReactionInfo entry(record);
    entry.setTime(currentTime());
    if (!m_history.empty() && m_history.back().source == entry.source)
        return;
    m_history.push_back(entry);
    while (m_history.size() > kHistoryLength)
        m_history.pop_front();
}

// --- Ghosts ---

int64_t Game::ghostDelayForCount(uint32_t openedCount)
{
    const float n = static_cast<float>(openedCount);
    float seconds;
    if (openedCount <= 10)
        seconds = n * 60.0f;
    else if (openedCount <= 30)
        seconds = std::floor(n / 5.0f) * 5.0f * 60.0f;
    else if (openedCount <= 200)
        seconds = std::floor((n - 30.0f) * 23.0f / 170.0f) * 30.0f * 60.0f + 1800.0f;
    else
        seconds = 43200.0f;
    return static_cast<int64_t>(seconds);
}

int64_t Game::ghostDelaySeconds() const
{
    GameHost* host = getGameHost();
    return ghostDelayForCount(host ? host->countOpenedElements() : 0);
}

// --- Hints ---

// With nothing left to draw, the hints given so far are forgotten and the
// draw starts over from the sources (whichever draw ran out); a game that has
// given no hint yet has none to give.
LogicReactionInfo& Game::drawHint(const std::vector<const LogicReactionInfo*>& candidates, LogicReactionInfo& out)
{
    if (!candidates.empty()) {
        const LogicReactionInfo& pick = *candidates[static_cast<size_t>(rand15()) % candidates.size()];
        m_hintedReactions.insert(pick);
        out = pick;
        return out;
    }
    if (m_hintedReactions.empty()) {
        out = LogicReactionInfo();
        return out;
    }
    m_hintedReactions.clear();
    return findHintBySources(out);
}

LogicReactionInfo& Game::findHintBySources(LogicReactionInfo& out)
{
    const ReactionTable& table = getReactionTable();
    const ElementRefMap& opened = openedElements();
    std::vector<const LogicReactionInfo*> candidates;
    for (const LogicReactionInfo& record : table) {
        bool sourcesHeld = true;
        for (const std::string& name : record.source.names()) {
            if (!isElementOpened(name)) {
                sourcesHeld = false;
                break;
            }
        }
        if (!sourcesHeld)
            continue;
        bool someResultNew = false;
        for (const std::string& name : record.result.names()) {
            if (!opened.count(name)) {
                someResultNew = true;
                break;
            }
        }
        if (!someResultNew || m_hintedReactions.count(record))
            continue;
        bool allRequired = true;
        for (const std::string& name : record.result.names()) {
            const ElementInfo* element = findElement(name);
            if (!element || !element->requiredForWin) {
                allRequired = false;
                break;
            }
        }
        if (allRequired)
            candidates.push_back(&record);
    }
    return drawHint(candidates, out);
}

LogicReactionInfo& Game::findHintByResults(LogicReactionInfo& out)
{
    const ReactionTable& table = getReactionTable();
    const ElementRefMap& opened = openedElements();
    std::vector<const LogicReactionInfo*> candidates;
    for (const LogicReactionInfo& record : table) {
        if (m_hintedReactions.count(record))
            continue;
        for (const std::string& name : record.result.names()) {
            if (!opened.count(name)) {
                candidates.push_back(&record);
                break;
            }
        }
    }
    return drawHint(candidates, out);
}
