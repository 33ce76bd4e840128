#pragma once
// The effects that may accompany a screen change. The screen switcher makes
// one by its key ("none", "crossfade", "crossfade2", "crossfade_planet"),
// gives it the screen being left and the one being entered (either may be
// missing) and runs it in its transition group while both screens are
// updated and drawn, the old one below. A transition writes the two screens'
// alpha, which multiplies each whole subtree, and leaves both opaque when it
// ends. Owned by the switcher's group; the screens are held through liveness
// handles and never owned.

#include "animation/Effector.h"
#include "ui/Widget.h"

class LayoutSwitchAnimation : public Effector {
public:
    LayoutSwitchAnimation() = default;
    explicit LayoutSwitchAnimation(double durationMs) : Effector(durationMs) {}

    WidgetHandle<Widget> oldLayout;
    WidgetHandle<Widget> newLayout;

protected:
    // Both screens opaque again, so a screen faded out is whole when it is
    // shown next time.
    void makeBothOpaque();
};

// "none": finished from the start, so it leaves the group in its first update.
class LayoutSwitchAnimationInstant : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationInstant() { m_finished = true; }
};

// "crossfade": the new screen fades in over the opaque old one in 500 ms.
class LayoutSwitchAnimationCrossFade : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationCrossFade() : LayoutSwitchAnimation(500.0) {}
    void apply(float progress) override;
    void onFinished() override { makeBothOpaque(); }
};

// "crossfade2": the old screen fades out while the new one fades in, 500 ms.
class LayoutSwitchAnimationCrossFade2 : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationCrossFade2() : LayoutSwitchAnimation(500.0) {}
    explicit LayoutSwitchAnimationCrossFade2(double durationMs) : LayoutSwitchAnimation(durationMs) {}
    void apply(float progress) override;
    void onFinished() override { makeBothOpaque(); }
};

// "crossfade_planet": a 100 ms "crossfade2" that, going to the screen named
// "Groups", starts that screen's "show_scene" controller with the fade.
class LayoutSwitchAnimationCrossFadePlanet : public LayoutSwitchAnimationCrossFade2 {
public:
    LayoutSwitchAnimationCrossFadePlanet() : LayoutSwitchAnimationCrossFade2(100.0) {}
    void apply(float progress) override;
    // Opaque again, and the hook armed for the next run.
    void onFinished() override;

    bool hookDone = false;
};
