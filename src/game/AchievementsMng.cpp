/*
 * Keeps the achievement definitions and the player's saved state in one map keyed by id, and turns
 * game events and timer firings into unlocks. The constructor reads the definitions before the
 * state file, because state entries attach only to ids already defined. The notification and
 * announcement half of loading is finishLoading, posted to the main thread when construction runs
 * elsewhere. Each unlock sends event_achievement, logs a notification and saves the whole map
 * through the background writer, as do check, reset and any timer firing that finds a running
 * countdown. reload repeats the reading and finishing on the calling thread.
 */
#include "game/AchievementsMng.h"

#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/AppServices.h"
#include "game/GameServices.h"
#include "core/MainThreadQueue.h"
#include "core/BackgroundWriter.h"
#include "core/DamagedFile.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "core/SchedulerTime.h"
#include "game/GameHost.h"
#include "game/IAchievementsChecker.h"
#include "game/LogicEpisode.h"
#include "game/NotificationMng.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

namespace {

const char kDefinitionsFile[] = "data/achievements.xml";
const char kStateFile[] = "achievements_save.xml";
const char kCheckerKey[] = "achievements_checker";
const char kLockedIcon[] = "/achievements/lock_achievement.png";
const char kStepPrefix[] = "go_to_";
// Unlocked once kDiscoveryRunLength discoveries follow each other with no failed reaction between
// them; the run is counted in the configuration, not in this manager.
const char kDiscoveryRunId[] = "701332";
const int kDiscoveryRunLength = 5;

// Stepping into these episodes is announced every time it happens.
bool isRearmingId(const std::string& id)
{
    return id == "go_to_main_game_2" || id == "go_to_main_game_3" || id == "go_to_main_game_4";
}

// Empty when no application services exist; loadState and save then treat the empty path as
// nothing to read or write.
std::string statePath()
{
    AppServices* services = appServices();
    return services ? services->dataPath(kStateFile) : std::string();
}

NotificationMng* notificationLog()
{
    GameServices* services = gameServices();
    return services ? services->getNotificationMng() : nullptr;
}

// The log's record of an achievement: its icon once done, the lock before.
std::unique_ptr<NotificationInfo> notificationOf(const Achievement& achievement)
{
    // The conditional yields a std::string temporary in both branches, and binding it to the
    // reference keeps it alive until the record is made.
    const std::string& icon = achievement.done ? achievement.image : std::string(kLockedIcon);
    return std::make_unique<NotificationInfo>(achievement.name, icon, "layout", "Achievements");
}

Game* currentGame()
{
    GameHost* host = getGameHost();
    return host ? host->getCurrentGame() : nullptr;
}

std::string currentGameName()
{
    Game* game = currentGame();
    // Empty with no host, no game, or a game without an episode; an episode step then asks unlock
    // for "go_to_" alone, which changes nothing unless such an id is defined.
    return game && game->episode() ? game->episode()->name : std::string();
}

} // namespace

AchievementsMng::AchievementsMng()
{
    IReload::registerReloadable(this);
    loadDefinitions();
    // Definitions must already be in the map, since loadState skips state entries whose id has no
    // definition.
    LoadedState loaded = loadState();
    // Made on the loader thread, the manager only reads its files there; the
    // notifications, the save and the announcements belong to the main thread.
    AppServices* services = appServices();
    MainThreadQueue* queue = services ? &services->getMainThreadQueue() : nullptr;
    // The lambda holds its own copy of loaded, because this frame is gone before the queue runs
    // it.
    if (queue && !queue->isOwnerThread())
        queue->post([this, loaded] { finishLoading(loaded); });
    else
        finishLoading(loaded);
    EventManager* bus = EventManager::instance();
    for (const char* name : {event_check_achievement, mana_subtracted, event_inapp_buy, event_step_next_episode,
                             event_element_discovered, event_element_reaction_failed})
        bus->addListener(name, this);
    if (services) {
        m_scheduler = &services->getScheduler();
        // The firing tracker restarts with the schedule; onTimer adds each firing's elapsed time
        // to it.
        m_scheduler->schedule(this, kTimerSeconds, -1);
        m_firings.restart();
    }
}

AchievementsMng::~AchievementsMng()
{
    // Cancelled first, so no onTimer can arrive while the rest is torn down; the event manager may
    // already be gone at exit, hence the isAlive check.
    if (m_scheduler)
        m_scheduler->cancel(this);
    if (EventManager::isAlive())
        EventManager::instance()->removeListener(this);
    IReload::unregisterReloadable(this);
}

Achievement* AchievementsMng::findAchievement(const std::string& id) const
{
    auto it = m_achievements.find(id);
    return it == m_achievements.end() ? nullptr : it->second.get();
}

void AchievementsMng::loadDefinitions()
{
    AppServices* services = appServices();
    // Without services or a readable file the map stays empty, and every later lookup returns
    // null.
    if (!services)
        return;
    TiXmlDocument document;
    if (!xmlLoadFile(&document, services->resourcePath(kDefinitionsFile)))
        return;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* entry = root ? root->FirstChildElement("Achievement") : nullptr; entry;
         entry = entry->NextSiblingElement("Achievement")) {
        auto achievement = std::make_unique<Achievement>();
        achievement->points = xmlGetInt(entry, "points", 0);
        achievement->name = xmlGetString(entry, "name", "");
        achievement->desc = xmlGetString(entry, "desc", "");
        achievement->openfeintid = xmlGetString(entry, "openfeintid", "");
        achievement->image = xmlGetString(entry, "image", "");
        // A later definition of the same id wins.
        std::string id = achievement->openfeintid;
        m_achievements[id] = std::move(achievement);
    }
}

AchievementsMng::LoadedState AchievementsMng::loadState()
{
    LoadedState loaded;
    std::string path = statePath();
    Device* device = getDevice();
    std::string text;
    // A missing file, a missing device or a failed read leaves every achievement as defined: not
    // done, no countdown.
    if (path.empty() || !device || !readSavedDocument(path, text))
        return loaded;
    TiXmlDocument document;
    if (!xmlParseText(&document, text) || !document.RootElement()) {
        // An unparsable file is set aside; setAside makes finishLoading save, so a fresh file
        // takes its place.
        loaded.setAside =
            setAsideDamagedFile(path, text, "Achievements state", "cannot be read", "every achievement starts open");
        return loaded;
    }
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Achievement"); entry;
         entry = entry->NextSiblingElement("Achievement")) {
        // State for an id with no definition is dropped, and the next save leaves it out.
        Achievement* achievement = findAchievement(xmlGetString(entry, "openfeintid", ""));
        if (!achievement)
            continue;
        achievement->done = xmlGetInt(entry, "done", 0) != 0;
        achievement->animationComplete = xmlGetInt(entry, "animationComplete", 0) != 0;
        // Read as it stands, so it may be negative; onTimer unlocks any nonzero countdown that
        // falls below 1.
        achievement->countdown = xmlGetInt(entry, "dt", 0);
        // Done but never notified: marked announced here, and the id goes to finishLoading, which
        // adds the notification on the main thread. Example: done=1, animationComplete=0 gives one
        // notification and one save.
        if (achievement->done && !achievement->animationComplete) {
            achievement->animationComplete = true;
            loaded.unannounced.push_back(achievement->openfeintid);
        }
    }
    return loaded;
}

void AchievementsMng::finishLoading(const LoadedState& loaded)
{
    // By id: a reload before a posted call drops the achievements it read.
    // Handed to the log in one go: it saves itself after each addition, and
    // a file may repeat an entry thousands of times.
    if (NotificationMng* log = notificationLog()) {
        std::vector<std::unique_ptr<NotificationInfo>> records;
        for (const std::string& id : loaded.unannounced) {
            if (const Achievement* achievement = findAchievement(id))
                records.push_back(notificationOf(*achievement));
        }
        log->addNotifications(std::move(records));
    }
    // Saves so that the announced flags set by loadState, or the fresh state replacing a set-aside
    // file, reach the disk.
    if (!loaded.unannounced.empty() || loaded.setAside)
        save();
    announceAll();
}

bool AchievementsMng::save()
{
    std::string path = statePath();
    if (path.empty() || !getDevice()) {
        logMessage(OF_ERROR, "Achievements state cannot be saved without an application and a device");
        return false;
    }
    // A copy of the states; the writer prints them.
    struct State {
        bool done;
        bool animationComplete;
        std::string id;
        int32_t countdown;
    };
    // Shared so the snapshot outlives this call if the writer prints it later.
    auto states = std::make_shared<std::vector<State>>();
    states->reserve(m_achievements.size());
    for (const auto& entry : m_achievements) {
        const Achievement& achievement = *entry.second;
        states->push_back(State{achievement.done, achievement.animationComplete, achievement.openfeintid,
                                achievement.countdown});
    }
    auto failed = std::make_shared<bool>(false);
    // The lambda reads only its copied snapshot, never the map, so it does not depend on the
    // manager's state when it runs.
    saveDocument(path, [states] {
        TiXmlDocument document;
        TiXmlElement* root = xmlAddElement(&document, "Achievements");
        for (const State& state : *states) {
            TiXmlElement* element = xmlAddElement(root, "Achievement");
            element->SetAttribute("done", state.done ? 1 : 0);
            element->SetAttribute("animationComplete", state.animationComplete ? 1 : 0);
            element->SetAttribute("openfeintid", state.id);
            element->SetAttribute("dt", state.countdown);
        }
        return xmlPrintDocument(document);
    }, [failed] { *failed = true; });
    return !*failed;
}

void AchievementsMng::announceAll()
{
    for (auto& entry : m_achievements) {
        Achievement* achievement = entry.second.get();
        std::string name;
        // The name is swapped out for the send and swapped back after it: the object keeps its
        // name and no string is copied.
        name.swap(achievement->name);
        sendEventByName(event_achievement, this, EventParameter::fromObject(achievement));
        achievement->name.swap(name);
    }
}

void AchievementsMng::addNotification(const Achievement& achievement)
{
    if (NotificationMng* log = notificationLog())
        log->addNotification(notificationOf(achievement));
}

void AchievementsMng::unlock(const std::string& id)
{
    Achievement* achievement = findAchievement(id);
    // The done check makes a second unlock send nothing, notify nothing and save nothing.
    if (!achievement || achievement->done)
        return;
    achievement->done = true;
    logMessage(OF_NOTICE, "achievement \"%s\" earned", id.c_str());
    sendEventByName(event_achievement, this, EventParameter::fromObject(achievement));
    addNotification(*achievement);
    if (GameServices* services = gameServices())
        services->postAchievementStory(id);
    // Re-arming ids go back to not done after the event and the notification, so the next step
    // into that episode unlocks them again, and the save stores them as not done.
    if (isRearmingId(id)) {
        achievement->done = false;
        achievement->animationComplete = false;
    } else {
        achievement->animationComplete = true;
    }
    save();
}

void AchievementsMng::postUnlockedAchievements()
{
    for (auto& entry : m_achievements) {
        if (entry.second->done)
            sendEventByName(event_achievement, this, EventParameter::fromObject(entry.second.get()));
    }
}

void AchievementsMng::reset()
{
    for (auto& entry : m_achievements) {
        entry.second->done = false;
        entry.second->animationComplete = false;
    }
    save();
}

void AchievementsMng::reload()
{
    // Cleared first because loadDefinitions only adds, so a definition removed from the file
    // disappears. finishLoading then runs directly, not through the queue.
    m_achievements.clear();
    loadDefinitions();
    finishLoading(loadState());
}

void AchievementsMng::check(const std::string& text)
{
    // Static so the references handed to the checker stay valid when no game is running.
    static const Game::ElementRefMap kNoElements;
    static const Game::GroupMap kNoGroups;
    // A new checker is made on each call and deleted at return.
    std::unique_ptr<IAchievementsChecker> checker(FactoryRegistry::create<IAchievementsChecker>(kCheckerKey));
    if (!checker) {
        logMessage(OF_ERROR, "No achievements checker is registered under \"%s\"", kCheckerKey);
        return;
    }
    Game* game = currentGame();
    if (game)
        checker->check(this, text, game->openedElements(), game->openedGroups());
    else
        checker->check(this, text, kNoElements, kNoGroups);
    // Saved after every check, whether or not anything was unlocked.
    save();
}

bool AchievementsMng::onEvent(Event* event)
{
    if (!event)
        return false;
    const std::string& name = event->name;
    if (name == event_step_next_episode) {
        unlock(kStepPrefix + currentGameName());
    } else if (name == event_check_achievement) {
        // Sent with a text, or with nothing to check the current game alone.
        const std::string* text = event->parameter.asText();
        // A parameter of another kind is refused; no parameter at all checks with empty text.
        if (!text && event->parameter.kind() != EventParameter::Kind::None)
            return false;
        check(text ? *text : std::string());
    } else if (name == mana_subtracted) {
        std::optional<double> amount = event->parameter.asNumber();
        if (!amount)
            return false;
        // Example: an amount of 12.7 gives the text "Mana,12".
        check("Mana," + std::to_string(static_cast<uint32_t>(*amount)));
    } else if (name == event_inapp_buy) {
        check("Fan Club Member\n");
    } else if (name == event_element_discovered || name == event_element_reaction_failed) {
        Config* config = appConfig();
        if (!config)
            return false;
        if (name == event_element_reaction_failed) {
            // A failed reaction breaks the run: the counter goes back to 0.
            config->setInt(ConfigKey::initgame_params_consequent_discoveries, 0);
            return false;
        }
        int32_t run = config->getInt(ConfigKey::initgame_params_consequent_discoveries);
        // Held at the int32 maximum so the counter cannot overflow. Example: a stored 4 becomes 5
        // and unlocks. Every later discovery calls unlock again, which then does nothing.
        if (run < std::numeric_limits<int32_t>::max())
            ++run;
        config->setInt(ConfigKey::initgame_params_consequent_discoveries, run);
        if (run >= kDiscoveryRunLength)
            unlock(kDiscoveryRunId);
    }
    return false;
}

void AchievementsMng::onTimer(double& elapsed)
{
    // Whole seconds, truncated toward zero; the part of a second left over
    // waits for the next firing, so that the countdowns follow the time that
    // passed however the frames fell. Kept in 64 bits so that neither a huge
    // backlog nor a negative countdown from the file can overflow.
    const double pending = m_uncountedMs + m_firings.added(elapsed);
    // Example: pending 12345.6 ms gives seconds 12, a step of 12 and 345.6 ms kept. A zero or
    // negative pending counts nothing and keeps nothing.
    double seconds = std::trunc(pending / 1000.0);
    int64_t step = 0;
    m_uncountedMs = 0.0;
    // 2^32 seconds exceeds any int32 countdown, so the cap still brings every running countdown
    // below 1.
    if (seconds >= 4294967296.0) {
        step = int64_t(4294967296);
    } else if (pending > 0) {
        step = int64_t(seconds);
        m_uncountedMs = pending - seconds * 1000.0;
    }
    bool counting = false;
    for (auto& entry : m_achievements) {
        Achievement* achievement = entry.second.get();
        if (achievement->countdown == 0)
            continue;
        counting = true;
        // Example: countdown 3 with a step of 5 gives -2, below 1, so the achievement unlocks. Its
        // countdown is cleared after unlock's own save, and the save below then stores 0.
        int64_t left = int64_t(achievement->countdown) - step;
        if (left < 1) {
            unlock(entry.first);
            achievement->countdown = 0;
        } else {
            achievement->countdown = int32_t(left);
        }
    }
    // Writes only when some countdown was running, so idle firings cause no save.
    if (counting)
        save();
}
