#pragma once
// The base of condition tutorials: a logic condition of an episode's action
// list that, while asked every frame, shows the arrows of its current step
// and holds only once its last step (999) is done. The step is saved with the
// game; the events a kind registers for make it show its step again on the
// next check. Owned by its episode's condition list. Main thread only.

#include "core/EventListener.h"
#include "game/LogicCondition.h"
#include "menus/TutorialPopup.h"

class TutorialCondition : public LogicCondition, public EventListener {
public:
    static constexpr int kFinished = 999;

    TutorialCondition() = default;
    ~TutorialCondition() override;

    // "state", the step in decimal.
    void saveState(TiXmlElement* element) override;
    // A "state" that is not a whole number reads as 0; none keeps the step.
    void loadState(const TiXmlElement* element) override;
    void reset() override;
    void complete() override;
    bool isComplete() const override;
    // Shows the step when it is not shown; true at the finished step only.
    bool check() override;
    // The step must be shown again; the event goes on.
    bool onEvent(Event* event) override;

    int step = 0;
    bool shown = false;
    TutorialPopup popup;

protected:
    virtual void showStep() = 0;
    // Registers for the events after which the step is shown again.
    void listenTo(std::initializer_list<const char*> events);
};
