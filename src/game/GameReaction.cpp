// The reaction rules of Game: the effective reaction table, performing a
// reaction, opening and using up elements, the element marks, the history
// and the hint draws.

#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/EventManager.h"
#include "game/ElementMarks.h"
#include "game/GameHost.h"
#include "game/LogicEpisode.h"
#include "game/SavedEntry.h"
#include "utils/Random15.h"

// --- The effective table ---

bool Game::ruleKeepsResult(const StringTriple& condition)
{
    // Condition kinds: "-+" keeps the result when the argument is held, "--" when it is not held,
    // "-?" when it is discovered and "-!" when it is not. Any other kind keeps it.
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

// Built on the first read. After that it is refreshed only when m_refreshOnRead is set; otherwise
// the table is returned as last built or refreshed, even with changes noted.
const ReactionTable& Game::getReactionTable()
{
    if (!m_reactionTableBuilt)
        rebuildReactionTable();
    else if (m_refreshOnRead)
        refreshReactionTable();
    return m_reactionTable;
}

// Every side must be a known element (id not -1) and visible. An unconditional reaction is
// effective when its result is non-empty, and working is left untouched. A conditional one copies
// the result into working and removes the names whose condition fails (the condition's third part
// names what goes). It is effective when anything is left.
bool Game::evaluateReaction(const TrackedReaction& tracked, ReactionResult& working)
{
    for (int id : tracked.sides) {
        if (id < 0 || !isVisible(id))
            return false;
    }
    const ReactionResult& result = tracked.reaction->result;
    if (result.conditions().empty())
        return !result.empty();
    working = result;
    for (const std::string& name : result.names()) {
        StringTriple condition = result.findCondition(name);
        if (!condition.third.empty() && !ruleKeepsResult(condition))
            working.removeAll(condition.third);
    }
    return !working.empty();
}

void Game::rebuildReactionTable()
{
    m_reactionTable.clear();
    m_reactionTableBuilt = true;
    m_tracked.clear();
    m_elementIds.clear();
    m_entryById.clear();
    m_changedElements.clear();
    m_refreshOnRead = false;
    m_marksPending.clear();
    // With every mark pending, the next updateElementFlags re-marks all held elements.
    m_allMarksPending = true;

    m_entryById.reserve(m_elements.size());
    // The ids setData gave, in the map's order.
    for (auto& entry : m_elements) {
        // The per-id vectors below are indexed by m_place.id and sized by the element count, so
        // every id must be below that count.
        m_elementIds.emplace(entry.first, entry.second.m_place.id);
        m_entryById.push_back(&entry);
    }
    m_reactionsNaming.assign(m_entryById.size(), std::vector<uint32_t>());
    m_sourceUses.assign(m_entryById.size(), 0);
    m_heldPairUses.assign(m_entryById.size(), 0);
    if (!m_episode)
        return;

    m_tracked.reserve(m_episode->reactions.size());
    ReactionResult working;
    for (const LogicReactionInfo& reaction : m_episode->reactions) {
        const uint32_t index = static_cast<uint32_t>(m_tracked.size());
        TrackedReaction& tracked = m_tracked.emplace_back();
        tracked.reaction = &reaction;
        // Maps a name to its id and records this reaction once in that element's naming list; the
        // back check is enough because indices only grow. An unknown name gives -1.
        auto name = [this, index](const std::string& text) {
            auto found = m_elementIds.find(text);
            if (found == m_elementIds.end())
                return -1;
            std::vector<uint32_t>& naming = m_reactionsNaming[static_cast<size_t>(found->second)];
            if (naming.empty() || naming.back() != index)
                naming.push_back(index);
            return found->second;
        };
        // Sources are kept once each for the use counts, while sides keep every entry, -1
        // included, so a reaction naming an unknown element is never effective.
        for (const std::string& source : reaction.source.names()) {
            const int id = name(source);
            tracked.sides.push_back(id);
            if (id >= 0 && std::find(tracked.sources.begin(), tracked.sources.end(), id) == tracked.sources.end())
                tracked.sources.push_back(id);
        }
        for (const std::string& result : reaction.result.names())
            tracked.sides.push_back(name(result));
        // Conditions' arguments are named only so that a change to them re-evaluates this
        // reaction.
        for (const StringTriple& condition : reaction.result.conditions())
            name(condition.second);

        if (!evaluateReaction(tracked, working))
            continue;
        // The episode's reactions come in the table's order.
        if (reaction.result.conditions().empty())
            m_reactionTable.emplace_hint(m_reactionTable.end(), reaction);
        else
            m_reactionTable.emplace_hint(m_reactionTable.end(), reaction.source, working, reaction.paramChanges);
        tracked.inTable = true;
        // Whether every distinct source is held right now; countReaction reads it for the
        // held-pair counts.
        tracked.sourcesHeld =
            std::all_of(tracked.sources.begin(), tracked.sources.end(), [this](int id) { return isHeld(id); });
        countReaction(tracked, 1);
    }
}

// Re-evaluates only the reactions that name a changed element. The stamp lets each of them be
// evaluated once per refresh, even when several changed elements name it. When the stamp wraps to
// 0, all marks are cleared and counting starts again at 1.
void Game::refreshReactionTable()
{
    m_refreshOnRead = false;
    if (m_changedElements.empty())
        return;
    if (++m_visitStamp == 0) {
        for (TrackedReaction& tracked : m_tracked)
            tracked.visited = 0;
        m_visitStamp = 1;
    }
    for (int id : m_changedElements) {
        // Changed elements also get their final and pair marks recomputed.
        m_marksPending.push_back(id);
        for (uint32_t index : m_reactionsNaming[static_cast<size_t>(id)]) {
            TrackedReaction& tracked = m_tracked[index];
            if (tracked.visited == m_visitStamp)
                continue;
            tracked.visited = m_visitStamp;
            reevaluateReaction(tracked);
        }
    }
    m_changedElements.clear();
}

// Brings one reaction's table entry and use counts in line with its current effect. A newly
// effective reaction is inserted and one no longer effective is erased. A conditional one that
// stays effective is replaced only when its remaining result names differ.
void Game::reevaluateReaction(TrackedReaction& tracked)
{
    const LogicReactionInfo& reaction = *tracked.reaction;
    ReactionResult working;
    const bool effective = evaluateReaction(tracked, working);
    const bool conditional = !reaction.result.conditions().empty();
    if (effective && !tracked.inTable) {
        if (conditional)
            m_reactionTable.emplace(reaction.source, working, reaction.paramChanges);
        else
            m_reactionTable.insert(reaction);
    } else if (!effective && tracked.inTable) {
        m_reactionTable.erase(m_reactionTable.find(reaction.source));
    } else if (effective && conditional) {
        auto it = m_reactionTable.find(reaction.source);
        if (!it->result.sameNames(working)) {
            // A set's elements are const, so the node is extracted, given the new result and put
            // back.
            auto record = m_reactionTable.extract(it);
            record.value().result = working;
            m_reactionTable.insert(std::move(record));
        }
    }

    const bool held = effective && std::all_of(tracked.sources.begin(), tracked.sources.end(),
                                               [this](int id) { return isHeld(id); });
    // Counts move only when membership or the held flag changed. The old contribution is taken off
    // under the old sourcesHeld before the new one is added.
    if (effective == tracked.inTable && held == tracked.sourcesHeld)
        return;
    if (tracked.inTable)
        countReaction(tracked, -1);
    tracked.inTable = effective;
    tracked.sourcesHeld = held;
    if (effective)
        countReaction(tracked, 1);
}

// Adds step (+1 or -1) to each source's use count, and to its held-pair count while all sources
// are held; the unsigned cast makes -1 subtract. Each source is queued for re-marking unless every
// mark is already pending.
void Game::countReaction(const TrackedReaction& tracked, int step)
{
    for (int id : tracked.sources) {
        m_sourceUses[static_cast<size_t>(id)] += static_cast<uint32_t>(step);
        if (tracked.sourcesHeld)
            m_heldPairUses[static_cast<size_t>(id)] += static_cast<uint32_t>(step);
        if (!m_allMarksPending)
            m_marksPending.push_back(id);
    }
}

// Ignored before the first build, which reads every element anyway; unknown names are ignored too.
void Game::noteElementChanged(const std::string& name)
{
    if (!m_reactionTableBuilt)
        return;
    auto found = m_elementIds.find(name);
    if (found != m_elementIds.end())
        m_changedElements.push_back(found->second);
}

const ReactionResult& Game::findReactionResult(const ReactionSource& sources)
{
    // Returned for sources with no entry, so the caller always gets a valid reference.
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
    // Does nothing for sources with no entry or with an empty result. Otherwise it adds to the
    // history, counts the done reaction, opens the results, uses up consumable sources, sends the
    // reaction event, saves and updates the marks.
    const ReactionTable& table = getReactionTable();
    auto found = table.find(sources);
    if (found == table.end() || found->result.empty())
        return;
    // The table is rebuilt below; work on a copy.
    const LogicReactionInfo record = *found;
    addToHistory(record);

    // One search: a reaction done before keeps its record, and only its
    // count moves, which the order of the set does not look at.
    auto stored = m_doneReactions.lower_bound(record);
    // No equivalent record is stored yet, so a new one is inserted at the found position with time
    // 0 and count 0, and then raised to 1 below.
    if (stored == m_doneReactions.end() || m_doneReactions.key_comp()(record, *stored)) {
        ReactionInfo first(record);
        first.setTime(0);
        first.useCount = 0;
        stored = m_doneReactions.insert(stored, first);
    }
    ReactionInfo& done = const_cast<ReactionInfo&>(*stored);
    // A count at its limit stays there: the save keeps it as written.
    if (done.useCount < std::numeric_limits<int>::max())
        ++done.useCount;
    noteUnsavedDone(done);
    GameHost* host = getGameHost();
    // Only a game of type "main" reports its reactions to the host.
    if (host && gameType() == "main")
        host->addMainDoneReaction(done);

    uint32_t ghostUntil = 0;
    // In ghost mode, results stay ghosts until now plus the delay and are queued by that time; 0
    // means not a ghost.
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

// Always marks the element discovered. On the first opening it sets the count to at least 1 and
// the ghost time, and adds it to the held set. It adds it to the built views and sends the opened
// event only when visible. An element held already only gains a copy, and only with countAgain.
void Game::openElement(const std::string& name, uint32_t ghostTime, bool countAgain)
{
    ElementInfo* element = findElement(name);
    if (!element)
        return;
    bool changed = !element->discovered;
    element->discovered = true;
    // What the visible view holds, without building it.
    const bool visible = !(m_kidsSafe && element->adult);
    const bool openedBefore = element->m_place.opened;
    if (!openedBefore) {
        changed = true;
        if (element->count < 1)
            element->count = 1;
        element->ghostTime = ghostTime;
        noteElementMarksChanged();
        addOpened(name, element);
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
            // Read before the group is added below, so the group-opened event is sent only when a
            // visible group had no opened element before this call.
            bool wasOpened = groupVisible && openedGroups().count(group->first) > 0;
            // try_emplace: a held key costs a look-up, not a node made and dropped.
            m_groupsWithOpened.try_emplace(group->first, group->second);
            if (groupVisible) {
                if (m_openedGroupsBuilt)
                    m_openedGroups.try_emplace(group->first, group->second);
                // A visible element held already sits in its group's view
                // since the view was built or it was opened, whichever came
                // last; the view is dropped whenever what is visible changes.
                if (visible && !openedBefore && m_openedByGroupBuilt)
                    m_openedByGroup[group->first].try_emplace(name, element);
                if (!wasOpened) {
                    ElementGroupInfo info = group->second;
                    sendEventByName(e_group_opened, this, EventParameter::fromObject(&info));
                }
            }
        }
    }

    // An element marked asLast is remembered as the last one opened.
    if (element->asLast)
        m_rememberedElement = name;
    // Only a newly discovered or newly opened element is reported as changed; gaining another copy
    // is not.
    if (changed)
        noteElementChanged(*element);
}

// m_opened and each element's opened flag are kept in step; every change goes through these two
// methods.
void Game::addOpened(const std::string& name, ElementInfo* element)
{
    m_opened.emplace(name, element);
    element->m_place.opened = true;
}

void Game::eraseOpened(const std::string& name, ElementInfo* element)
{
    m_opened.erase(name);
    element->m_place.opened = false;
}

void Game::consumeSources(const std::string& name)
{
    if (name.empty())
        return;
    // Only a consumable changes here, and takeCopy notes it for the save:
    // the others' saved entries are not looked at again.
    const ElementMap::value_type* entry = findEntry(name);
    if (!entry || !entry->second.consumable)
        return;
    takeCopy(name);
}

// Takes one copy away; a count already at 0 stays 0. When none is left, the element leaves the
// held set and every built view, and its group goes when nothing else keeps it opened.
void Game::takeCopy(const std::string& name)
{
    ElementInfo* element = findElement(name);
    if (!element)
        return;
    if (element->count > 0)
        --element->count;
    if (element->count > 0)
        return;
    eraseOpened(name, element);
    noteElementChanged(*element);
    if (m_openedElementsBuilt)
        m_openedElements.erase(name);
    // Built now when needed, so that it reflects the removal above.
    openedElementsByGroup();
    auto group = m_openedByGroup.find(element->group);
    if (group != m_openedByGroup.end())
        group->second.erase(name);
    // A missing or emptied group view drops the group, unless a hidden element of it is still
    // held.
    if (group == m_openedByGroup.end() || group->second.empty()) {
        if (group != m_openedByGroup.end())
            m_openedByGroup.erase(group);
        // The grouped view holds visible elements only: in kids-safe mode a
        // hidden element of the group may still be held, and the group stays
        // opened for it, as a load of the same save would have it.
        if (!holdsHiddenElementOf(element->group)) {
            m_groupsWithOpened.erase(element->group);
            if (m_openedGroupsBuilt)
                m_openedGroups.erase(element->group);
        }
    }
}

bool Game::holdsHiddenElementOf(const std::string& group) const
{
    if (!m_kidsSafe)
        return false;
    // Called once the group's visible elements are gone, so any held one is hidden.
    for (const auto& entry : m_opened) {
        if (entry.second->group == group)
            return true;
    }
    return false;
}

// Brings the table up to date, then sets each held element's final and hasPair marks from the use
// counts. Entries whose marks changed are noted unsaved.
void Game::updateElementFlags()
{
    if (!m_reactionTableBuilt)
        rebuildReactionTable();
    else
        refreshReactionTable();
    // A held element is final when no effective reaction uses it, and has a
    // pair when one could be performed with what is held (counts aside).
    // Marks of elements not held stay as they were last set.
    bool changed = false;
    auto mark = [this, &changed](ElementInfo& element, int id) {
        const bool final = m_sourceUses[static_cast<size_t>(id)] == 0;
        const bool hasPair = m_heldPairUses[static_cast<size_t>(id)] > 0;
        if (final != element.final || hasPair != element.hasPair) {
            changed = true;
            noteUnsavedEntry(m_entryById[static_cast<size_t>(id)]);
        }
        element.final = final;
        element.hasPair = hasPair;
    };
    // After a rebuild every held element is marked. Otherwise only the queued ids are marked,
    // elements no longer held are skipped, and an id queued twice is just marked twice.
    if (m_allMarksPending) {
        for (auto& entry : m_opened)
            mark(*entry.second, entry.second->m_place.id);
    } else {
        for (int id : m_marksPending) {
            if (isHeld(id))
                mark(m_entryById[static_cast<size_t>(id)]->second, id);
        }
    }
    m_marksPending.clear();
    m_allMarksPending = false;
    if (changed)
        noteElementMarksChanged();
}

// A reaction with the same sources as the last record is not added again, so repeating one
// reaction keeps one entry. The oldest records drop off beyond kHistoryLength.
void Game::addToHistory(const LogicReactionInfo& record)
{
    if (!m_history.empty() && m_history.back().source == record.source)
        return;
    m_history.push_back(record);
    m_history.back().setTime(currentTime());
    // The save's entries stay level with the records; a new one is made at
    // the next save.
    if (!m_allHistoryUnsaved)
        m_saveLists->history.push_back(nullptr);
    while (m_history.size() > kHistoryLength) {
        m_history.pop_front();
        if (!m_allHistoryUnsaved && !m_saveLists->history.empty())
            m_saveLists->history.pop_front();
    }
}

// --- Ghosts ---

int64_t Game::ghostDelayForCount(uint32_t openedCount)
{
    // Delay by opened count. Up to 10 it is one minute each, so 7 gives 420 s. From 11 to 30 it
    // goes in 5-minute steps, so 17 gives 900 s. From 31 to 200 it is 1800 s plus 30-minute steps,
    // so 100 gives 9×1800+1800 = 18000 s. Above 200 it is 43200 s, the same as at 200, and the
    // bands also meet at 10 and 30.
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
    // Without a host the count is 0, which gives no delay.
    return ghostDelayForCount(host ? host->countOpenedElements() : 0);
}

// --- Hints ---

// With nothing left to draw, the hints given so far are forgotten and the
// draw starts over from the sources (whichever draw ran out); a game that has
// given no hint yet has none to give.
LogicReactionInfo& Game::drawHint(const std::vector<const LogicReactionInfo*>& candidates, LogicReactionInfo& out)
{
    if (!candidates.empty()) {
        // A random candidate is remembered as hinted, so it is not drawn again until the set is
        // cleared.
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
    // After the clear this goes only one level deeper: an empty draw there finds the set empty and
    // returns an empty record.
    return findHintBySources(out);
}

// Candidates have every source opened, at least one result not yet in the opened view, no earlier
// hint, and every result required for the win.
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

// Candidates are reactions not hinted yet that would give at least one result not in the opened
// view, whether or not their sources are held.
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
