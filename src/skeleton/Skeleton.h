#pragma once
// A posed instance of skeleton data: its bones with their local pose and
// computed world transforms, its slots with colour and attachment, the order
// they are drawn in, flips, colour and its own clock. Made from one
// SkeletonData, which must outlive it; owned by whoever shows it. Timelines
// write the local pose, updateWorldTransform turns it into world space.

#include <string>
#include <vector>

#include "skeleton/SkeletonData.h"

class Attachment;
class Skeleton;

class Bone {
public:
    // World space is y-up unless this process-wide switch says y-down
    // (screen orientation); it is read by every world-transform update.
    static void setYDown(bool yDown);
    static bool isYDown();

    Bone(const BoneData& data, const Bone* parent);
    void setToSetupPose();
    // Parents must be updated first (bones are kept in that order).
    void updateWorldTransform(bool flipX, bool flipY);

    const BoneData& getData() const { return *m_data; }
    const Bone* getParent() const { return m_parent; }

    // The local pose, relative to the parent.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

    // World transform: point (px, py) of the bone's space lands at
    // (a px + b py + worldX, c px + d py + worldY).
    float getA() const { return m_a; }
    float getB() const { return m_b; }
    float getC() const { return m_c; }
    float getD() const { return m_d; }
    float getWorldX() const { return m_worldX; }
    float getWorldY() const { return m_worldY; }
    // Before flips and the y-down mirror are applied.
    float getWorldRotation() const { return m_worldRotation; }
    float getWorldScaleX() const { return m_worldScaleX; }
    float getWorldScaleY() const { return m_worldScaleY; }

private:
    const BoneData* m_data;
    const Bone* m_parent;
    float m_a = 1, m_b = 0, m_c = 0, m_d = 1;
    float m_worldX = 0, m_worldY = 0;
    float m_worldRotation = 0, m_worldScaleX = 1, m_worldScaleY = 1;
};

class Slot {
public:
    Slot(const SlotData& data, const Bone& bone, const Skeleton& skeleton);
    void setToSetupPose();

    const SlotData& getData() const { return *m_data; }
    const Bone& getBone() const { return *m_bone; }
    const Skeleton& getSkeleton() const { return *m_skeleton; }
    // Null when the slot shows nothing.
    const Attachment* getAttachment() const { return m_attachment; }
    void setAttachment(const Attachment* attachment) { m_attachment = attachment; }

    // 0..1 each.
    float r = 1, g = 1, b = 1, a = 1;

private:
    const SlotData* m_data;
    const Bone* m_bone;
    const Skeleton* m_skeleton;
    const Attachment* m_attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();  // colours, attachments and draw order
    void updateWorldTransform();
    // Moves the skeleton's own clock on.
    void update(float delta) { time += delta; }

    const SkeletonData& getData() const { return *m_data; }
    std::vector<Bone>& getBones() { return m_bones; }
    const std::vector<Bone>& getBones() const { return m_bones; }
    std::vector<Slot>& getSlots() { return m_slots; }
    const std::vector<Slot>& getSlots() const { return m_slots; }
    // Back to front.
    const std::vector<Slot*>& getDrawOrder() const { return m_drawOrder; }
    // order[i] is the index of the slot drawn i-th, a permutation of all
    // slots; any other length (empty included) restores the setup order.
    void setDrawOrder(const std::vector<int>& order);
    // Null for a skeleton without bones, or when no bone has that name.
    Bone* getRootBone() { return m_bones.empty() ? nullptr : &m_bones[0]; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    // Mirror the whole skeleton about its root's axes.
    bool flipX = false;
    bool flipY = false;
    // 0..1 each; multiplies every slot's colour when drawn.
    float r = 1, g = 1, b = 1, a = 1;
    // Seconds, moved on by update.
    float time = 0;

private:
    const SkeletonData* m_data;
    std::vector<Bone> m_bones;  // never resized: slots point into it
    std::vector<Slot> m_slots;
    std::vector<Slot*> m_drawOrder;
};
