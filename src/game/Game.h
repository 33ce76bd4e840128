#pragma once
// The state of one episode while the program runs: the elements the player
// holds, the reactions done, the recent history, the hints of the current
// cycle, the episode's flags and the cached views the screens read every
// frame. The flow controller makes one per package (factory key "Game"),
// gives it its LogicEpisode with setData, starts it and owns it. Performing a
// reaction and the save file are part of the same class (GameReaction.cpp,
// GameSave.cpp). Main thread only; events go out synchronously with the game
// as sender.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/FactoryObject.h"
#include "game/ElementTable.h"
#include "game/LogicElementInfo.h"
#include "game/NewElementMng.h"
#include "game/ReactionInfo.h"
#include "core/IUpdatable.h"
#include "core/SimpleMessageQueue.h"
#include "core/StringStringProperty.h"

class LogicEpisode;
struct GameSaveLists;
class TiXmlDocument;
class TiXmlElement;
struct Command;

class Game : public im::FactoryObject,
             public SimpleMessageQueue,
             public IUpdatable,
             public StringStringProperty,
             public NewElementMng {
public:
    // One element inside this episode: the definition plus its ghost time
    // (seconds since 1970 until which a newly found element stays a ghost, 0
    // for none), the final and has-pair marks and whether the episode gave it
    // (start or reset list, inheritance, version upgrade).
    class ElementInfo : public LogicElementInfo {
    public:
        ElementInfo() = default;
        explicit ElementInfo(const LogicElementInfo& definition) : LogicElementInfo(definition) {}
        ~ElementInfo() override = default;

        // The "Element" entry of a save file: "ghost_time" (low 32 bits,
        // signed), "count", "initial", "discovered", then the definition's
        // attributes; children "Final", "HasPair", then the definition's.
        bool save(TiXmlElement* element) override;
        // Reads what save writes; missing or non-numeric values keep the
        // field as it is.
        bool load(const TiXmlElement* element) override;

        int64_t ghostTime = 0;
        bool final = false;
        bool hasPair = false;
        int initial = 0;

    private:
        friend class Game;
        // Where the game that holds the element keeps it, so that a move
        // looks nothing up by name: its id, the place of its name among the
        // game's elements (the effective table's bookkeeping and the save's
        // list go by it), and whether it is among the opened. Both belong to the map entry, not to the value: a copy
        // starts without them and an assignment leaves them alone.
        struct PlaceInGame {
            int id = -1;
            bool opened = false;
            PlaceInGame() = default;
            PlaceInGame(const PlaceInGame&) {}
            PlaceInGame& operator=(const PlaceInGame&) { return *this; }
        };
        PlaceInGame m_place;
    };

    // A done reaction with how often the player performed it.
    class ReactionInfo : public LogicReactionInfo {
    public:
        ReactionInfo() = default;
        explicit ReactionInfo(const LogicReactionInfo& record) : LogicReactionInfo(record) {}

        // Raises useCount to 1 when it is 0 or negative.
        void ensureCounted()
        {
            if (useCount <= 0)
                useCount = 1;
        }

        int useCount = 0;
    };

    // Done reactions: by source names, then by result names. Any reaction
    // record can be looked for, so a move searches without making one.
    struct DoneReactionOrder {
        using is_transparent = void;
        bool operator()(const LogicReactionInfo& a, const LogicReactionInfo& b) const
        {
            if (a.source != b.source)
                return a.source < b.source;
            return a.result.namesBefore(b.result);
        }
    };

    using ElementMap = std::map<std::string, ElementInfo>;
    using ElementRefMap = std::map<std::string, ElementInfo*>;
    using GroupMap = std::map<std::string, ElementGroupInfo>;
    using GroupedElements = std::map<std::string, ElementRefMap>;
    using DoneReactions = std::set<ReactionInfo, DoneReactionOrder>;
    using HintedReactions = std::set<LogicReactionInfo, ReactionSourceOrder>;
    using History = std::deque<LogicReactionInfo>;
    // Reveal time -> element name.
    using GhostQueue = std::multimap<int64_t, std::string>;
    // (done, total).
    using Count = std::pair<uint32_t, uint32_t>;

    // Start modes.
    static constexpr int kContinue = 0;
    static constexpr int kNewGame = 1;
    static constexpr int kEnter = 2;
    // History entries kept.
    static constexpr size_t kHistoryLength = 100;
    // The largest save that is parsed. The save of a 700-element episode
    // played through is under 400 KB; a larger file did not come from play
    // and would cost seconds and hundreds of megabytes at every launch.
    static constexpr size_t kMaxSaveBytes = size_t{4} << 20;
    // Why the text would not be taken as a save by loadSaveDocument (too
    // large, not XML, no "Save" root), or "" when it would.
    static std::string saveTextDamage(const std::string& text);

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // --- Set-up and the episode-level operations (save file, start) ---

    // Keeps the episode (not owned; it outlives the game) and makes a fresh
    // element for each of its definitions. Everything derived is emptied.
    virtual void setData(LogicEpisode* episode);
    // kContinue reads the save file, kNewGame begins anew, kEnter moves on
    // into the episode; any other value only resets and recomputes the marks.
    virtual void start(int mode);
    // Applies episode converters until the state matches the episode's version.
    virtual void upgradeEpisodeVersion();
    // Reads a save document (root "Save").
    virtual void loadSave(const std::string& text);

    // Hands a snapshot of the save to the background writer (written at
    // once without one); false when the game has no save file or a write made
    // at once failed (with one log line; the old file then stays).
    bool save();
    // Fills the "Save" root of the whole save document, properties last.
    bool save(TiXmlElement* root) override;
    using StringStringProperty::load;
    // The data-folder path of the episode's save name; "" without one.
    std::string saveFilePath() const;
    // The held save version when 0 or more; otherwise 2, or the save file's
    // "save_version" (0 when absent) when the file has a "Save" root.
    int getSaveVersion();
    void setSaveVersion(int version) { m_saveVersion = version; }

    void openStartElements(bool force);
    void openResetElements();
    // Gives "to" every opened visible element of "from", marked initial; the
    // caller saves "to". Nothing when either is null.
    static void copyOpenedElementsFrom(Game* from, Game* to);
    // Unlocks once: announces the opened elements, marks the game "new",
    // sends "e_game_unlocked" and saves.
    void unlock();
    void setCompleted(bool flag);

    // --- Reactions ---

    // The effective reaction table, built when not built. It is kept up to
    // date in place: a change of an element re-evaluates only the reactions
    // that name it, at the moments a whole rebuild would have been made.
    const ReactionTable& getReactionTable();
    // The result of the table record with these sources; an empty result
    // when there is none.
    const ReactionResult& findReactionResult(const ReactionSource& sources);
    // True when a done reaction has the record's sources (results ignored).
    bool isReactionDone(const LogicReactionInfo& record) const;
    // Records, opens the results, uses up consumable sources, sends
    // "event_element_reaction", saves and recomputes the marks. Sources that
    // the effective table does not hold change nothing.
    virtual void performReaction(const ReactionSource& sources);
    // True while performReaction opens its results and announces itself, so
    // a listener of "event_element_opened" can tell what a reaction opened
    // from what a script, a start or an unlock opened.
    bool isPerformingReaction() const { return m_performingReaction; }
    // Opens an element, or counts it once more with countAgain. ghostTime is
    // taken as unsigned 32 bits; 0 = no ghost.
    void openElement(const std::string& name, uint32_t ghostTime, bool countAgain);
    // Uses up one unit of a consumable element.
    void consumeSources(const std::string& name);
    // Brings the effective table and the final and hasPair marks of the held
    // elements up to date with the elements as they are now.
    void updateElementFlags();
    // Stamps a copy with the current time; keeps at most kHistoryLength.
    virtual void addToHistory(const LogicReactionInfo& record);
    // Hint draws: a copy of the drawn record in out, or an empty record.
    virtual LogicReactionInfo& findHintBySources(LogicReactionInfo& out);
    virtual LogicReactionInfo& findHintByResults(LogicReactionInfo& out);
    // How long a new ghost stays one, from the elements opened over the games.
    int64_t ghostDelaySeconds() const;
    static int64_t ghostDelayForCount(uint32_t openedCount);

    // --- Queries of the screens and the flow controller ---

    // Fills out with the group's visible elements, each consumable as often as
    // it is held, sorted by localised name.
    virtual void listGroupElements(const std::string& group, bool heldOnly, std::vector<ElementInfo*>& out);
    // Progress of the episode as (done, total).
    virtual Count countElements(Count& out, bool includeStart, bool includeReset, bool discoveredOnly);
    virtual bool allowWasteLight();
    virtual bool canPerformReaction(const ReactionSource& sources, const ReactionResult& result, int limit);
    virtual bool hasEnoughSourceElements(const ReactionSource& sources);
    // True when every source is held, visible (kids-safe mode hides adult
    // ones) and, for a consumable, held as often as the sources name it.
    bool holdsSources(const ReactionSource& sources);
    virtual bool hasEnoughLightForReaction();
    // The episode's game type, "main" when it names none.
    virtual std::string gameType() const;
    // Reveals every queued ghost at once on the paid build variant.
    void update(double& elapsedMs) override;
    // The same for a frame time given as a value.
    void update(double&& elapsedMs) { update(elapsedMs); }

    // Null for a name the game lacks. Holding and discovery change through
    // openElement and consumeSources, which keep the effective table up to
    // date; other changes made through the pointer reach it at the next start,
    // and reach the next save (which looks at the element again).
    ElementInfo* findElement(const std::string& name);
    const ElementRefMap& visibleElements();
    const ElementRefMap& openedElements();
    const GroupMap& visibleGroups();
    const GroupMap& openedGroups();
    const GroupedElements& openedElementsByGroup();
    // The groups that hold opened visible elements, by ascending name, each
    // with those elements: the same view as openedElementsByGroup.
    const GroupedElements& visibleGroupsOf() { return openedElementsByGroup(); }
    // Opened, visible and no longer a ghost.
    bool isElementOpened(const std::string& name);
    bool isElementDiscovered(const std::string& name) const;
    // Ends a ghost the player paid for and saves; sends nothing.
    void revealGhost(const std::string& name);
    void setInitial(const std::string& name);
    // Hides adult elements and groups; a change drops the views.
    void setKidsSafe(bool flag);
    bool isKidsSafe() const { return m_kidsSafe; }
    // Ghosts exist only on the build variants 16, 32 and 48.
    void setGhostMode(bool flag);
    bool isGhostMode() const { return m_ghostMode; }
    bool canBeOpened() const;
    void setCanOpened(bool flag) { m_canOpened = flag; }
    // The first command not yet done of the ready action condition, or null.
    Command* nextPendingCommand();

    // --- State read by other subsystems ---

    LogicEpisode* episode() const { return m_episode; }
    const ElementMap& elements() const { return m_elements; }
    const ElementRefMap& opened() const { return m_opened; }
    const DoneReactions& doneReactions() const { return m_doneReactions; }
    const History& history() const { return m_history; }
    const HintedReactions& hintedReactions() const { return m_hintedReactions; }
    const GhostQueue& ghostQueue() const { return m_ghostQueue; }
    const std::string& rememberedElement() const { return m_rememberedElement; }
    bool isUnlocked() const { return m_unlocked; }
    bool isCompleted() const { return m_completed; }
    int episodeVersion() const { return m_episodeVersion; }
    void setEpisodeVersion(int version) { m_episodeVersion = version; }
    // Stored by the flow controller; the game computes its path anew.
    const std::string& savePath() const { return m_savePath; }
    void setSavePath(const std::string& path) { m_savePath = path; }
    int64_t appTime() const { return m_appTime; }
    void setAppTime(int64_t time) { m_appTime = time; }

protected:
    // What a game type with rules of its own (counted copies, taking a
    // reaction back) changes beyond the operations above.
    // The next save looks at every record again.
    History& historyList()
    {
        m_allHistoryUnsaved = true;
        return m_history;
    }
    // The next save looks at every done reaction again.
    DoneReactions& doneReactionSet()
    {
        m_allDoneUnsaved = true;
        return m_doneReactions;
    }
    // Sets the flag alone: no announcement and no save.
    void setCompletedFlag(bool flag) { m_completed = flag; }
    // Takes one copy of a known element away whatever its consumable flag
    // says; at 0 the element leaves the opened views, and its group does when
    // it was the group's last.
    void takeCopy(const std::string& name);

private:
    // Whether kids-safe mode hides a held element of the group.
    bool holdsHiddenElementOf(const std::string& group) const;
    // The application's current time (the clock while there is no application).
    static int64_t currentTime();
    // The device's build variant; the paid one (4) while there is no device.
    static int buildVariant();

    void clearViews();
    // The views of elements and groups, not the effective table.
    void clearElementViews();
    void clearRunState();
    // The save file's text; false when there is none or it cannot be read.
    bool readSaveFile(std::string& text) const;
    // The save's root, parsed into the document: the file's when it is a
    // usable save, else its last good copy's (the file kept beside as
    // "<name>.broken", with a log line); null when neither is.
    const TiXmlElement* loadSaveDocument(TiXmlDocument& document) const;
    // loadSave past the parse, for start, which has parsed the file already.
    void readSave(const TiXmlElement* root);
    void readElement(const TiXmlElement* entry);
    static bool readReaction(const TiXmlElement* entry, ReactionInfo& record);
    // The root's attributes before "version", and its children after the
    // three lists, as the save writes them.
    void writeSaveAttributes(TiXmlElement* root) const;
    bool writeSaveTail(TiXmlElement* root);
    bool ruleKeepsResult(const StringTriple& condition);

    // One reaction of the episode as the effective table follows it.
    struct TrackedReaction {
        const LogicReactionInfo* reaction = nullptr;
        // Ids of the source and result names; -1 for a name the game lacks.
        std::vector<int> sides;
        // Distinct ids of the sources.
        std::vector<int> sources;
        bool inTable = false;
        bool sourcesHeld = false;
        uint32_t visited = 0;
    };
    // The whole table from the episode, with the index of which reactions
    // name which element and the per-element counts behind the marks.
    void rebuildReactionTable();
    // Whether the reaction is effective now; its result in `working` when it
    // has result conditions.
    bool evaluateReaction(const TrackedReaction& tracked, ReactionResult& working);
    // Re-evaluates the reactions naming the elements noted as changed.
    void refreshReactionTable();
    void reevaluateReaction(TrackedReaction& tracked);
    // Adds (+1) or takes back (-1) what an effective reaction counts for the
    // marks of its sources.
    void countReaction(const TrackedReaction& tracked, int step);
    // Notes an element whose holding, discovery or visibility changed.
    void noteElementChanged(const std::string& name);
    void noteElementChanged(const ElementInfo& element)
    {
        if (m_reactionTableBuilt)
            m_changedElements.push_back(element.m_place.id);
    }
    bool isVisible(int id) const { return !(m_kidsSafe && m_entryById[static_cast<size_t>(id)]->second.adult); }
    bool isHeld(int id) const { return m_entryById[static_cast<size_t>(id)]->second.m_place.opened; }
    // The element's entry, or null; unlike findElement, it notes nothing
    // for the save.
    ElementMap::value_type* findEntry(const std::string& name);
    // m_opened and the elements' own mark of it change together.
    void addOpened(const std::string& name, ElementInfo* element);
    void eraseOpened(const std::string& name, ElementInfo* element);
    // Draws one of the candidates at random and remembers it as hinted.
    LogicReactionInfo& drawHint(const std::vector<const LogicReactionInfo*>& candidates, LogicReactionInfo& out);
    void sendElementOpened(ElementInfo* element);

    LogicEpisode* m_episode = nullptr;
    ElementMap m_elements;
    ElementRefMap m_opened;
    GroupMap m_groupsWithOpened;
    DoneReactions m_doneReactions;
    History m_history;
    HintedReactions m_hintedReactions;
    GhostQueue m_ghostQueue;
    std::string m_rememberedElement;
    bool m_kidsSafe = false;
    bool m_ghostMode = false;
    bool m_unlocked = false;
    bool m_completed = false;
    bool m_canOpened = false;
    bool m_performingReaction = false;
    int m_saveVersion = -1;
    int m_episodeVersion = 0;
    std::string m_savePath;
    int64_t m_appTime = 0;

    // Notes an element, or a done reaction, whose saved entry may
    // differ from it now: the next save puts only those into the lists the
    // last one left. Past as many notes as there are entries, or after
    // noteAllUnsaved, the next save makes its lists anew from everything
    // (the history's too).
    void noteUnsaved(const std::string& name)
    {
        if (m_allElementsUnsaved)
            return;
        auto found = m_elements.find(name);
        if (found != m_elements.end())
            noteUnsavedEntry(&*found);
    }
    // Held by the address of its entry in m_elements, which stays until the
    // map is made anew (when everything is marked): noting builds no string.
    void noteUnsavedEntry(const ElementMap::value_type* entry)
    {
        if (m_allElementsUnsaved)
            return;
        if (m_unsavedElements.size() > m_elements.size()) {
            m_allElementsUnsaved = true;
            m_unsavedElements.clear();
        } else {
            m_unsavedElements.push_back(entry);
        }
    }
    // A done reaction by its record in m_doneReactions: records leave the
    // set only when it is emptied or handed out whole (doneReactionSet),
    // and both mark everything, so no noted record is gone by the save.
    void noteUnsavedDone(const ReactionInfo& record);
    void noteAllUnsaved();

    // The save's lists as the last save left them, the history's entries
    // among them (entries are kept so that the next save copies and prints
    // only what changed), and what changed since.
    std::unique_ptr<GameSaveLists> m_saveLists;
    std::vector<const ElementMap::value_type*> m_unsavedElements;
    bool m_allElementsUnsaved = true;
    std::vector<const ReactionInfo*> m_unsavedDone;
    bool m_allDoneUnsaved = true;
    bool m_allHistoryUnsaved = true;

    // Cached views: each is built on first read after it was dropped.
    bool m_visibleElementsBuilt = false;
    ElementRefMap m_visibleElements;
    bool m_openedElementsBuilt = false;
    ElementRefMap m_openedElements;
    bool m_visibleGroupsBuilt = false;
    GroupMap m_visibleGroups;
    bool m_openedGroupsBuilt = false;
    GroupMap m_openedGroups;
    bool m_openedByGroupBuilt = false;
    GroupedElements m_openedByGroup;
    bool m_reactionTableBuilt = false;
    ReactionTable m_reactionTable;

    // The bookkeeping of the effective table, made by rebuildReactionTable.
    std::vector<TrackedReaction> m_tracked;
    std::unordered_map<std::string, int> m_elementIds;
    std::vector<ElementMap::value_type*> m_entryById;
    // By element id: the reactions naming it in any role, each once.
    std::vector<std::vector<uint32_t>> m_reactionsNaming;
    // By element id: effective reactions among whose sources it is, and
    // those of them whose sources are all held.
    std::vector<uint32_t> m_sourceUses;
    std::vector<uint32_t> m_heldPairUses;
    // Elements changed since the table was last brought up to date; the
    // table is, at the next updateElementFlags (or the next read, after the
    // kids-safe mode changed).
    std::vector<int> m_changedElements;
    bool m_refreshOnRead = false;
    // Elements whose marks may differ from what their counts say; all held
    // elements after a rebuild.
    std::vector<int> m_marksPending;
    bool m_allMarksPending = false;
    uint32_t m_visitStamp = 0;
};

// Fills out (emptied first) with a fresh element per definition.
void makeElementInfoMap(Game::ElementMap& out, const std::map<std::string, LogicElementInfo>& definitions);
// Fills out (emptied first) with a pointer to each record.
void makeElementRefMap(Game::ElementRefMap& out, Game::ElementMap& records);

// The "score" of the game's "userData" JSON property; 0 for a null game, an
// absent property or an absent score.
int32_t readUserDataScore(Game* game);

// The game of an episode by its game type (its factory key): a plain Game
// when the key is unknown or makes something that is no Game, so never null.
std::unique_ptr<Game> createGame(const std::string& key);
