/*
 * Runs one episode's play state: element records copied from the episode, the opened set, a ghost
 * queue and done reactions. Lazily built views (visible and opened elements and groups, opened
 * elements by group) each carry a built flag and are rebuilt on the next read after a clear.
 * Element records save and load their own fields and move the marks version. The query methods
 * serve the condition classes and the reaction code, and an id index over the records replaces map
 * walks once the reaction table is built.
 */
#include "game/Game.h"

#include <algorithm>
#include <ctime>

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "game/ElementMarks.h"
#include "game/GameHost.h"
#include "game/LightPower.h"
#include "game/LogicEpisode.h"
#include "game/SavedEntry.h"
#include "core/TextSource.h"
#include "core/Command.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// The variant assumed when there is no device, and the only one in which update resolves queued
// ghosts.
const char kPaidVariant = 4;

void addFlagChild(TiXmlElement* parent, const char* name, bool value)
{
    // The child is built on the stack; TinyXML's InsertEndChild inserts a copy of it.
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(value ? "1" : "0"));
    parent->InsertEndChild(child);
}

} // namespace

// --- Game::ElementInfo ---

bool Game::ElementInfo::save(TiXmlElement* element)
{
    if (!element)
        return true;
    // The time is written as a signed 32-bit number, so 4294967295 is saved as "-1".
    element->SetAttribute("ghost_time", std::to_string(static_cast<int32_t>(static_cast<uint32_t>(ghostTime))));
    element->SetAttribute("count", std::to_string(count));
    element->SetAttribute("initial", std::to_string(initial));
    element->SetAttribute("discovered", discovered ? "1" : "0");
    addFlagChild(element, "Final", final);
    addFlagChild(element, "HasPair", hasPair);
    return LogicElementInfo::save(element);
}

bool Game::ElementInfo::load(const TiXmlElement* element)
{
    if (!element)
        return true;
    // Each field keeps its current value when its attribute is missing or not a whole number.
    uint32_t number = 0;
    if (parseWholeUInt(element->Attribute("ghost_time"), number))
        ghostTime = number;
    if (parseWholeUInt(element->Attribute("count"), number))
        count = number;
    int32_t signedNumber = 0;
    // Any saved whole number other than 1 becomes 0, so "2" is stored as 0.
    if (parseWholeInt(element->Attribute("initial"), signedNumber))
        initial = signedNumber == 1 ? 1 : 0;
    if (parseWholeUInt(element->Attribute("discovered"), number))
        discovered = number != 0;
    const TiXmlElement* finalEntry = element->FirstChildElement("Final");
    if (finalEntry && finalEntry->GetText())
        final = parseUInt(finalEntry->GetText()) != 0;
    const TiXmlElement* pairEntry = element->FirstChildElement("HasPair");
    if (pairEntry && pairEntry->GetText())
        hasPair = parseUInt(pairEntry->GetText()) != 0;
    // Ghost time, final and has-pair may all have changed, so element pictures must derive their
    // state again.
    noteElementMarksChanged();
    return LogicElementInfo::load(element);
}

// --- Construction and set-up ---

Game::Game() : m_saveLists(std::make_unique<GameSaveLists>()) {}

Game::~Game() = default;

int64_t Game::currentTime()
{
    return appNow();
}

int Game::buildVariant()
{
    Device* device = getDevice();
    return device ? device->getGameType() : kPaidVariant;
}

void Game::setData(LogicEpisode* episode)
{
    // clearRunState runs while the old records still exist, because it clears their opened place
    // flags through m_opened before m_elements is emptied.
    clearRunState();
    m_episode = episode;
    m_elements.clear();
    m_saveLists->history.clear();
    if (episode)
        makeElementInfoMap(m_elements, episode->elements.elements);
    // The map stays as it is until the next setData, so ids in its order
    // follow the names' order: the save keeps its element list by them.
    int id = 0;
    // With three elements "a", "b" and "c" the ids are 0, 1 and 2.
    for (auto& entry : m_elements)
        entry.second.m_place.id = id++;
    noteAllUnsaved();
}

void Game::clearViews()
{
    clearElementViews();
    m_reactionTableBuilt = false;
    m_reactionTable.clear();
    m_changedElements.clear();
    m_refreshOnRead = false;
}

void Game::clearElementViews()
{
    m_visibleElementsBuilt = false;
    m_visibleElements.clear();
    m_openedElementsBuilt = false;
    m_openedElements.clear();
    m_visibleGroupsBuilt = false;
    m_visibleGroups.clear();
    m_openedGroupsBuilt = false;
    m_openedGroups.clear();
    m_openedByGroupBuilt = false;
    m_openedByGroup.clear();
}

void Game::clearRunState()
{
    clearViews();
    for (const auto& entry : m_opened)
        entry.second->m_place.opened = false;
    m_opened.clear();
    m_ghostQueue.clear();
    m_groupsWithOpened.clear();
    m_doneReactions.clear();
    m_history.clear();
    m_completed = false;
    m_rememberedElement.clear();
    noteAllUnsaved();
}

// --- Views ---

Game::ElementMap::value_type* Game::findEntry(const std::string& name)
{
    if (m_reactionTableBuilt) {
        // The ids' hash touches a few lines where the map's walk touches a
        // node per level, which tells in a large episode.
        auto found = m_elementIds.find(name);
        // The id found by name indexes m_entryById, which holds a pointer to the record's map
        // entry.
        return found != m_elementIds.end() ? m_entryById[static_cast<size_t>(found->second)] : nullptr;
    }
    auto it = m_elements.find(name);
    return it != m_elements.end() ? &*it : nullptr;
}

Game::ElementInfo* Game::findElement(const std::string& name)
{
    ElementMap::value_type* entry = findEntry(name);
    if (!entry)
        return nullptr;
    // The caller may change the element through the pointer.
    noteUnsavedEntry(entry);
    return &entry->second;
}

const Game::ElementRefMap& Game::visibleElements()
{
    if (!m_visibleElementsBuilt) {
        m_visibleElements.clear();
        for (auto& entry : m_elements) {
            // Adult elements are left out only in kids-safe mode. The source map is sorted, so
            // each insert lands at the end and the hint always fits.
            if (!(m_kidsSafe && entry.second.adult))
                m_visibleElements.emplace_hint(m_visibleElements.end(), entry.first, &entry.second);
        }
        m_visibleElementsBuilt = true;
    }
    return m_visibleElements;
}

const Game::ElementRefMap& Game::openedElements()
{
    if (!m_openedElementsBuilt) {
        const ElementRefMap& visible = visibleElements();
        m_openedElements.clear();
        // This keeps opened names that are visible, ghosts included.
        for (const auto& entry : m_opened) {
            if (visible.count(entry.first))
                m_openedElements.emplace_hint(m_openedElements.end(), entry);
        }
        m_openedElementsBuilt = true;
    }
    return m_openedElements;
}

const Game::GroupMap& Game::visibleGroups()
{
    if (!m_visibleGroupsBuilt) {
        m_visibleGroups.clear();
        if (m_episode) {
            // Outside kids-safe mode every episode group is copied. Otherwise only groups named by
            // some visible element are kept.
            if (!m_kidsSafe) {
                m_visibleGroups = m_episode->elements.groups;
            } else {
                for (const auto& entry : visibleElements()) {
                    auto group = m_episode->elements.groups.find(entry.second->group);
                    if (group != m_episode->elements.groups.end())
                        m_visibleGroups.insert(*group);
                }
            }
        }
        m_visibleGroupsBuilt = true;
    }
    return m_visibleGroups;
}

const Game::GroupMap& Game::openedGroups()
{
    if (!m_openedGroupsBuilt) {
        const GroupMap& visible = visibleGroups();
        m_openedGroups.clear();
        for (const auto& entry : m_groupsWithOpened) {
            if (visible.count(entry.first))
                m_openedGroups.emplace_hint(m_openedGroups.end(), entry);
        }
        m_openedGroupsBuilt = true;
    }
    return m_openedGroups;
}

const Game::GroupedElements& Game::openedElementsByGroup()
{
    if (!m_openedByGroupBuilt) {
        const ElementRefMap& opened = openedElements();
        m_openedByGroup.clear();
        for (const auto& entry : opened)
            m_openedByGroup[entry.second->group].emplace(entry);
        m_openedByGroupBuilt = true;
    }
    return m_openedByGroup;
}

bool Game::isElementOpened(const std::string& name)
{
    const ElementRefMap& opened = openedElements();
    auto it = opened.find(name);
    // An element with a ghost time above 0 is held but not counted as opened.
    return it != opened.end() && it->second->ghostTime == 0;
}

bool Game::isElementDiscovered(const std::string& name) const
{
    // This uses the same index as findEntry but marks nothing unsaved, since it only reads.
    if (m_reactionTableBuilt) {
        auto found = m_elementIds.find(name);
        return found != m_elementIds.end() && m_entryById[static_cast<size_t>(found->second)]->second.discovered;
    }
    auto it = m_elements.find(name);
    return it != m_elements.end() && it->second.discovered;
}

void Game::setInitial(const std::string& name)
{
    // findElement notes the element for the save.
    if (ElementInfo* element = findElement(name))
        element->initial = 1;
}

void Game::revealGhost(const std::string& name)
{
    auto it = m_opened.find(name);
    // Names that are not opened are ignored and nothing is saved.
    if (it == m_opened.end())
        return;
    it->second->ghostTime = 0;
    noteElementMarksChanged();
    noteUnsaved(name);
    // The reveal is saved at once.
    save();
}

void Game::setKidsSafe(bool flag)
{
    if (flag == m_kidsSafe)
        return;
    m_kidsSafe = flag;
    // The element views are rebuilt on their next read.
    clearElementViews();
    if (!m_reactionTableBuilt)
        return;
    // The table stays and follows the adult elements in place, as a rebuild
    // at its next read would.
    for (const ElementMap::value_type* entry : m_entryById) {
        if (entry->second.adult)
            noteElementChanged(entry->second);
    }
    m_refreshOnRead = true;
}

void Game::setGhostMode(bool flag)
{
    // Ghost mode turns on only while light is limited.
    m_ghostMode = flag && isLightLimited();
}

bool Game::canBeOpened() const
{
    return m_canOpened || (m_episode && m_episode->canBeOpened);
}

Command* Game::nextPendingCommand()
{
    if (!m_episode)
        return nullptr;
    // The first ready condition in id order is taken, then its first command not yet done, or null
    // when all of them are done.
    LogicCondition* ready = m_episode->actions.findReady();
    if (!ready)
        return nullptr;
    for (Command& command : ready->actions) {
        if (!command.done)
            return &command;
    }
    return nullptr;
}

std::string Game::gameType() const
{
    // A missing episode or an empty type both give "main".
    if (!m_episode || m_episode->gameType.empty())
        return "main";
    return m_episode->gameType;
}

// --- Queries ---

void Game::listGroupElements(const std::string& group, bool heldOnly, std::vector<ElementInfo*>& out)
{
    out.clear();
    const GroupedElements& byGroup = openedElementsByGroup();
    // A group with no opened visible element gives an empty list.
    if (!byGroup.count(group))
        return;
    for (const auto& entry : visibleElements()) {
        ElementInfo* element = entry.second;
        if (element->group != group)
            continue;
        // Once the group has any opened element, every visible member is listed, opened or not. A
        // consumable with count 3 appears three times, and with heldOnly a member with count 0 is
        // dropped.
        uint32_t copies = element->consumable ? element->count : 1;
        if (heldOnly && element->count == 0)
            continue;
        out.insert(out.end(), copies, element);
    }
    // The stable sort keeps a consumable's copies together and keeps the name order for elements
    // with equal text.
    std::stable_sort(out.begin(), out.end(), [](const ElementInfo* a, const ElementInfo* b) {
        return lessByText(a->name, b->name);
    });
}

Game::Count Game::countElements(Count& out, bool includeStart, bool includeReset, bool discoveredOnly)
{
    // A completed game counts as 1 of 1 at once.
    if (m_completed) {
        out = Count(1, 1);
        return out;
    }
    // A save version other than 2 reports 0 of 1.
    if (getSaveVersion() != 2) {
        out = Count(0, 1);
        return out;
    }
    uint32_t done = 0;
    uint32_t total = 0;
    uint32_t questDone = 0;
    uint32_t questTotal = 0;
    for (const auto& entry : m_elements) {
        const ElementInfo& element = entry.second;
        if (m_kidsSafe && element.adult)
            continue;
        // Initial elements are skipped only when both includeStart and includeReset are false.
        if (element.initial == 1 && !includeStart && !includeReset)
            continue;
        if (element.requiredForWin)
            ++total;
        if (element.quest)
            ++questTotal;
        // With discoveredOnly the discovered flag decides; otherwise ghost elements are not
        // counted.
        bool counted = discoveredOnly ? isElementDiscovered(entry.first) : isElementOpened(entry.first);
        if (!counted)
            continue;
        if (element.requiredForWin)
            ++done;
        if (element.quest)
            ++questDone;
    }
    // specTotal replaces the total but not the done count.
    if (m_episode && m_episode->specTotal > 0)
        total = static_cast<uint32_t>(m_episode->specTotal);
    // Two quest elements, both done, give 1 of 1 whatever the other counts are. With no quest
    // element the plain counts are returned.
    out = (questTotal == questDone && questTotal > 0) ? Count(1, 1) : Count(done, total);
    return out;
}

bool Game::allowWasteLight()
{
    if (gameType() == "main")
        return true;
    if (!m_episode || !m_episode->has("allowWasteLightLeft"))
        return false;
    // Returns true only when "allowWasteLightLeft" parses to a number other than 0.
    return parseInt(m_episode->getValue("allowWasteLightLeft", "")) != 0;
}

bool Game::canPerformReaction(const ReactionSource&, const ReactionResult&, int)
{
    return true;
}

bool Game::hasEnoughSourceElements(const ReactionSource&)
{
    return true;
}

bool Game::holdsSources(const ReactionSource& sources)
{
    // An empty source never counts as held.
    if (sources.names().empty())
        return false;
    const ElementRefMap& visible = visibleElements();
    for (const std::string& name : sources.names()) {
        auto held = m_opened.find(name);
        if (held == m_opened.end() || !visible.count(name))
            return false;
        // A consumable needs at least the required count; a non-consumable only needs to be held.
        if (held->second->consumable && held->second->count < sources.count(name))
            return false;
    }
    return true;
}

bool Game::hasEnoughLightForReaction()
{
    if (!isLightLimited())
        return true;
    Config* config = appConfig();
    // A configured light type of 3 skips the check.
    if (config && config->getInt(ConfigKey::initgame_params_light_type) == 3)
        return true;
    GameHost* host = getGameHost();
    Game* current = host ? host->getCurrentGame() : nullptr;
    // The host's current game decides, not necessarily this one. Without it, or when it does not
    // allow waste, the reaction goes ahead.
    if (!current || !current->allowWasteLight())
        return true;
    unsigned step = host->getLightPowerStep();
    unsigned power = host->getLightPower();
    // This means power must reach the step. Power 5 with step 10 gives 0, so false; power 10 with
    // step 10 gives 1, so true. A step of 0 or 1 needs only non-zero power.
    unsigned divisor = step >= 2 ? step : 1;
    return power != 0 && power / divisor >= 1;
}

void Game::update(double&)
{
    // Ghosts are resolved only in that build variant; in any other they stay queued.
    if (m_ghostQueue.empty() || buildVariant() != kPaidVariant)
        return;
    // Listeners may call back into the game: walk a copy of the queue.
    GhostQueue queued;
    // After the swap, entries that listeners queue during the walk wait for the next update.
    queued.swap(m_ghostQueue);
    for (const auto& entry : queued) {
        auto it = m_opened.find(entry.second);
        // Names no longer held are dropped from the queue.
        if (it == m_opened.end())
            continue;
        it->second->ghostTime = 0;
        noteElementMarksChanged();
        noteUnsaved(entry.second);
        sendElementOpened(it->second);
    }
    // All reveals are saved once, after the walk.
    save();
}

void Game::sendElementOpened(ElementInfo* element)
{
    sendEventByName(event_element_opened, this, EventParameter::fromObject(element));
}

// --- Free helpers ---

void makeElementInfoMap(Game::ElementMap& out, const std::map<std::string, LogicElementInfo>& definitions)
{
    out.clear();
    // The definitions are sorted, so each copy lands at the end and the hint always fits.
    for (const auto& entry : definitions)
        out.emplace_hint(out.end(), entry.first, Game::ElementInfo(entry.second));
}

void makeElementRefMap(Game::ElementRefMap& out, Game::ElementMap& records)
{
    out.clear();
    // The stored pointers stay usable only while the records map is not cleared or rebuilt.
    for (auto& entry : records)
        out.emplace_hint(out.end(), entry.first, &entry.second);
}

int32_t readUserDataScore(Game* game)
{
    // No game, or no "userData" value, gives 0.
    if (!game || !game->has("userData"))
        return 0;
    JsonDocument document(game->getValue("userData", ""));
    // Gives 0 when the user data JSON has no usable integer "score".
    return document.root().child("score").asIntOr(0);
}
