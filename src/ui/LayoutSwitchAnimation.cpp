/*
 * Fades screens during a switch by setting alphas from a progress value. The old and new screens
 * are held by handles that read null once a screen is deleted, so a deleted screen is simply
 * skipped. Each variant sets m_finished once endReached reports the end.
 */
#include "ui/LayoutSwitchAnimation.h"

#include "animation/AnimationController.h"

void LayoutSwitchAnimation::makeBothOpaque() {
    // Puts both screens back at full alpha.
    if (Widget* screen = oldLayout.get()) screen->setAlpha(1.0f);
    if (Widget* screen = newLayout.get()) screen->setAlpha(1.0f);
}

void LayoutSwitchAnimationCrossFade::apply(float progress) {
    // Only the new screen fades in; the old one keeps its alpha.
    if (Widget* screen = newLayout.get()) screen->setAlpha(progress);
    if (endReached()) m_finished = true;
}

void LayoutSwitchAnimationCrossFade2::apply(float progress) {
    // At progress 0.25 the old screen is at 0.75 and the new one at 0.25.
    if (Widget* screen = oldLayout.get()) screen->setAlpha(1.0f - progress);
    if (Widget* screen = newLayout.get()) screen->setAlpha(progress);
    if (endReached()) m_finished = true;
}

void LayoutSwitchAnimationCrossFadePlanet::apply(float progress) {
    // hookDone makes the scene start once per run, and onFinished clears it for the next run.
    if (!hookDone) {
        hookDone = true;
        Widget* screen = newLayout.get();
        if (screen && screen->getName() == "Groups")
            if (auto* scene = dynamic_cast<AnimationController*>(screen->findChild("show_scene", true)))
                scene->play(true);
    }
    LayoutSwitchAnimationCrossFade2::apply(progress);
}

void LayoutSwitchAnimationCrossFadePlanet::onFinished() {
    LayoutSwitchAnimationCrossFade2::onFinished();
    hookDone = false;
}
