/*
 * Answers name lookups on read skeleton data by linear scan in stored order, so with duplicate
 * names the first one wins. Attachments come from the default-skin map, keyed by slot index and
 * attachment name.
 */
#include "skeleton/SkeletonData.h"

int SkeletonData::findBoneIndex(const std::string& name) const {
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].name == name) return int(i);
    return -1;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& event : m_events)
        if (event->name == name) return event.get();
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : m_animations)
        if (animation->getName() == name) return animation.get();
    return nullptr;
}

const Attachment* SkeletonData::getAttachment(int slotIndex, const std::string& name) const {
    // The key pairs the slot index with the name, so the same name under two slots gives two
    // separate attachments.
    auto found = m_defaultSkin.find(std::make_pair(slotIndex, name));
    return found == m_defaultSkin.end() ? nullptr : found->second.get();
}
