// The save file of Game and the operations saved at once: starting in its
// three modes, the version upgrade, unlocking and completing.

#include "game/Game.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/DamagedFile.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "game/EpisodeConverter.h"
#include "game/GameHost.h"
#include "game/LogicEpisode.h"
#include "game/SavedEntry.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// Converters that keep handing the game back without reaching the episode's
// version are cut off after this many steps.
const int kMaxUpgradeSteps = 1000;

// A decimal integer at the start of the text, as the C library reads one; 0
// for an absent attribute or text.
int32_t leadingInt(const char* text)
{
    return text ? parseInt(text) : 0;
}

const TiXmlElement* saveRoot(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.FirstChildElement();
    return root && root->ValueStr() == "Save" ? root : nullptr;
}

template <class Side>
void readNamedElements(const TiXmlElement* sideElement, Side& side)
{
    // A side keeps its names sorted: handed over in order, each one goes to
    // the end, where names in falling order would each go to the front and
    // move all those read before them.
    std::vector<std::string> names;
    for (const TiXmlElement* entry = sideElement->FirstChildElement("Element"); entry;
         entry = entry->NextSiblingElement("Element")) {
        if (const char* name = entry->Attribute("name"))
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    side.clear();
    for (const std::string& name : names)
        side.add(name);
}

std::string storyKind(const std::string& gameType)
{
    if (gameType == "main")
        return "episode";
    if (gameType == "puzzle" || gameType == "quest")
        return gameType;
    return std::string();
}

} // namespace

// --- The file ---

std::string Game::saveFilePath() const
{
    AppServices* services = appServices();
    if (!services || !m_episode || m_episode->saveName.empty())
        return std::string();
    return services->dataPath(m_episode->saveName);
}

bool Game::readSaveFile(std::string& text) const
{
    std::string path = saveFilePath();
    if (path.empty())
        return false;
    text.clear();
    return readSavedDocument(path, text);
}

namespace {

// Why the text is no usable save (parsed into the document on the way), or
// nothing when it is one.
std::string saveDamage(const std::string& text, TiXmlDocument& document)
{
    if (text.size() > Game::kMaxSaveBytes)
        return "is larger than " + std::to_string(Game::kMaxSaveBytes) + " bytes";
    if (!xmlParseText(&document, text))
        return "does not parse";
    const TiXmlElement* root = saveRoot(document);
    if (!root)
        return "has no \"Save\" root";
    // The game writes "0" or "1" there; anything else was not written by
    // it, and read as a number it would hide elements the player found.
    for (const TiXmlElement* list = root->FirstChildElement("ElementList"); list;
         list = list->NextSiblingElement("ElementList")) {
        for (const TiXmlElement* entry = list->FirstChildElement("Element"); entry;
             entry = entry->NextSiblingElement("Element")) {
            const char* discovered = entry->Attribute("discovered");
            if (discovered && std::string(discovered) != "0" && std::string(discovered) != "1")
                return "holds an element whose \"discovered\" is neither 0 nor 1";
        }
    }
    return std::string();
}

} // namespace

std::string Game::saveTextDamage(const std::string& text)
{
    TiXmlDocument document;
    return saveDamage(text, document);
}

const TiXmlElement* Game::loadSaveDocument(TiXmlDocument& document) const
{
    std::string text;
    if (!readSaveFile(text))
        return nullptr;
    const std::string damage = saveDamage(text, document);
    if (damage.empty())
        return saveRoot(document);
    // Every save also lands in the copy, so a file damaged on disk costs at
    // most the step it was written for.
    const std::string path = saveFilePath();
    std::string copy;
    const bool fallBack = readSavedDocument(lastGoodCopyPath(path), copy) && saveDamage(copy, document).empty();
    setAsideDamagedFile(path, text, "Game save", damage,
                        fallBack ? "the episode goes on from its last good copy" : "the episode starts without it");
    return fallBack ? saveRoot(document) : nullptr;
}

int Game::getSaveVersion()
{
    if (m_saveVersion >= 0)
        return m_saveVersion;
    m_saveVersion = 2;
    std::string text;
    if (readSaveFile(text) && text.size() <= kMaxSaveBytes) {
        TiXmlDocument document;
        xmlParseText(&document, text);
        if (const TiXmlElement* root = saveRoot(document))
            m_saveVersion = leadingInt(root->Attribute("save_version"));
    }
    return m_saveVersion;
}

// --- Writing ---

namespace {

// What the writer makes the save from: the root with its attributes and the
// children after the three lists, and the lists' entries.
struct SaveSnapshot {
    TiXmlElement shell{"Save"};
    // Taken before the lists, so the entries stay until the save is printed.
    SavedEntryHold hold;
    SavedBlocks elements;
    SavedEntries history;
    SavedBlocks done;

    std::string print() const
    {
        std::string rest;
        xmlAppendPrinted(rest, shell, 0);
        size_t size = rest.size() + 128;
        for (const SavedEntry* entry : history)
            size += entry->text().size();
        for (const SavedBlocks* list : {&elements, &done})
            for (const auto& block : *list)
                for (const SavedEntry* entry : *block)
                    size += entry->text().size();
        std::string text;
        text.reserve(size);
        // The shell always has children, so its first line is the open tag.
        const size_t openTag = rest.find('\n') + 1;
        text.append(rest, 0, openTag);
        appendSavedList(text, TiXmlElement("ElementList"), 1, elements);
        appendSavedList(text, TiXmlElement("LastReactions"), 1, history);
        appendSavedList(text, TiXmlElement("AllReactions"), 1, done);
        text.append(rest, openTag, std::string::npos);
        return text;
    }
};

// Entries of the lists lie two levels below "Save".
const int kEntryDepth = 2;

SavedEntryOwner savedHistoryEntry(const LogicReactionInfo& record)
{
    return SavedEntryOwner(new SavedReaction(record, nullptr, kEntryDepth));
}

} // namespace

bool Game::save()
{
    std::string path = saveFilePath();
    if (path.empty())
        return false;
    auto snapshot = std::make_shared<SaveSnapshot>();
    writeSaveAttributes(&snapshot->shell);
    writeSaveTail(&snapshot->shell);
    Device* device = getDevice();
    snapshot->shell.SetAttribute("version", device ? device->getVersion() : std::string());

    // Only what changed since the last save is looked at; the lists are
    // made anew when everything may have changed (a start, a load), taking
    // back the entries that are still right.
    auto elementEntry = [](const ElementInfo& element, const SavedEntry* held) {
        return held && static_cast<const SavedElement*>(held)->sameAs(element)
                   ? SavedEntryOwner()
                   : SavedEntryOwner(new SavedElement(element, kEntryDepth));
    };
    auto& elements = m_saveLists->elements;
    if (m_allElementsUnsaved) {
        auto earlier = elements.clearKeepingEarlier();
        for (const auto& entry : m_elements) {
            if (!entry.second.discovered)
                continue;
            const int id = entry.second.m_place.id;
            const SavedEntry* held = earlier.at(id);
            SavedEntryOwner made = elementEntry(entry.second, held);
            elements.append(id, made ? std::move(made) : earlier.take());
        }
    } else {
        std::sort(m_unsavedElements.begin(), m_unsavedElements.end());
        m_unsavedElements.erase(std::unique(m_unsavedElements.begin(), m_unsavedElements.end()),
                                m_unsavedElements.end());
        for (const ElementMap::value_type* entry : m_unsavedElements) {
            const ElementInfo& element = entry->second;
            const int id = element.m_place.id;
            if (!element.discovered)
                elements.put(id, nullptr);
            else
                elements.update(id, [&](const SavedEntry* held) { return elementEntry(element, held); });
        }
    }
    m_unsavedElements.clear();
    m_allElementsUnsaved = false;

    // History records come at the end and leave at the front. Unless the
    // history may have changed otherwise, the entries are level with it and
    // only the records added since lack theirs.
    auto& history = m_saveLists->history;
    if (m_allHistoryUnsaved || history.size() != m_history.size()) {
        while (!history.empty() && (m_history.empty() || !history.front() ||
                                    !static_cast<const SavedReaction&>(*history.front()).sameRecord(m_history.front())))
            history.pop_front();
        for (size_t i = 0; i < m_history.size(); ++i) {
            if (i < history.size() && history[i] &&
                static_cast<const SavedReaction&>(*history[i]).sameRecord(m_history[i]))
                continue;
            history.resize(std::min(i, history.size()));
            history.push_back(savedHistoryEntry(m_history[i]));
        }
    } else {
        for (size_t i = m_history.size(); i-- > 0 && !history[i];)
            history[i] = savedHistoryEntry(m_history[i]);
    }
    m_allHistoryUnsaved = false;

    auto doneEntry = [](const ReactionInfo& record, const SavedEntry* held) {
        return held && static_cast<const SavedReaction*>(held)->useCount() == record.useCount
                   ? SavedEntryOwner()
                   : SavedEntryOwner(new SavedReaction(record, &record.useCount, kEntryDepth));
    };
    auto& done = m_saveLists->done;
    if (m_allDoneUnsaved) {
        auto earlier = done.clearKeepingEarlier();
        for (const ReactionInfo& record : m_doneReactions) {
            SavedEntryOwner made = doneEntry(record, earlier.at(record));
            done.append(record, made ? std::move(made) : earlier.take());
        }
    } else {
        for (const ReactionInfo* record : m_unsavedDone)
            done.update(*record, [&](const SavedEntry* held) { return doneEntry(*record, held); });
    }
    m_unsavedDone.clear();
    m_allDoneUnsaved = false;

    snapshot->elements = elements.blocks();
    snapshot->history.reserve(history.size());
    for (const SavedEntryOwner& entry : history)
        snapshot->history.push_back(entry.get());
    snapshot->done = done.blocks();

    // Only a write made at once reports before the return; the writer logs
    // a later failure itself, and the next save writes the whole file again.
    auto failed = std::make_shared<bool>(false);
    saveDocument(path, [snapshot] { return snapshot->print(); }, [failed] { *failed = true; }, KeepCopy::Yes);
    return !*failed;
}

void Game::noteUnsavedDone(const ReactionInfo& record)
{
    if (m_allDoneUnsaved)
        return;
    if (m_unsavedDone.size() > m_doneReactions.size()) {
        m_allDoneUnsaved = true;
        m_unsavedDone.clear();
        return;
    }
    m_unsavedDone.push_back(&record);
}

void Game::noteAllUnsaved()
{
    m_allElementsUnsaved = true;
    m_unsavedElements.clear();
    m_allDoneUnsaved = true;
    m_unsavedDone.clear();
    m_allHistoryUnsaved = true;
}

bool Game::save(TiXmlElement* root)
{
    if (!root)
        return false;
    writeSaveAttributes(root);
    TiXmlElement* elementList = xmlAddElement(root, "ElementList");
    for (auto& entry : m_elements) {
        if (entry.second.discovered)
            entry.second.save(xmlAddElement(elementList, "Element"));
    }
    TiXmlElement* lastReactions = xmlAddElement(root, "LastReactions");
    for (const LogicReactionInfo& record : m_history)
        SavedReaction::add(lastReactions, record, nullptr);
    TiXmlElement* allReactions = xmlAddElement(root, "AllReactions");
    for (const ReactionInfo& record : m_doneReactions)
        SavedReaction::add(allReactions, record, &record.useCount);
    return writeSaveTail(root);
}

void Game::writeSaveAttributes(TiXmlElement* root) const
{
    root->SetAttribute("completed", m_completed ? "1" : "0");
    root->SetAttribute("save_version", m_saveVersion);
    root->SetAttribute("episode_version", m_episodeVersion);
}

bool Game::writeSaveTail(TiXmlElement* root)
{
    TiXmlElement* actions = xmlAddElement(root, "Actions");
    if (m_episode)
        m_episode->actions.save(actions);
    if (!m_rememberedElement.empty())
        xmlAddElement(root, "Rememeber")->SetAttribute("name", m_rememberedElement);
    xmlAddElement(root, "Unlocked")->SetAttribute("value", m_unlocked ? "1" : "0");
    xmlAddElement(root, "CanOpened")->SetAttribute("value", m_canOpened ? "1" : "0");
    return StringStringProperty::save(root);
}

// --- Reading ---

void Game::loadSave(const std::string& text)
{
    if (text.size() > kMaxSaveBytes) {
        logMessage(OF_ERROR, "Game save of %zu bytes is larger than %zu bytes; it is not read", text.size(),
                   kMaxSaveBytes);
        return;
    }
    TiXmlDocument document;
    xmlParseText(&document, text);
    if (const TiXmlElement* root = saveRoot(document)) {
        readSave(root);
        // Anything may have changed: every reaction is looked at again when
        // the table is next brought up to date.
        for (const auto& entry : m_elements)
            noteElementChanged(entry.first);
    }
}

void Game::readSave(const TiXmlElement* root)
{
    if (const char* completed = root->Attribute("completed"))
        m_completed = leadingInt(completed) != 0;
    if (m_saveVersion < 0)
        m_saveVersion = leadingInt(root->Attribute("save_version"));
    if (const char* episodeVersion = root->Attribute("episode_version"))
        m_episodeVersion = leadingInt(episodeVersion);
    for (const TiXmlElement* entry = root->FirstChildElement("Unlocked"); entry;
         entry = entry->NextSiblingElement("Unlocked")) {
        uint32_t value = 0;
        if (parseWholeUInt(entry->Attribute("value"), value)) {
            m_unlocked = value == 1;
            break;
        }
    }

    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "ElementList") {
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement())
                readElement(entry);
        } else if (name == "LastReactions") {
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
                ReactionInfo record;
                if (!readReaction(entry, record))
                    continue;
                // The newest entries are the last ones; a longer history
                // than the game keeps would be held and written back whole.
                m_history.push_back(record);
                if (m_history.size() > kHistoryLength)
                    m_history.pop_front();
            }
        } else if (name == "AllReactions") {
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
                ReactionInfo record;
                if (!readReaction(entry, record))
                    continue;
                // Judged against every reaction of the episode, not the
                // table of the moment: kids-safe mode and result conditions
                // only hide a reaction, and a hidden one stays done.
                if (m_episode && m_episode->reactions.count(record.source))
                    m_doneReactions.insert(record);
            }
        } else if (name == "Actions") {
            if (m_episode)
                m_episode->actions.load(child);
        } else if (name == "Rememeber") {
            if (const char* remembered = child->Attribute("name"))
                m_rememberedElement = remembered;
        } else if (name == "Unlocked") {
            uint32_t value = 0;
            if (parseWholeUInt(child->Attribute("value"), value))
                m_unlocked = value == 1;
        } else if (name == "CanOpened") {
            uint32_t value = 0;
            if (parseWholeUInt(child->Attribute("value"), value))
                m_canOpened = value == 1;
        }
    }

    // Registers the groups and the remembered element of what was read.
    std::vector<std::pair<std::string, int64_t>> held;
    for (const auto& entry : m_opened)
        held.emplace_back(entry.first, entry.second->ghostTime);
    for (const auto& entry : held) {
        openElement(entry.first, static_cast<uint32_t>(entry.second), false);
        if (entry.second > 0)
            m_ghostQueue.emplace(entry.second, entry.first);
    }
    StringStringProperty::load(root);
    // Fields were read in place: the next save looks at everything.
    noteAllUnsaved();
}

void Game::readElement(const TiXmlElement* entry)
{
    if (entry->ValueStr() != "Element")
        return;
    const char* nameText = entry->Attribute("name");
    if (!nameText)
        return;
    const std::string name = nameText;
    uint32_t ghost = 0;
    parseWholeUInt(entry->Attribute("ghost_time"), ghost);
    uint32_t count = 0;
    const bool holds = parseWholeUInt(entry->Attribute("count"), count) && count > 0;
    if (holds)
        openElement(name, ghost, false);
    ElementInfo* element = findElement(name);
    // Only an entry that holds the element says how many and whether it was
    // a start element: a second entry of the name with none held would leave
    // it held with a count of 0, which play never makes and its save does not
    // read back as.
    if (element && holds && m_opened.count(name)) {
        element->count = count;
        int32_t initial = 0;
        if (parseWholeInt(entry->Attribute("initial"), initial))
            element->initial = initial == 1 ? 1 : 0;
    }
    uint32_t discovered = 0;
    if (element && parseWholeUInt(entry->Attribute("discovered"), discovered))
        element->discovered = discovered != 0;
}

bool Game::readReaction(const TiXmlElement* entry, ReactionInfo& record)
{
    if (entry->ValueStr() != "Reaction")
        return false;
    record = ReactionInfo();
    if (const char* count = entry->Attribute("count")) {
        uint32_t value = 0;
        // Counts past the signed limit (a minus sign reads modulo 2^32) are
        // read as that limit, never as a negative count.
        const uint32_t limit = static_cast<uint32_t>(std::numeric_limits<int>::max());
        record.useCount = parseWholeUInt(count, value) ? static_cast<int>(std::min(value, limit)) : 1;
    }
    for (const TiXmlElement* child = entry->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "Source") {
            readNamedElements(child, record.source);
        } else if (name == "Result") {
            readNamedElements(child, record.result);
        } else if (name == "Properties") {
            for (const TiXmlElement* property = child->FirstChildElement("Property"); property;
                 property = property->NextSiblingElement("Property")) {
                const char* changeName = property->Attribute("Name");
                if (!changeName)
                    continue;
                record.paramChanges.emplace_back(changeName, xmlGetString(property, "Action", ""),
                                                 xmlGetString(property, "Value", ""));
            }
        } else if (name == "Time") {
            record.setTime(leadingInt(child->GetText()));
        }
    }
    return true;
}

// --- Starting ---

void Game::start(int mode)
{
    if (m_episode) {
        for (const auto& definition : m_episode->elements.elements) {
            if (ElementInfo* element = findElement(definition.first)) {
                element->count = definition.second.count;
                element->discovered = definition.second.discovered;
            }
        }
    }
    clearRunState();

    if (mode == kContinue || mode == kEnter) {
        TiXmlDocument document;
        const TiXmlElement* root = loadSaveDocument(document);
        const bool loaded = root != nullptr;
        if (loaded)
            readSave(root);

        if (mode == kContinue) {
            upgradeEpisodeVersion();
            if (gameType() == "puzzle") {
                if (m_opened.empty())
                    openStartElements(true);
            } else if (m_episode && m_opened.size() < m_episode->startElements.size()) {
                openStartElements(true);
                if (loaded)
                    openResetElements();
            }
            save();
        } else {
            if (!loaded)
                openStartElements(false);
            if (m_episode)
                m_episode->actions.resetAll(true);
        }
    } else if (mode == kNewGame) {
        clearNewMarks();
        clear();
        set("HINT_USED", "0");
        openStartElements(true);
        openResetElements();
        GameHost* host = getGameHost();
        if (host && m_episode && !m_episode->inheritProgress.empty()) {
            Game* parent = host->getGame(m_episode->inheritProgress);
            if (parent && parent != this) {
                std::vector<std::string> names;
                for (const auto& entry : parent->openedElements())
                    names.push_back(entry.first);
                for (const std::string& name : names) {
                    openElement(name, 0, false);
                    setInitial(name);
                }
            }
        }
        if (m_episode)
            m_episode->actions.resetAll(false);
        m_hintedReactions.clear();
        save();
        sendEventByName(event_game_reset, this, EventParameter::fromObject(this));
        Config* config = appConfig();
        if (config && m_episode) {
            const std::string key = m_episode->name + "_reset_count";
            config->setUInt(key, config->getUInt(key) + 1);
        }
    }
    updateElementFlags();
}

void Game::openStartElements(bool force)
{
    if (!m_episode || !(m_unlocked || m_episode->unlocked || force))
        return;
    for (const std::string& name : m_episode->startElements) {
        openElement(name, 0, false);
        setInitial(name);
    }
}

void Game::openResetElements()
{
    if (!m_episode)
        return;
    for (const std::string& name : m_episode->resetElements) {
        openElement(name, 0, false);
        setInitial(name);
    }
}

void Game::copyOpenedElementsFrom(Game* from, Game* to)
{
    if (!from || !to)
        return;
    std::vector<std::pair<std::string, int64_t>> names;
    for (const auto& entry : from->openedElements())
        names.emplace_back(entry.first, entry.second->ghostTime);
    for (const auto& entry : names) {
        to->openElement(entry.first, static_cast<uint32_t>(entry.second), false);
        to->setInitial(entry.first);
    }
}

void Game::upgradeEpisodeVersion()
{
    if (!m_episode)
        return;
    for (int step = 0; m_episodeVersion != m_episode->version; ++step) {
        int before = m_episodeVersion;
        if (step < kMaxUpgradeSteps) {
            EpisodeConverter::find(m_episodeVersion, m_episode->name)->convert(*this);
            if (m_episodeVersion != before)
                continue;
        }
        logMessage(OF_ERROR, "Episode converter of %s stopped at version %d; the default step finishes the upgrade",
                   m_episode->name.c_str(), m_episodeVersion);
        EpisodeConverter().convert(*this);
    }
}

// --- Episode-level changes ---

void Game::unlock()
{
    if (m_unlocked)
        return;
    m_unlocked = true;
    std::vector<ElementInfo*> opened;
    for (const auto& entry : openedElements())
        opened.push_back(entry.second);
    for (ElementInfo* element : opened)
        sendElementOpened(element);
    if (!has("new"))
        set("new", "1");
    sendEventByName(e_game_unlocked, this);
    save();
}

void Game::setCompleted(bool flag)
{
    if (flag) {
        std::string kind = storyKind(gameType());
        std::string objectId = m_episode ? m_episode->getValue("openGraphId", "") : std::string();
        GameHost* host = getGameHost();
        if (host && !kind.empty() && !objectId.empty())
            host->postOpenGraphComplete(kind, objectId);
    }
    m_completed = flag;
    if (flag) {
        sendEventByName(event_check_achievement, this);
        sendEventByName(event_game_complete, this, EventParameter::fromObject(this));
    }
    save();
}
