#pragma once
// A widget popping up ("EfxPopup", the usual appear animation of dialogs):
// it fades in from transparent while its transform grows from half to full
// scale, both over the popup's duration and curve, from the moment it is
// first updated (its own delay is not used). Reversed, it fades out and
// shrinks. Its two parts live in its group, which deletes each as it ends;
// after that the popup has nothing left to reverse or to bind.

#include "animation/EffectorGroup.h"
#include "animation/EffectorWidget.h"

class ActionScale;
class EffectorWidgetAlpha;

class EffectorWidgetPopup : public EffectorWidget {
public:
    EffectorWidgetPopup();
    ~EffectorWidgetPopup() override;

    // Stores the target and, for a widget, hands it to both parts together
    // with the popup's duration and curve.
    void setTarget(Widget* widget) override;
    // Swaps both parts' ends.
    void reverse() override;
    // Runs the parts; the delegate is told once when both have ended.
    void update(double& elapsedMs) override;
    bool isFinished() override;
    // Both parts jump to their ends.
    void finish() override;

    // The parts while they run; null once the group has dropped them.
    EffectorWidgetAlpha* getAlpha() const;
    ActionScale* getZoom() const;

private:
    EffectorGroup m_group;
};
