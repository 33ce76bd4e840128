/*
 * Implements the puzzle rules on top of Game. performReaction looks up the pair and checks for the
 * win. It then records history and the done set, opens the results, consumes the sources, re-runs
 * the analyser and saves. undoLastReaction takes the same path backwards through revertReaction:
 * it first posts a JSON message for the reaction screens, then clears the dead-end freeze before
 * re-analysing. The analyser is rebuilt on each start and serves countElements (progress) and
 * findHintBySources (hint). The done set keeps one record per source pair, with useCount counting
 * how often the pair was performed, and finds it with lower_bound on a probe that carries only the
 * sources.
 */
#include "modes/puzzle/PuzzleGame.h"

#include <map>

#include "core/AppServices.h"
#include "core/SimpleMessageQueue.h"
#include "game/GameHost.h"
#include "game/LogicEpisode.h"
#include "modes/puzzle/PuzzleAnalyser.h"
#include "utils/json/JsonWriter.h"

namespace {

const char kReactionElements[] = "REACTION_ELEMENTS";

// The name the flow controller holds for its current game: the package name
// its episode was read under.
std::string currentGameName()
{
    // Gives "" when there is no host, no current game, or a game without an episode.
    GameHost* host = getGameHost();
    Game* current = host ? host->getCurrentGame() : nullptr;
    return current && current->episode() ? current->episode()->name : std::string();
}

}  // namespace

PuzzleGame::PuzzleGame()
{
    set("showStatusBar", "1");
}

PuzzleGame::~PuzzleGame() = default;

void PuzzleGame::start(int mode)
{
    Game::start(mode);
    // Built after the inherited start so it sees the freshly started game, and analysed at once so
    // progress and hint exist before the first reaction.
    m_analyser.reset();
    m_analyser = std::make_unique<PuzzleAnalyser>(*this);
    m_analyser->analyse();
}

void PuzzleGame::listGroupElements(const std::string& group, bool, std::vector<ElementInfo*>& out)
{
    out.clear();
    const GroupedElements& byGroup = openedElementsByGroup();
    auto found = byGroup.find(group);
    if (found == byGroup.end())
        return;
    // An element held 3 times is pushed 3 times, one entry per copy; a count of 0 adds nothing.
    for (const auto& entry : found->second) {
        for (uint32_t copy = 0; copy < entry.second->count; ++copy)
            out.push_back(entry.second);
    }
}

void PuzzleGame::performReaction(const ReactionSource& sources)
{
    const ReactionTable& table = getReactionTable();
    auto found = table.find(sources);
    // An unknown pair, or one with no result, changes nothing: no history, no analysis, no save.
    if (found == table.end() || found->result.empty())
        return;
    // Opening and using up elements brings the table up to date in place.
    const LogicReactionInfo record = *found;

    // The win is tested only while not completed, and before the inventory changes.
    if (!isCompleted()) {
        const std::string target = targetElement();
        if (!target.empty() && record.result.contains(target)) {
            set("gameWin", "1");
            setCompleted(true);
        }
    }
    addToHistory(record);
    markReactionDone(record);
    for (const std::string& name : record.result.names())
        openElement(name, 0, true);
    for (const std::string& name : record.source.names())
        consumeElement(name);
    // The analysis runs after the inventory change, so progress and hint follow the new holdings;
    // the save then stores the win flag, history and done set together.
    if (m_analyser)
        m_analyser->analyse();
    save();
    updateElementFlags();
}

void PuzzleGame::addToHistory(const LogicReactionInfo& record)
{
    LogicReactionInfo entry(record);
    // History entries carry the current app time, whereas the done-set record is stored with time
    // 0.
    entry.setTime(appNow());
    History& history = historyList();
    history.push_back(entry);
    // Only the last kHistoryLength reactions are kept, which bounds how far undo can go back.
    while (history.size() > kHistoryLength)
        history.pop_front();
}

Game::Count PuzzleGame::countElements(Count& out, bool, bool, bool)
{
    out = Count(0, 0);
    // Before the first start there is no analyser, and the count stays (0, 0).
    if (m_analyser) {
        const std::pair<int, int> progress = m_analyser->progress();
        out = Count(static_cast<uint32_t>(progress.first), static_cast<uint32_t>(progress.second));
    }
    return out;
}

LogicReactionInfo& PuzzleGame::findHintBySources(LogicReactionInfo& out)
{
    const LogicReactionInfo* hint = m_analyser ? m_analyser->hint() : nullptr;
    out = hint ? *hint : LogicReactionInfo();
    return out;
}

bool PuzzleGame::canPerformReaction(const ReactionSource& sources, const ReactionResult& result, int limit)
{
    if (result.empty())
        return true;
    // A group that receives a result gets an entry, opened or not; sources
    // only credit a group that has one.
    std::map<std::string, int> tally;
    // Example: sources A (group G) and B (group H), result C (group G), limit 4, with G holding 4
    // copies. The tally gives G=1, then A brings G to 0, and B credits nothing because H has no
    // entry. 4 + 0 is not above 4, so the reaction is allowed.
    for (const std::string& name : result.names()) {
        if (const ElementInfo* element = findElement(name))
            ++tally[element->group];
    }
    for (const std::string& name : sources.names()) {
        const ElementInfo* element = findElement(name);
        if (!element)
            continue;
        auto entry = tally.find(element->group);
        if (entry != tally.end())
            --entry->second;
    }
    for (const auto& entry : tally) {
        if (countInGroup(entry.first) + entry.second > limit)
            return false;
    }
    return true;
}

bool PuzzleGame::hasEnoughSourceElements(const ReactionSource& sources)
{
    // Counts repeats, so a doubled pair such as (X, X) needs 2 held copies of X.
    std::map<std::string, uint32_t> needed;
    for (const std::string& name : sources.names())
        ++needed[name];
    for (const auto& entry : needed) {
        const ElementInfo* element = findElement(entry.first);
        if (!element || entry.second > element->count)
            return false;
    }
    return true;
}

std::string PuzzleGame::targetElement() const
{
    LogicEpisode* logic = episode();
    return logic ? logic->getValue("targetElement", "") : std::string();
}

void PuzzleGame::consumeElement(const std::string& name)
{
    if (name.empty() || !findElement(name))
        return;
    takeCopy(name);
}

void PuzzleGame::markReactionDone(const LogicReactionInfo& reaction)
{
    DoneReactions& done = doneReactionSet();
    ReactionInfo probe;
    probe.source = reaction.source;
    // An empty result sorts first among records with the same sources.
    auto found = done.lower_bound(probe);
    // No record exists for these sources yet: a fresh one is inserted with useCount 1 and time 0.
    if (found == done.end() || found->source != reaction.source) {
        ReactionInfo record(reaction);
        record.setTime(0);
        record.useCount = 1;
        done.insert(record);
        return;
    }
    // Set elements are const, so the record is copied, erased and re-inserted, with the following
    // iterator used as the insertion hint.
    ReactionInfo record = *found;
    ++record.useCount;
    found = done.erase(found);
    done.insert(found, record);
}

void PuzzleGame::unmarkReactionDone(const LogicReactionInfo& reaction)
{
    DoneReactions& done = doneReactionSet();
    ReactionInfo probe;
    probe.source = reaction.source;
    auto found = done.lower_bound(probe);
    if (found == done.end() || found->source != reaction.source)
        return;
    ReactionInfo record = *found;
    if (record.useCount > 0)
        --record.useCount;
    found = done.erase(found);
    // A count that reaches 0 removes the record, so the pair reads as never done.
    if (record.useCount > 0)
        done.insert(found, record);
}

int PuzzleGame::countInGroup(const std::string& group)
{
    const GroupedElements& byGroup = openedElementsByGroup();
    auto found = byGroup.find(group);
    if (found == byGroup.end())
        return 0;
    int total = 0;
    for (const auto& entry : found->second)
        total += static_cast<int>(entry.second->count);
    return total;
}

void PuzzleGame::revertReaction(const LogicReactionInfo& reaction)
{
    // As in performReaction, opening comes before consuming. The sources come back, then each
    // result loses a copy and its new mark. History and the win are left to undoLastReaction.
    for (const std::string& name : reaction.source.names())
        openElement(name, 0, true);
    for (const std::string& name : reaction.result.names()) {
        consumeElement(name);
        eraseNewMark(name);
    }
    unmarkReactionDone(reaction);
    save();
    updateElementFlags();
}

void PuzzleGame::undoLastReaction()
{
    History& history = historyList();
    if (history.empty())
        return;
    // A copy, because revertReaction uses it and the history entry is popped only afterwards.
    const LogicReactionInfo entry = history.back();

    // The reaction screens play it backwards: the results go in, the sources
    // come out, none of them new.
    std::string text = "{\"game\":" + JsonWriter::quoted(currentGameName()) + ",\"sources\":[";
    bool first = true;
    for (const std::string& name : entry.result.names()) {
        text += (first ? "" : ",") + JsonWriter::quoted(name);
        first = false;
    }
    text += "],\"results\":[";
    first = true;
    for (const std::string& name : entry.source.names()) {
        text += std::string(first ? "" : ",") + "{\"name\":" + JsonWriter::quoted(name) + ",\"new\":false}";
        first = false;
    }
    text += "],\"isUndo\":true}";
    if (AppServices* services = appServices())
        services->getMessageQueue().addMessage(kReactionElements, text);

    revertReaction(entry);
    history.pop_back();

    set("deadEndProgress", "-1");
    if (m_analyser) {
        m_analyser->resetDeadEnd();
        m_analyser->analyse();
    }
    // Checked after the re-analysis. If progress no longer equals the total, the win is withdrawn,
    // and "showWinDlg" goes back to "0" so a new win shows the box again.
    if (isCompleted()) {
        Count count;
        countElements(count, false, false, false);
        if (count.first != count.second) {
            setCompletedFlag(false);
            save();
            set("showWinDlg", "0");
        }
    }
    // This second save stores the "showWinDlg" reset made after the first one.
    save();
}
