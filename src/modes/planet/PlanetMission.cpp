/*
 * Derives a mission's reward from its creation count: the step is the count divided by six, and
 * every fifth non-zero step is an extra step. The bundle name and its JSON, with mana and possibly
 * hints, follow from that step, and makeReward registers the bundle with the goods. The remaining
 * methods convert the mission to and from the save's MissionRecord.
 */
#include "modes/planet/PlanetMission.h"

#include <tinyxml.h>

#include "core/Goods.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

constexpr uint32_t kReactionsPerStep = 6;
constexpr uint32_t kStepsPerExtra = 5;

// For example, count 35 gives step 5 by integer division, an extra step worth 20 mana plus two
// hint1.
uint32_t rewardStep(int32_t reactionNumber) { return static_cast<uint32_t>(reactionNumber) / kReactionsPerStep; }

// Step 0 is excluded, so counts 0 to 5 are never extra.
bool isExtra(uint32_t step) { return step != 0 && step % kStepsPerExtra == 0; }

void addItem(JsonValue& items, const char* good, int32_t amount) {
    JsonValue item = items.addChild("", JSON_OBJECT);
    item.addChild("name", JSON_STRING).setString(good);
    item.addChild("amount", JSON_INT).setInt(amount);
}

} // namespace

std::string missionRewardName(const std::string& id, int32_t reactionNumber) {
    const char* prefix = isExtra(rewardStep(reactionNumber)) ? "p_extra_bonus_" : "p_bonus_";
    // The name carries the count, not the step: id "x" at count 30 gives "p_extra_bonus_x_30".
    return prefix + id + "_" + std::to_string(reactionNumber);
}

std::string missionRewardJson(const std::string& id, int32_t reactionNumber) {
    const uint32_t step = rewardStep(reactionNumber);
    JsonDocument document("{}");
    JsonValue root = document.root();
    root.addChild("name", JSON_STRING).setString(missionRewardName(id, reactionNumber));
    JsonValue items = root.addChild("items", JSON_ARRAY);
    // For example, count 12 gives step 2 and 14 mana.
    addItem(items, "mana", static_cast<int32_t>(2 * step + 10));
    if (isExtra(step)) addItem(items, "hint1", 2);
    return document.write();
}

void PlanetMission::save(TiXmlElement* element) const {
    if (element) writeMissionRecord(toRecord(), *element);
}

void PlanetMission::load(const TiXmlElement* element) {
    if (!element) return;
    MissionRecord record;
    readMissionRecord(*element, record);
    fromRecord(record);
}

MissionRecord PlanetMission::toRecord() const {
    MissionRecord record;
    record.id = id;
    record.complete = complete;
    record.reactionNumber = reactionNumber;
    record.lastShowTime = lastShowTime;
    record.endTime = endTime;
    return record;
}

void PlanetMission::fromRecord(const MissionRecord& record) {
    // The record's id is not copied, and rewardPack is not part of the record, so after loading,
    // makeReward must run again to name the bundle.
    complete = record.complete;
    reactionNumber = record.reactionNumber;
    lastShowTime = record.lastShowTime;
    endTime = record.endTime;
}

void PlanetMission::makeReward(Goods* goods) {
    // Counts below 1 come only from a changed save file; read as unsigned
    // they would make a bundle of billions of mana.
    if (reactionNumber <= 0) {
        rewardPack.clear();
        return;
    }
    rewardPack = missionRewardName(id, reactionNumber);
    if (goods) goods->registerBonusPack(missionRewardJson(id, reactionNumber));
}

// An untimed mission, with endTime 0, gives 0 for any non-negative now.
int64_t PlanetMission::remainingTime(int64_t now) const { return endTime > now ? endTime - now : 0; }
