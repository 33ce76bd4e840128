#pragma once
// Condition tutorials for a stuck player. TutorialShowHint points at the
// toolbar's hint button after a run of failed reactions (3, then 5, 10 and 20
// on); TutorialShowSearch points at the search button after ten group changes
// without picking an element, once; TutorialHintDialog explains once, in a
// box, what to do when a recharging hint has run out. Owned by the episode's
// condition list; main thread only.

#include <string>

#include "menus/TutorialCondition.h"
#include "ui/DialogDelegate.h"

class TutorialShowHint : public TutorialCondition {
public:
    static constexpr int kThresholds[] = {3, 5, 10, 20};
    static constexpr int kLastIndex = 3;

    TutorialShowHint();
    ~TutorialShowHint() override;

    // "state", then "index_amount".
    void saveState(TiXmlElement* element) override;
    // An "index_amount" that is no number or is outside the list reads as 0.
    void loadState(const TiXmlElement* element) override;
    // The thresholds move to their end; the step stays, so it never finishes.
    void skipToEnd() override;
    bool onEvent(Event* event) override;

    int failures = 0;
    int threshold = kThresholds[0];
    int index = 0;
    bool hintDialogOpened = false;

protected:
    void showStep() override;
};

class TutorialShowSearch : public TutorialCondition {
public:
    TutorialShowSearch();

    bool onEvent(Event* event) override;

    // Group changes since the last element selection.
    int changes = 0;

protected:
    void showStep() override;
};

class TutorialHintDialog : public TutorialCondition, public DialogDelegate {
public:
    static constexpr int kBoxDue = 1;

    TutorialHintDialog();
    ~TutorialHintDialog() override;

    // The box will never show; the condition stays unsatisfied.
    void skipToEnd() override;
    bool onEvent(Event* event) override;
    // Whatever the answer, the condition holds from now on and is saved.
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // 0 nothing to do, 1 the box is due, 999 shown or not wanted.
    int boxState = 0;

protected:
    void showStep() override;
};
