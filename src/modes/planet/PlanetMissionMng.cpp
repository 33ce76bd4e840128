/*
 * Runs the planet missions off the count of reactions. From the second reaction on, each reaction
 * drops expired timed missions, marks complete those whose target the current game has opened,
 * and, while fewer than kMaxMissions are incomplete, advances missionCreatedNumber and may ask the
 * search engine for a new target. The counters and the list go to the save file through save,
 * which this path calls after each change it makes. load rebuilds the missions from that file,
 * registers each reward bundle again, and drops the mission whose reward the settings mark as
 * already collected.
 */
#include "modes/planet/PlanetMissionMng.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "game/Game.h"
#include "modes/planet/PlanetFiles.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetLogic.h"
#include "utils/Random15.h"
#include "utils/ofLog.h"

namespace {

// Counts the missions made in this process; a timed mission is made at each
// odd count. It starts at 0 or 1 (a draw in [0, 1.9) cut to its integer
// part), so the first mission is timed about half the time.
int32_t& newMissionCounter() {
    static int32_t counter = static_cast<int32_t>(static_cast<double>(rand15()) / (RAND15_MAX + 1.0) * 1.9);
    return counter;
}

} // namespace

PlanetMissionMng& PlanetMissionMng::instance() {
    // Made on first call with the installed PlanetLogic.
    static PlanetMissionMng manager;
    return manager;
}

PlanetMissionMng::PlanetMissionMng(PlanetLogic* planet)
    : m_planet(planet ? *planet : *PlanetLogic::instance()), m_searchEngine(m_planet) {
    // Registered for reloads here and unregistered in the destructor.
    IReload::registerReloadable(this);
    load();
}

PlanetMissionMng::~PlanetMissionMng() { IReload::unregisterReloadable(this); }

PlanetHost& PlanetMissionMng::host() const { return m_planet.host(); }

int64_t PlanetMissionMng::now() const { return host().now(); }

// --- Counting reactions ---

void PlanetMissionMng::onReaction() {
    ++reactionCount;
    // The first reaction is only counted; the list is maintained from the second reaction on.
    if (reactionCount < 2) return;
    if (removeExpired()) save();
    if (completeReached()) save();
    // missionCreatedNumber advances whenever there is room, whether or not a mission is then made.
    if (countIncompleteMissions() < kMaxMissions) {
        ++missionCreatedNumber;
        if (canCreateMission()) createMission();
    }
}

bool PlanetMissionMng::removeExpired() {
    const int64_t time = now();
    const auto expired = [time](const std::unique_ptr<PlanetMission>& mission) {
        // Only timed, incomplete missions expire; a complete mission stays past its end time until
        // it is taken out.
        return !mission->complete && mission->endTime > 0 && mission->endTime <= time;
    };
    const auto first = std::remove_if(m_missions.begin(), m_missions.end(), expired);
    if (first == m_missions.end()) return false;
    // remove_if followed by erase keeps the remaining missions in their order.
    m_missions.erase(first, m_missions.end());
    return true;
}

bool PlanetMissionMng::completeReached() {
    PlanetHost& games = host();
    Game* game = games.getGame(games.currentGameName());
    if (!game) return false;
    const Game::ElementRefMap& opened = game->openedElements();
    bool changed = false;
    for (const auto& mission : m_missions) {
        // Ids are matched exactly, as the games spell them, and only against the current game's
        // opened elements.
        if (mission->complete || !opened.count(mission->id)) continue;
        mission->complete = true;
        changed = true;
    }
    return changed;
}

bool PlanetMissionMng::canCreateMission() {
    PlanetHost& program = host();
    const Config* config = program.config();
    // A restarted game makes no missions: the player would be sent after
    // elements found before.
    if (config && config->hasKey(program.currentGameName() + "_reset_count")) return false;
    if (reactionCount < 2) return false;
    const int incomplete = countIncompleteMissions();
    // With no incomplete mission one can always be made. Otherwise missionCreatedNumber must reach
    // the next multiple of kReactionsPerMission beyond the step that missionCount recorded.
    if (incomplete != 0 && missionCount >= missionCreatedNumber / kReactionsPerMission) return false;
    return incomplete < kMaxMissions;
}

void PlanetMissionMng::createMission() {
    // This limit counts the whole list, complete missions included, unlike the incomplete count in
    // canCreateMission.
    if (m_missions.size() >= static_cast<size_t>(kMaxMissions)) return;
    // The current ids go to the search engine; an empty answer makes no mission.
    addMission(m_searchEngine.findTarget(missionIds()));
}

void PlanetMissionMng::addMission(const std::string& target) {
    if (target.empty()) return;
    int32_t& counter = newMissionCounter();
    // The counter advances only for missions that are actually made.
    ++counter;
    auto mission = std::make_unique<PlanetMission>(target);
    const Config* config = host().config();
    if (config && config->getBool(ConfigKey::planet_miss_timer_enable) && counter % 2 != 0)
        mission->endTime = now() + static_cast<int64_t>(config->getUInt(ConfigKey::planet_mission_time));
    mission->reactionNumber = missionCreatedNumber;
    mission->makeReward(host().goods());
    m_missions.push_back(std::move(mission));
    // Recording the step makes canCreateMission wait for the next multiple before another mission
    // while one is incomplete.
    missionCount = missionCreatedNumber / kReactionsPerMission;
    save();
}

// --- The list ---

PlanetMission* PlanetMissionMng::findMission(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (const auto& mission : m_missions)
        if (mission->id == id) return mission.get();
    return nullptr;
}

std::unique_ptr<PlanetMission> PlanetMissionMng::removeMission(const std::string& id) {
    if (id.empty()) return nullptr;
    for (auto it = m_missions.begin(); it != m_missions.end(); ++it) {
        if ((*it)->id != id) continue;
        std::unique_ptr<PlanetMission> mission = std::move(*it);
        // Ownership passes to the caller, and nothing is saved here.
        m_missions.erase(it);
        return mission;
    }
    return nullptr;
}

PlanetMission* PlanetMissionMng::firstCompleteMission() const {
    for (const auto& mission : m_missions)
        if (mission->complete) return mission.get();
    return nullptr;
}

int PlanetMissionMng::countNewMissions() const {
    return static_cast<int>(std::count_if(m_missions.begin(), m_missions.end(), [](const auto& mission) {
        // A mission is new while it is incomplete and the panel has never shown it.
        return !mission->complete && mission->lastShowTime == 0;
    }));
}

int PlanetMissionMng::countIncompleteMissions() const {
    return static_cast<int>(
        std::count_if(m_missions.begin(), m_missions.end(), [](const auto& mission) { return !mission->complete; }));
}

std::vector<std::string> PlanetMissionMng::missionIds() const {
    std::vector<std::string> ids;
    ids.reserve(m_missions.size());
    for (const auto& mission : m_missions) ids.push_back(mission->id);
    return ids;
}

// --- Files ---

void PlanetMissionMng::reset() {
    reactionCount = 0;
    missionCreatedNumber = 0;
    missionCount = 0;
    enabled = false;
    m_searchEngine.clear();
    // Only memory is cleared; the save file stays until the next save.
    m_missions.clear();
}

void PlanetMissionMng::save() {
    PlanetHost& files = host();
    const std::string path = files.dataPath(kSaveFile);
    if (path.empty()) return;
    MissionSave saved;
    saved.reactionCount = reactionCount;
    saved.missionCreatedNumber = missionCreatedNumber;
    saved.enabled = enabled;
    saved.missionCount = missionCount;
    for (const auto& mission : m_missions) saved.missions.push_back(mission->toRecord());
    files.writeDocument(path, writeMissionSave(saved));
}

void PlanetMissionMng::load() {
    PlanetHost& files = host();
    const std::string path = files.dataPath(kSaveFile);
    std::string text;
    if (path.empty() || !files.readDocument(path, text)) return;
    MissionSave saved;
    if (!readMissionSave(text, saved)) {
        if (setAsideDamagedFile(path, text, "Mission save", "does not parse", "the missions keep what they hold"))
            save();
        return;
    }
    enabled = saved.enabled;
    missionCreatedNumber = saved.missionCreatedNumber;
    reactionCount = saved.reactionCount;
    missionCount = saved.missionCount;
    Goods* goods = files.goods();
    // The first mission of each id, as findMission answers: a file of many
    // missions would otherwise look for each among all those before it.
    std::unordered_map<std::string, PlanetMission*> byId;
    for (const auto& mission : m_missions) byId.emplace(mission->id, mission.get());
    for (const MissionRecord& record : saved.missions) {
        // emplace leaves an existing entry in place, so a later record with the same id overwrites
        // that mission instead of adding another, and missions already in memory are updated
        // rather than duplicated.
        PlanetMission*& mission = byId.emplace(record.id, nullptr).first->second;
        if (!mission) {
            m_missions.push_back(std::make_unique<PlanetMission>(record.id));
            mission = m_missions.back().get();
        }
        mission->fromRecord(record);
        // The reward is registered again because rewardPack is not part of the record.
        mission->makeReward(goods);
    }
    dropCollected();
}

void PlanetMissionMng::dropCollected() {
    const Config* config = host().config();
    const std::string collected = config ? config->getString(ConfigKey::planet_mission_collected) : std::string();
    // An empty mark means no collection is pending.
    if (collected.empty()) return;
    const auto paid = std::find_if(m_missions.begin(), m_missions.end(), [&collected](const auto& mission) {
        // Matching by reward name ties the mark to one id and one creation count. Only complete
        // missions can match, and only the first match is dropped.
        return mission->complete && missionRewardName(mission->id, mission->reactionNumber) == collected;
    });
    if (paid == m_missions.end()) return;
    logMessage(OF_NOTICE, "The mission \"%s\" was collected before its file was written; it is dropped unpaid",
               (*paid)->id.c_str());
    m_missions.erase(paid);
    // Written at once: the mark in the settings is replaced at the next
    // collection, which then lands after this file.
    save();
}
