#pragma once
// One named animation of a skeleton: timelines that pose bones (rotate,
// translate, scale) and slots (attachment, colour), a draw-order timeline,
// and keyed events. Applying it at a time writes the pose at that time over
// whatever the skeleton held; events are read by AnimationState, which knows
// the time that passed. Owned by its SkeletonData.

#include <memory>
#include <string>
#include <vector>

class Attachment;
class Skeleton;
struct EventData;

// How a value travels from one key to the next. A Bézier curve goes from
// (0, 0) to (1, 1) through its two control points; x is time, y progress.
struct Curve {
    enum Kind : unsigned char { Linear, Stepped, Bezier };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};

// Progress (y) at the fraction x of the time between two keys.
float curvePercent(const Curve& curve, float x);

// One keyed event; its values start as the event kind's and may be changed by the key.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // time lies within the animation (loops already wrapped, ends clamped).
    virtual void apply(Skeleton& skeleton, float time) const = 0;
};

// Keys of one to four values with a curve from each key to the next. Before
// the first key its values hold; after the last, the last key's.
class CurveTimeline : public Timeline {
public:
    void addFrame(float time, const float* values, const Curve& curve);
    int getFrameCount() const { return int(m_times.size()); }
    float getDuration() const { return m_times.empty() ? 0 : m_times.back(); }

protected:
    explicit CurveTimeline(int valuesPerFrame) : m_valuesPerFrame(valuesPerFrame) {}
    // The key at or before time (0 before the first) and the eased fraction
    // of the way to the next one (0 at the last key).
    int findFrame(float time, float& percent) const;
    float value(int frame, int index) const { return m_values[size_t(frame * m_valuesPerFrame + index)]; }
    // Value index of the frame, percent of the way to the next frame's.
    float between(int frame, int index, float percent) const;
    bool isLast(int frame) const { return frame + 1 >= int(m_times.size()); }

private:
    int m_valuesPerFrame;
    std::vector<float> m_times;
    std::vector<float> m_values;
    std::vector<Curve> m_curves;
};

// Degrees added to the bone's setup rotation; a key-to-key turn takes the
// shorter way round.
class RotateTimeline : public CurveTimeline {
public:
    explicit RotateTimeline(int boneIndex) : CurveTimeline(1), m_boneIndex(boneIndex) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    int m_boneIndex;
};

// Added to the bone's setup position.
class TranslateTimeline : public CurveTimeline {
public:
    explicit TranslateTimeline(int boneIndex) : CurveTimeline(2), m_boneIndex(boneIndex) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    int m_boneIndex;
};

// Multiplies the bone's setup scale.
class ScaleTimeline : public CurveTimeline {
public:
    explicit ScaleTimeline(int boneIndex) : CurveTimeline(2), m_boneIndex(boneIndex) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    int m_boneIndex;
};

// Sets the slot's colour (r, g, b, a keys).
class ColorTimeline : public CurveTimeline {
public:
    explicit ColorTimeline(int slotIndex) : CurveTimeline(4), m_slotIndex(slotIndex) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    int m_slotIndex;
};

// Switches the slot's attachment at each key (null shows nothing); before the
// first key the slot keeps what it shows.
class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slotIndex) : m_slotIndex(slotIndex) {}
    void addFrame(float time, const Attachment* attachment);
    float getDuration() const { return m_times.empty() ? 0 : m_times.back(); }
    void apply(Skeleton& skeleton, float time) const override;

private:
    int m_slotIndex;
    std::vector<float> m_times;
    std::vector<const Attachment*> m_attachments;
};

// Sets the draw order at each key (slot indices back to front; empty for the
// setup order); before the first key the order stays.
class DrawOrderTimeline : public Timeline {
public:
    void addFrame(float time, std::vector<int> order);
    float getDuration() const { return m_times.empty() ? 0 : m_times.back(); }
    void apply(Skeleton& skeleton, float time) const override;

private:
    std::vector<float> m_times;
    std::vector<std::vector<int>> m_orders;
};

class Animation {
public:
    // Events are sorted by time here; the duration is the last key of all.
    Animation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines,
              std::vector<SkeletonEvent> events, float duration);

    const std::string& getName() const { return m_name; }
    float getDuration() const { return m_duration; }
    // In time order.
    const std::vector<SkeletonEvent>& getEvents() const { return m_events; }

    void apply(Skeleton& skeleton, float time) const;

private:
    std::string m_name;
    std::vector<std::unique_ptr<Timeline>> m_timelines;
    std::vector<SkeletonEvent> m_events;
    float m_duration;
};
