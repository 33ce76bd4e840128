#pragma once
// One planet mission: discover the target element, for a reward bundle of
// mana (and hints at every fifth step) registered with the player's goods
// under a name made from the target and the creation count. The mission
// manager (PlanetMissionMng) makes and owns the missions; the mission panel
// marks them shown and collects their rewards. Main thread only.

#include <cstdint>
#include <string>

#include "modes/planet/PlanetFiles.h"

class Goods;
class TiXmlElement;

class PlanetMission {
public:
    PlanetMission() = default;
    explicit PlanetMission(const std::string& target) : id(target) {}
    virtual ~PlanetMission() = default;

    // A "Mission" entry of "mission_save.xml" (see PlanetFiles.h).
    virtual void save(TiXmlElement* element) const;
    // Reads the entry over this mission; the id stays as it is.
    virtual void load(const TiXmlElement* element);
    // The mission as the save keeps it, and back (the id stays as it is).
    MissionRecord toRecord() const;
    void fromRecord(const MissionRecord& record);

    // Registers the reward bundle of the id and reactionNumber with the
    // goods (a bundle of the same name is replaced) and names it in
    // rewardPack; a mission created at count 0 or less has no reward.
    void makeReward(Goods* goods);
    // Seconds left until endTime, 0 once it has passed or for an untimed
    // mission.
    int64_t remainingTime(int64_t now) const;

    // The target element's name as the games spell it; identifies the mission.
    std::string id;
    bool complete = false;
    // The manager's missionCreatedNumber when the mission was made.
    int32_t reactionNumber = 0;
    // The reward bundle's name; empty without a reward.
    std::string rewardPack;
    // When the mission panel last showed it, seconds since 1970; 0: never.
    int32_t lastShowTime = 0;
    // When a timed mission expires, seconds since 1970; 0: untimed.
    int64_t endTime = 0;
};

// The reward of a mission made at that count: n = count / 6, 2 n + 10 mana,
// and two "hint1" besides when n is a non-zero multiple of 5 (the bundle is
// then named "p_extra_bonus_…" instead of "p_bonus_…"). The JSON text is
// written by the JSON writer, so any id stays one name.
std::string missionRewardName(const std::string& id, int32_t reactionNumber);
std::string missionRewardJson(const std::string& id, int32_t reactionNumber);
