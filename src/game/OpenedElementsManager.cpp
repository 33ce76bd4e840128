/*
 * Keeps the registry of opened elements: one name-keyed map for the main part and one per quest
 * name, each loaded from its own XML file and written back through the background writer. init
 * reads the kids-safe setting, loads both files and joins the event bus; onEvent records elements
 * opened while a reaction runs, then, when that reaction is announced, counts the names it made
 * new and sends event_element_absolutely_new_discovered with the count. recordElement sets m_dirty
 * and adds the new entry to the saved lists, so a save prints only what was recorded since. save
 * clears m_dirty, and the failure callback given to saveDocument sets it again.
 */
#include "game/OpenedElementsManager.h"

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "game/LogicEpisode.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// A game counts as unlocked by its own flag, or by an episode whose unlocked flag is set; a game
// without an episode relies on its own flag alone.
bool isUnlocked(Game* game)
{
    return game->isUnlocked() || (game->episode() && game->episode()->unlocked);
}

// The main part and each quest share one entry format: an element already
// held keeps its entry.
void readElements(const TiXmlElement* parent, OpenedElementsManager::ElementMap& out)
{
    for (const TiXmlElement* entry = parent->FirstChildElement("Element"); entry;
         entry = entry->NextSiblingElement("Element")) {
        Game::ElementInfo element;
        element.load(entry);
        // An entry whose name loads empty is dropped, since the name is the map key; with two
        // entries named Fire in one file, the first one read stays.
        if (!element.name.empty())
            out.emplace(element.name, element);
    }
}

void writeElements(TiXmlElement* parent, OpenedElementsManager::ElementMap& elements)
{
    // The map iterates in key order, so the file lists elements sorted by name.
    for (auto& entry : elements)
        entry.second.save(xmlAddElement(parent, "Element"));
}

// One quest's name and the blocks of its entries, taken on the main thread for the writer to print
// later.
struct SavedQuest {
    std::string name;
    SavedBlocks blocks;
};

// A file's lists as its writer prints them later.
struct SavedRegistryFile {
    // Taken before the lists, so the entries stay until the file is printed.
    SavedEntryHold hold;
    // Each SavedRegistryFile fills only one of these: saveMainFile uses main, saveQuestFile uses
    // quests.
    SavedBlocks main;
    std::vector<SavedQuest> quests;
};

} // namespace

OpenedElementsManager::OpenedElementsManager() = default;

OpenedElementsManager::~OpenedElementsManager()
{
    // Once the application services are gone, filePath returns the paths remembered at the last
    // load, so this save still has a target.
    save();
    unsubscribe();
}

bool OpenedElementsManager::readKidsSafe()
{
    Config* config = appConfig();
    if (!config)
        return false;
    bool whole = false;
    // The option is on only when its text parses wholly as an unsigned number other than 0: "1"
    // gives true, while "0" or a text that does not parse wholly gives false.
    uint32_t value = parseUInt(config->getString(ConfigKey::options_kids_safe), whole);
    return whole && value != 0;
}

void OpenedElementsManager::init()
{
    m_kidsSafe = readKidsSafe();
    // load does not fill m_visibleMainElements; applyKidsSafe has to run after it.
    load();
    EventManager* bus = EventManager::instance();
    bus->addListener(event_element_opened, this);
    bus->addListener(event_element_reaction, this);
    // Lets unsubscribe skip the bus when init never ran.
    m_subscribed = true;
}

void OpenedElementsManager::unsubscribe()
{
    // The isAlive check lets the destructor run after the event bus is already gone.
    if (m_subscribed && EventManager::isAlive())
        EventManager::instance()->removeListener(this);
    m_subscribed = false;
}

std::string OpenedElementsManager::filePath(const char* name, std::string& remembered) const
{
    // Without services, the remembered path is returned as it stands; if it was never set it is
    // empty, and writeFile then refuses to save.
    if (AppServices* services = appServices())
        remembered = services->dataPath(name);
    return remembered;
}

bool OpenedElementsManager::readFile(const std::string& path, std::string& text)
{
    // load reuses one string for both files, so it is cleared first.
    text.clear();
    return readSavedDocument(path, text);
}

// The two files are read on their own: a missing main file must not leave
// the quest registry unread, or the next save would empty the quest file.
void OpenedElementsManager::load()
{
    std::string text;
    const std::string mainPath = filePath(kMainFile, m_mainPath);
    // Only a file that reads is parsed; a file that cannot be read leaves its part as it is.
    if (readFile(mainPath, text))
        loadMainDocument(mainPath, text);
    const std::string questPath = filePath(kQuestFile, m_questPath);
    if (readFile(questPath, text))
        loadQuestDocument(questPath, text);
}

void OpenedElementsManager::loadMainDocument(const std::string& path, const std::string& text)
{
    TiXmlDocument document;
    // A text that fails to parse and a document without a root element are handled the same way.
    const TiXmlElement* root = xmlParseText(&document, text) ? document.RootElement() : nullptr;
    if (!root) {
        // Returns without clearing, so the part keeps the elements it already holds, and those are
        // what get written over the damaged file.
        replaceDamaged(path, text, "Opened elements file", m_brokenMainText, &OpenedElementsManager::saveMainFile);
        return;
    }
    m_brokenMainText.clear();
    // A file that parses replaces the whole part, because loadFromXml on its own only adds to the
    // map.
    clearMain();
    loadFromXml(root);
}

void OpenedElementsManager::loadQuestDocument(const std::string& path, const std::string& text)
{
    TiXmlDocument document;
    const TiXmlElement* root = xmlParseText(&document, text) ? document.RootElement() : nullptr;
    if (!root) {
        replaceDamaged(path, text, "Quest elements file", m_brokenQuestText, &OpenedElementsManager::saveQuestFile);
        return;
    }
    m_brokenQuestText.clear();
    clearQuests();
    for (const TiXmlElement* quest = root->FirstChildElement("Elements"); quest;
         quest = quest->NextSiblingElement("Elements")) {
        // A list without a name attribute is skipped. Two lists with the same name merge into one
        // map, and the first entry read for each element stays.
        const char* name = quest->Attribute("name");
        if (name)
            readElements(quest, m_questElements[name]);
    }
}

void OpenedElementsManager::replaceDamaged(const std::string& path, const std::string& text, const char* what,
                                           std::string& brokenText, void (OpenedElementsManager::*write)())
{
    brokenText.clear();
    // If the file is set aside, the part is written over it at once. If not, its text waits in
    // brokenText, and writeFile copies it to path.broken before the next write.
    if (setAsideDamagedFile(path, text, what, "does not parse", "its part of the registry keeps what it holds"))
        (this->*write)();
    else
        brokenText = text;
}

bool OpenedElementsManager::loadFromXml(const TiXmlElement* element)
{
    if (element)
        readElements(element, m_mainElements);
    // The name index and the saved entries describe the map before this load, so both are dropped;
    // mainHolds rebuilds the index when it is next asked.
    m_mainNamesBuilt = false;
    m_mainNames.clear();
    m_savedMain.forget();
    return true;
}

bool OpenedElementsManager::saveToXml(TiXmlElement* element)
{
    if (element)
        writeElements(element, m_mainElements);
    return true;
}

void OpenedElementsManager::save()
{
    // Both files are written even when only one part changed, because one flag covers both.
    if (!m_dirty)
        return;
    // Cleared first: a write that fails, at once or later, sets it again.
    m_dirty = false;
    saveMainFile();
    saveQuestFile();
}

void OpenedElementsManager::saveMainFile()
{
    // The blocks are taken now, on the main thread. The lambda owns them through a shared pointer,
    // so they last until the writer prints them, and the hold inside keeps retired entries alive
    // until then.
    auto main = std::make_shared<SavedRegistryFile>();
    main->main = m_savedMain.blocks(m_mainElements);
    writeFile(filePath(kMainFile, m_mainPath), [main] {
        std::string text;
        // The main file is one root "Elements" list at depth 0.
        appendSavedList(text, TiXmlElement("Elements"), 0, main->main);
        return text;
    }, m_brokenMainText);
}

void OpenedElementsManager::saveQuestFile()
{
    auto quests = std::make_shared<SavedRegistryFile>();
    for (const auto& quest : m_questElements) {
        // emplace keeps an existing list, so each quest's entries carry over between saves. A
        // quest seen for the first time gets a list whose entries are printed at depth 2, inside
        // Quests and its Elements tag.
        SavedElementList& saved = m_savedQuests.emplace(quest.first, SavedElementList(2)).first->second;
        quests->quests.push_back(SavedQuest{quest.first, saved.blocks(quest.second)});
    }
    writeFile(filePath(kQuestFile, m_questPath), [quests] {
        // An empty registry is written as a self-closed root.
        if (quests->quests.empty())
            return std::string("<Quests />\n");
        std::string text = "<Quests>\n";
        for (const SavedQuest& quest : quests->quests) {
            TiXmlElement head("Elements");
            // The name attribute is what loadQuestDocument reads back as the quest key.
            head.SetAttribute("name", quest.name);
            appendSavedList(text, head, 1, quest.blocks);
        }
        return text + "</Quests>\n";
    }, m_brokenQuestText);
}

void OpenedElementsManager::writeFile(const std::string& path, BackgroundWriter::Serialiser serialise,
                                      std::string& brokenText)
{
    Device* device = getDevice();
    // With no device or no path, nothing is handed to the writer, and the method only logs.
    if (!device || path.empty()) {
        logMessage(OF_ERROR, "opened elements cannot be saved: no device or data folder");
        return;
    }
    if (!brokenText.empty()) {
        // Written at once: the replacement must never land without it.
        if (!device->writeDocument(path + ".broken", brokenText)) {
            // The file is not replaced and brokenText is kept, so a later save tries the copy
            // again.
            logMessage(OF_ERROR, "could not keep the unreadable %s aside; it stays unchanged", path.c_str());
            return;
        }
        brokenText.clear();
    }
    // The failure callback is guarded through m_life and marks the registry dirty, so the next
    // save writes both files again.
    saveDocument(path, std::move(serialise), m_life.guard([this] { m_dirty = true; }));
}

Game::ElementInfo* OpenedElementsManager::addRecordedCopy(ElementMap& elements, const Game::ElementInfo& element)
{
    // Most elements a reaction yields are held already: no copy is made for them.
    auto at = elements.lower_bound(element.name);
    if (at != elements.end() && at->first == element.name)
        return nullptr;
    Game::ElementInfo& copy = elements.emplace_hint(at, element.name, element)->second;
    // The registry's copy is always stored as non-final with a pair, whatever the game's own
    // element says.
    copy.final = false;
    copy.hasPair = true;
    return &copy;
}

bool OpenedElementsManager::recordElement(Game* game, Game::ElementInfo* element)
{
    if (!game || !element)
        return false;
    const std::string type = game->gameType();
    // Only unlocked games of type "quest" or "main" are recorded.
    if ((type != "quest" && type != "main") || !isUnlocked(game))
        return false;
    if (element->ghostTime != 0 || element->name.empty())
        return false;

    if (type == "quest") {
        // A quest game without an episode records under the empty quest name.
        const std::string questName = game->episode() ? game->episode()->name : std::string();
        ElementMap& quest = m_questElements[questName];
        auto added = addRecordedCopy(quest, *element);
        if (!added)
            return false;
        // A quest that has never been saved has no list yet; its whole list is built at the next
        // save.
        auto saved = m_savedQuests.find(questName);
        if (saved != m_savedQuests.end())
            saved->second.add(*added);
    } else {
        // The hash check turns away held names without walking the map.
        if (mainHolds(element->name))
            return false;
        auto added = addRecordedCopy(m_mainElements, *element);
        if (!added)
            return false;
        // The copy's name is its key, and lives in the same node.
        m_mainNames.insert(added->name);
        m_savedMain.add(*added);
        // An adult element stays out of the visible map while kids-safe is on.
        if (showsInMain(*added))
            m_visibleMainElements.emplace(element->name, added);
    }
    m_dirty = true;
    return true;
}

void OpenedElementsManager::applyKidsSafe()
{
    m_kidsSafe = readKidsSafe();
    // Rebuilt from scratch. The source map iterates in key order, so hinting at the end makes each
    // insert cheap.
    m_visibleMainElements.clear();
    for (auto& entry : m_mainElements) {
        if (showsInMain(entry.second))
            m_visibleMainElements.emplace_hint(m_visibleMainElements.end(), entry.first, &entry.second);
    }
}

bool OpenedElementsManager::mainHolds(const std::string& name)
{
    // Built lazily: after a load or a clear, the first query fills the set from the map's keys.
    if (!m_mainNamesBuilt) {
        m_mainNames.clear();
        m_mainNames.reserve(m_mainElements.size());
        for (const auto& entry : m_mainElements)
            m_mainNames.insert(entry.first);
        m_mainNamesBuilt = true;
    }
    return m_mainNames.count(name) > 0;
}

void OpenedElementsManager::clearMain()
{
    // The visible map holds pointers into m_mainElements and m_mainNames holds views of its keys,
    // so all of them are cleared along with the map.
    m_visibleMainElements.clear();
    m_mainNames.clear();
    m_mainNamesBuilt = false;
    m_mainElements.clear();
    m_savedMain.forget();
}

void OpenedElementsManager::clearQuests()
{
    m_questElements.clear();
    m_savedQuests.clear();
}

bool OpenedElementsManager::onEvent(Event* event)
{
    if (!event)
        return false;
    // The sender is taken to be a Game without a check; it may be null.
    Game* game = static_cast<Game*>(event->sender);
    if (event->name == event_element_opened) {
        auto* element = event->parameter.asObject<Game::ElementInfo>();
        if (!element)
            return false;
        // Only what the reaction itself opens counts for it: an element a
        // script or an unlock recorded earlier is no discovery of the next reaction.
        const bool byReaction = game && game->isPerformingReaction();
        // When a different game starts reacting, the names collected for the previous game are
        // dropped.
        if (byReaction && game != m_openedBy) {
            m_openedBy = game;
            m_openedSinceReaction.clear();
        }
        // A name is collected only if it was new to the registry and was opened by a running
        // reaction.
        if (recordElement(game, element) && byReaction)
            m_openedSinceReaction.insert(element->name);
    } else if (event->name == event_element_reaction) {
        auto* reaction = event->parameter.asObject<Game::ReactionInfo>();
        if (!reaction)
            return false;
        std::set<std::string> openedNow;
        // Names collected for another game are discarded. Either way, the collection is reset on
        // every reaction event.
        if (game == m_openedBy)
            openedNow.swap(m_openedSinceReaction);
        m_openedBy = nullptr;
        m_openedSinceReaction.clear();
        if (!game)
            return false;
        int fresh = 0;
        // Example: the result is Steam, Steam, and Steam was opened earlier in this reaction. The
        // first Steam is erased from openedNow and counts 1. For the second, erase finds nothing
        // and recordElement refuses a held name, so fresh stays 1.
        for (const std::string& name : reaction->result.names()) {
            Game::ElementInfo* element = game->findElement(name);
            // Each new name counts once, however often the result holds it.
            if (openedNow.erase(name) || (element && recordElement(game, element)))
                ++fresh;
        }
        if (fresh > 0)
            sendEventByName(event_element_absolutely_new_discovered, this, EventParameter::fromNumber(fresh));
    }
    // Returns false on every path, so other listeners still get the event.
    return false;
}
