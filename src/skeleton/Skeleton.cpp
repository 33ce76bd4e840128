/*
 * Builds a posed skeleton from its shared data and keeps it posed. Bones and slots copy their
 * setup values from their data. Skeleton holds them in vectors that are sized once, so parent
 * pointers, slot bone pointers and draw-order pointers stay valid. updateWorldTransform walks the
 * bones in data order, which puts each parent first, so every bone reads its parent's finished a-d
 * and world position. The y-down switch is one namespace-scope flag read by every update, and draw
 * order starts as the slots' own order.
 */
#include "skeleton/Skeleton.h"

#include <cmath>

namespace {

// Shared by every bone in the process; a change affects only the updates made after it.
bool g_yDown = false;

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

}  // namespace

void Bone::setYDown(bool yDown) { g_yDown = yDown; }

bool Bone::isYDown() { return g_yDown; }

Bone::Bone(const BoneData& data, const Bone* parent) : m_data(&data), m_parent(parent) {
    // A new bone holds its setup pose but identity world values until its first
    // updateWorldTransform.
    setToSetupPose();
}

void Bone::setToSetupPose() {
    x = m_data->x;
    y = m_data->y;
    rotation = m_data->rotation;
    scaleX = m_data->scaleX;
    scaleY = m_data->scaleY;
}

void Bone::updateWorldTransform(bool flipX, bool flipY) {
    // Rotation and scale accumulate down the chain as plain numbers (no shear,
    // as the format's editor shows them); flips and the y-down switch are one
    // mirror applied over the finished world, which is why the root's
    // position is mirrored and children inherit the mirror through a-d.
    float mirrorX = flipX ? -1.0f : 1.0f;
    // flipY and y-down cancel each other: with both set there is no vertical mirror.
    float mirrorY = (flipY != g_yDown) ? -1.0f : 1.0f;
    if (m_parent) {
        // The local position goes through the parent's full matrix, so the parent's rotation,
        // scale and mirror all move it. For example, a parent at 90 degrees and scale 1 has a=0,
        // b=-1, c=1 and d=0, so a child at x=10, y=0 lands 10 above the parent's world point.
        m_worldX = x * m_parent->m_a + y * m_parent->m_b + m_parent->m_worldX;
        m_worldY = x * m_parent->m_c + y * m_parent->m_d + m_parent->m_worldY;
        m_worldScaleX = m_data->inheritScale ? m_parent->m_worldScaleX * scaleX : scaleX;
        m_worldScaleY = m_data->inheritScale ? m_parent->m_worldScaleY * scaleY : scaleY;
        m_worldRotation = m_data->inheritRotation ? m_parent->m_worldRotation + rotation : rotation;
    } else {
        // Only a root's position is mirrored here; children get the mirror through their parent's
        // a-d.
        m_worldX = mirrorX * x;
        m_worldY = mirrorY * y;
        m_worldScaleX = scaleX;
        m_worldScaleY = scaleY;
        m_worldRotation = rotation;
    }
    float radians = m_worldRotation * kRadiansPerDegree;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    // The mirrors scale the rows of the rotate-and-scale matrix: mirrorX negates a and b, and
    // mirrorY negates c and d.
    m_a = mirrorX * cosine * m_worldScaleX;
    m_b = -mirrorX * sine * m_worldScaleY;
    m_c = mirrorY * sine * m_worldScaleX;
    m_d = mirrorY * cosine * m_worldScaleY;
}

Slot::Slot(const SlotData& data, const Bone& bone, const Skeleton& skeleton)
    : m_data(&data), m_bone(&bone), m_skeleton(&skeleton) {
    setToSetupPose();
}

void Slot::setToSetupPose() {
    r = m_data->r;
    g = m_data->g;
    b = m_data->b;
    a = m_data->a;
    m_attachment = m_data->attachment;
}

Skeleton::Skeleton(const SkeletonData& data) : m_data(&data) {
    m_bones.reserve(data.getBones().size());
    for (const BoneData& boneData : data.getBones()) {
        // Bone data is parent-first and the vector was reserved, so the parent is already in place
        // and its address holds while later bones are added.
        const Bone* parent = boneData.parentIndex >= 0 ? &m_bones[size_t(boneData.parentIndex)] : nullptr;
        m_bones.emplace_back(boneData, parent);
    }
    m_slots.reserve(data.getSlots().size());
    for (const SlotData& slotData : data.getSlots())
        m_slots.emplace_back(slotData, m_bones[size_t(slotData.boneIndex)], *this);
    m_drawOrder.reserve(m_slots.size());
    // Draw order starts as the slots' setup order; its entries point into m_slots, which is not
    // resized after this.
    for (Slot& slot : m_slots) m_drawOrder.push_back(&slot);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : m_bones) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].setToSetupPose();
        // Draw order goes back to identity along with each slot's colour and attachment.
        m_drawOrder[i] = &m_slots[i];
    }
}

void Skeleton::updateWorldTransform() {
    for (Bone& bone : m_bones) bone.updateWorldTransform(flipX, flipY);
}

void Skeleton::setDrawOrder(const std::vector<int>& order) {
    // Any other length restores setup order; otherwise order[i] picks the slot drawn i-th.
    if (order.size() != m_slots.size()) {
        for (size_t i = 0; i < m_slots.size(); ++i) m_drawOrder[i] = &m_slots[i];
        return;
    }
    for (size_t i = 0; i < order.size(); ++i) m_drawOrder[i] = &m_slots[size_t(order[i])];
}

Bone* Skeleton::findBone(const std::string& name) {
    int index = m_data->findBoneIndex(name);
    // A bone's index in the data is also its position in m_bones.
    return index < 0 ? nullptr : &m_bones[size_t(index)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int index = m_data->findSlotIndex(name);
    return index < 0 ? nullptr : &m_slots[size_t(index)];
}
