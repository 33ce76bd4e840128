#pragma once
// The shared, read-only part of a skeleton as SkeletonJson reads it: bones in
// parent-first order, slots in setup draw order, the default skin's
// attachments, event kinds and animations. Skeletons and animation states
// made from it point into it, so it must outlive them; it in turn points into
// the atlas it was read with.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skeleton/Animation.h"
#include "skeleton/Attachment.h"

struct BoneData {
    std::string name;
    int parentIndex = -1;  // always below the bone's own index
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    bool inheritScale = true;
    bool inheritRotation = true;
};

struct SlotData {
    std::string name;
    int boneIndex = 0;
    float r = 1, g = 1, b = 1, a = 1;
    std::string attachmentName;                // "" for none
    const Attachment* attachment = nullptr;    // that name in the default skin, if there
    bool additiveBlending = false;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SkeletonData {
public:
    SkeletonData() = default;
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    const std::vector<BoneData>& getBones() const { return m_bones; }
    const std::vector<SlotData>& getSlots() const { return m_slots; }
    const std::vector<std::unique_ptr<EventData>>& getEvents() const { return m_events; }
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return m_animations; }

    // -1 or null when nothing has that name.
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    // From the default skin; null when that slot has no attachment of that name.
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;

private:
    friend class SkeletonJsonReader;  // fills it, in SkeletonJson.cpp

    std::vector<BoneData> m_bones;
    std::vector<SlotData> m_slots;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> m_defaultSkin;
    std::vector<std::unique_ptr<EventData>> m_events;
    std::vector<std::unique_ptr<Animation>> m_animations;
};
