/*
 * Evaluates keyed timelines and applies them to a skeleton. A curve timeline binary-searches its
 * key times for the key at or before a time, eases the fraction to the next key through
 * curvePercent, and its subclass blends one to four values into a bone or slot. Attachment and
 * draw-order timelines take the value of the key at or before the time, with no easing. Animation
 * sorts its events once at construction and applies its timelines in stored order, so when two
 * write the same property, the later one wins.
 */
#include "skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Skeleton.h"

namespace {

// One coordinate of a cubic Bézier whose ends are 0 and 1 and whose inner control values are p1
// and p2, at parameter s in 0..1. It is used for x with the clamped cx values and for y with the
// cy values.
double bezier(double s, double p1, double p2) {
    double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

// The index of the last key at or before time, -1 before the first.
int keyAtOrBefore(const std::vector<float>& times, float time) {
    // upper_bound finds the first key after time, so among equal times the last is chosen; times
    // {0, 1, 2} give 1 at time 1 and -1 at time -0.5. The binary search needs times in ascending
    // order.
    return int(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

}  // namespace

float curvePercent(const Curve& curve, float x) {
    // The fraction is clamped to 0..1. A Stepped curve then gives 0 all the way up to the next
    // key, and Linear gives x itself.
    x = std::min(std::max(x, 0.0f), 1.0f);
    switch (curve.kind) {
    case Curve::Stepped:
        return 0;
    case Curve::Linear:
        return x;
    case Curve::Bezier:
        break;
    }
    // Control points outside 0..1 in time would let the curve run backwards
    // in time; held inside, x(s) only grows, so there is one s for x.
    double cx1 = std::min(std::max(double(curve.cx1), 0.0), 1.0);
    double cx2 = std::min(std::max(double(curve.cx2), 0.0), 1.0);
    const double tolerance = 1e-7;
    // Newton's method from s = x settles in a few steps on ordinary curves;
    // where x(s) goes flat it could wander off, and bisection takes over.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        double error = bezier(s, cx1, cx2) - x;
        if (std::fabs(error) < tolerance) return float(bezier(s, curve.cy1, curve.cy2));
        double r = 1 - s;
        // The derivative dx/ds. A flat slope stops Newton's method before it divides by almost
        // nothing.
        double slope = 3 * r * r * cx1 + 6 * r * s * (cx2 - cx1) + 3 * s * s * (1 - cx2);
        if (slope < 1e-6) break;
        s -= error / slope;
        // A step outside 0..1 has left the curve, so bisection starts over on the whole interval.
        if (s < 0 || s > 1) break;
    }
    double low = 0, high = 1;
    // Sixty halvings narrow 0..1 far below the tolerance. Because x(s) only grows, the kept half
    // is always the one holding x.
    for (int i = 0; i < 60; ++i) {
        s = (low + high) / 2;
        double at = bezier(s, cx1, cx2);
        if (std::fabs(at - x) < tolerance) break;
        if (at < x) low = s;
        else high = s;
    }
    return float(bezier(s, curve.cy1, curve.cy2));
}

void CurveTimeline::addFrame(float time, const float* values, const Curve& curve) {
    m_times.push_back(time);
    // values must point to valuesPerFrame floats. Each frame's values sit at frame ×
    // valuesPerFrame in one flat vector, which value reads back.
    m_values.insert(m_values.end(), values, values + m_valuesPerFrame);
    m_curves.push_back(curve);
}

int CurveTimeline::findFrame(float time, float& percent) const {
    percent = 0;
    // Before the first key the search gives -1, which is clamped to frame 0.
    int frame = std::max(keyAtOrBefore(m_times, time), 0);
    // At the last key, or before the first, the frame's own values hold with percent 0.
    if (isLast(frame) || time < m_times[size_t(frame)]) return frame;
    float span = m_times[size_t(frame) + 1] - m_times[size_t(frame)];
    // Two keys at the same time give a zero span; percent then stays 0 rather than dividing by it.
    if (span > 0) percent = curvePercent(m_curves[size_t(frame)], (time - m_times[size_t(frame)]) / span);
    return frame;
}

float CurveTimeline::between(int frame, int index, float percent) const {
    float from = value(frame, index);
    return isLast(frame) ? from : from + (value(frame + 1, index) - from) * percent;
}

void RotateTimeline::apply(Skeleton& skeleton, float time) const {
    // findFrame needs at least one key, so an empty timeline leaves the skeleton untouched.
    if (getFrameCount() == 0) return;
    float percent;
    int frame = findFrame(time, percent);
    float angle = value(frame, 0);
    if (!isLast(frame)) {
        // remainder by 360 brings the difference into -180..180, so keys 350 and 10 give a turn of
        // +20 rather than -340.
        float turn = std::remainder(value(frame + 1, 0) - angle, 360.0f);
        angle += turn * percent;
    }
    Bone& bone = skeleton.getBones()[size_t(m_boneIndex)];
    bone.rotation = bone.getData().rotation + angle;
}

void TranslateTimeline::apply(Skeleton& skeleton, float time) const {
    if (getFrameCount() == 0) return;
    float percent;
    int frame = findFrame(time, percent);
    Bone& bone = skeleton.getBones()[size_t(m_boneIndex)];
    bone.x = bone.getData().x + between(frame, 0, percent);
    bone.y = bone.getData().y + between(frame, 1, percent);
}

void ScaleTimeline::apply(Skeleton& skeleton, float time) const {
    if (getFrameCount() == 0) return;
    float percent;
    int frame = findFrame(time, percent);
    Bone& bone = skeleton.getBones()[size_t(m_boneIndex)];
    // Keys are factors on the setup scale, so a key of 1 keeps the setup scale.
    bone.scaleX = bone.getData().scaleX * between(frame, 0, percent);
    bone.scaleY = bone.getData().scaleY * between(frame, 1, percent);
}

void ColorTimeline::apply(Skeleton& skeleton, float time) const {
    if (getFrameCount() == 0) return;
    float percent;
    int frame = findFrame(time, percent);
    Slot& slot = skeleton.getSlots()[size_t(m_slotIndex)];
    // Colour channels are set outright, not offset from any setup colour.
    slot.r = between(frame, 0, percent);
    slot.g = between(frame, 1, percent);
    slot.b = between(frame, 2, percent);
    slot.a = between(frame, 3, percent);
}

void AttachmentTimeline::addFrame(float time, const Attachment* attachment) {
    m_times.push_back(time);
    m_attachments.push_back(attachment);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time) const {
    int frame = keyAtOrBefore(m_times, time);
    // Before the first key nothing is set, so the slot keeps its current attachment.
    if (frame < 0) return;
    skeleton.getSlots()[size_t(m_slotIndex)].setAttachment(m_attachments[size_t(frame)]);
}

void DrawOrderTimeline::addFrame(float time, std::vector<int> order) {
    m_times.push_back(time);
    m_orders.push_back(std::move(order));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time) const {
    int frame = keyAtOrBefore(m_times, time);
    if (frame < 0) return;
    skeleton.setDrawOrder(m_orders[size_t(frame)]);
}

Animation::Animation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines,
                     std::vector<SkeletonEvent> events, float duration)
    : m_name(name), m_timelines(std::move(timelines)), m_events(std::move(events)), m_duration(duration) {
    // stable_sort keeps events with equal times in the order given. AnimationState::reportKeys
    // relies on this time order to stop its scan early.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const SkeletonEvent& a, const SkeletonEvent& b) { return a.time < b.time; });
}

void Animation::apply(Skeleton& skeleton, float time) const {
    for (const auto& timeline : m_timelines) timeline->apply(skeleton, time);
}
