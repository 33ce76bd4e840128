#pragma once
// Remembers every element the player has ever opened in the main episodes,
// and separately in each quest episode, apart from the games' own saves, and
// announces "event_element_absolutely_new_discovered" when a reaction yields
// elements never had before. The flow controller owns one, sets it up, saves
// it at its own moments and empties it when it reloads. Main thread only;
// events arrive synchronously from the game operations.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/BackgroundWriter.h"
#include "core/EventListener.h"
#include "core/LivenessToken.h"
#include "game/Game.h"
#include "game/SavedEntry.h"

class TiXmlElement;

class OpenedElementsManager : public EventListener {
public:
    using ElementMap = std::map<std::string, Game::ElementInfo>;
    using ElementRefMap = std::map<std::string, Game::ElementInfo*>;
    using QuestMap = std::map<std::string, ElementMap>;

    static constexpr char kMainFile[] = "opened_elements_save.xml";
    static constexpr char kQuestFile[] = "quest_opened_elements_save.xml";

    OpenedElementsManager();
    // Saves when dirty and leaves the event bus.
    ~OpenedElementsManager() override;
    OpenedElementsManager(const OpenedElementsManager&) = delete;
    OpenedElementsManager& operator=(const OpenedElementsManager&) = delete;

    // Reads the kids-safe setting, loads both files and listens to
    // "event_element_opened" and "event_element_reaction".
    void init();
    // Leaves the event bus (while it exists); init joins it again.
    void unsubscribe();
    // Reads both files, each on its own: a file that cannot be read leaves its
    // part as it is. Run applyKidsSafe afterwards.
    void load();
    // Hands both files to the background writer when something changed since
    // the last save; a failed write makes the next save write them again.
    void save();

    // Records an element of an unlocked main or quest game; true when it was
    // new to the registry. Ghosts and nameless elements are not recorded.
    bool recordElement(Game* game, Game::ElementInfo* element);
    // Reads the kids-safe setting again and rebuilds the visible main part.
    void applyKidsSafe();
    // Empty one part; the changed flag is left alone.
    void clearMain();
    void clearQuests();

    // One "Element" entry per main element, in name order; true.
    bool saveToXml(TiXmlElement* element);
    // Adds the main elements of the "Element" children; an element already
    // held keeps its entry. True.
    bool loadFromXml(const TiXmlElement* element);

    // Never consumes an event.
    bool onEvent(Event* event) override;

    const ElementMap& mainElements() const { return m_mainElements; }
    const ElementRefMap& visibleMainElements() const { return m_visibleMainElements; }
    const QuestMap& questElements() const { return m_questElements; }
    bool isDirty() const { return m_dirty; }
    bool isKidsSafe() const { return m_kidsSafe; }

private:
    static bool readKidsSafe();
    // The data-folder path of a file; the path of the last load while the
    // application is gone (the registry saves at its own destruction).
    std::string filePath(const char* name, std::string& remembered) const;
    // The file's document text; false when there is none.
    static bool readFile(const std::string& path, std::string& text);
    void loadMainDocument(const std::string& path, const std::string& text);
    void loadQuestDocument(const std::string& path, const std::string& text);
    // A file that did not parse is set aside and written again from what
    // its part holds; when it cannot be set aside, its text waits in
    // brokenText for the next save to try again.
    void replaceDamaged(const std::string& path, const std::string& text, const char* what,
                        std::string& brokenText, void (OpenedElementsManager::*write)());
    // Hand one file to the writer, whatever changed.
    void saveMainFile();
    void saveQuestFile();
    // Hands the document on; a file that could not be read keeps its text
    // beside it as "<name>.broken" before it is written over.
    void writeFile(const std::string& path, BackgroundWriter::Serialiser serialise, std::string& brokenText);
    // Adds a copy of the game's element as the registry keeps it; null when
    // the part holds the name already.
    static Game::ElementInfo* addRecordedCopy(ElementMap& elements, const Game::ElementInfo& element);
    bool showsInMain(const Game::ElementInfo& element) const { return !m_kidsSafe || !element.adult; }
    // Whether the main part holds the name, through m_mainNames.
    bool mainHolds(const std::string& name);

    ElementMap m_mainElements;
    // The keys of m_mainElements (views of the map's own keys, which stay put
    // while their nodes live), for the check every reaction makes of each of
    // its results: a hash touches a line or two where the map's walk touches
    // a node per level. Built when first asked after a load or an emptying.
    std::unordered_set<std::string_view> m_mainNames;
    bool m_mainNamesBuilt = false;
    ElementRefMap m_visibleMainElements;
    QuestMap m_questElements;
    bool m_dirty = false;
    bool m_kidsSafe = false;
    bool m_subscribed = false;
    std::string m_mainPath;
    std::string m_questPath;
    // Names that "event_element_opened" recorded while a reaction of the game
    // was being performed: a reaction opens its results (and so records them)
    // before it announces itself, and these are the names it made new.
    Game* m_openedBy = nullptr;
    std::set<std::string> m_openedSinceReaction;
    // Text of a file that did not parse and could not be set aside when it
    // was read, kept until the file is replaced.
    std::string m_brokenMainText;
    std::string m_brokenQuestText;
    // The entries the last save wrote, so that a save copies only the
    // elements recorded since.
    SavedElementList m_savedMain{1};
    std::map<std::string, SavedElementList> m_savedQuests;
    LivenessFlag m_life;
};
