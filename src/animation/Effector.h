#pragma once
// One timed animation step: it waits for its delay, then for its duration
// feeds an eased progress from 0 to 1 into apply, which a concrete kind turns
// into a widget move, a fade, an event... and tells its delegate once when it
// has finished. Nothing advances an effector on its own: its owner (a screen,
// a dialog, the screen switcher, a container effector) updates it every frame
// and calls its draw in its draw pass. Owned by whoever made it; the delegate
// is never owned. Main thread only.

#include <string>

#include "core/FactoryObject.h"
#include "core/ISerializable.h"
#include "core/IUpdatable.h"

class Effector;

// Told when an effector reaches its end.
class EffectorDelegate {
public:
    virtual ~EffectorDelegate() = default;
    virtual void effectorFinished(Effector* effector) = 0;
};

// An easing curve remaps progress only; it knows nothing of what is animated.
// All five are evaluated in single precision.
using EasingFunction = float (*)(float);
float easeLinear(float t);
float easeSinExpand(float t);    // 1 - cos(t pi/2): slow start
float easeFullArc(float t);      // (1 - cos(t pi)) / 2: slow at both ends
float easeSinDiminish(float t);  // sin(t pi/2): slow end
float easeBounce(float t);       // reaches 1 at 0.1, then swings around 1 twice

class Effector : public IUpdatable, public im::FactoryObject, public ISerializable {
public:
    Effector() = default;
    explicit Effector(const double& durationMs) : duration(durationMs) {}
    ~Effector() override = default;
    Effector(const Effector&) = delete;
    Effector& operator=(const Effector&) = delete;

    // Adds the delta to the elapsed time and, once the delay has passed,
    // applies the eased progress, clamped to 0..1. When that apply finishes
    // the effector, onFinished runs and the delegate is told, in that update.
    void update(double& elapsedMs) override;
    virtual void draw() {}
    // The eased progress; the concrete kinds write their value here and, once
    // endReached(), their exact end value and the finished flag.
    virtual void apply(float progress) { (void)progress; }
    virtual bool isFinished() { return m_finished; }
    // Back to the start of the delay; delay, duration, curve, name and
    // delegate stay, so the delegate is told again at the next end.
    virtual void reset();
    // Jumps a waiting or running effector to its end value and finishes it in
    // one step, telling the delegate once. Containers and free-running kinds,
    // which have no end, override it to do nothing.
    virtual void finish();
    virtual void onFinished() {}

    // 0 while the delay runs, then the milliseconds since it ended.
    double activeTime() const;

    // "delay" and "duration" in seconds ("duration" may be two numbers, a
    // random value between them), "modifier" (the curve) and "name". Missing
    // attributes take 0, "linear" and empty, whatever the constructor set.
    bool load(const TiXmlElement* element) override;
    bool save(TiXmlElement* element) override;

    // The curve of that name in any letter case; "linear" for any other name.
    static EasingFunction easingByName(const std::string& name);

    // Set by owners right after construction.
    double delay = 0.0;     // milliseconds
    double duration = 0.0;  // milliseconds
    EasingFunction easing = &easeLinear;
    std::string name;
    EffectorDelegate* delegate = nullptr;

protected:
    // Whether apply should write the end value now: the duration has been
    // active, or finish() is driving this apply.
    bool endReached() const { return m_finishing || duration <= activeTime(); }
    // Whether finish() is driving the current apply.
    bool finishing() const { return m_finishing; }
    void notifyIfFinished();

    double m_elapsed = 0.0;
    bool m_finished = false;

private:
    bool m_finishing = false;
};
