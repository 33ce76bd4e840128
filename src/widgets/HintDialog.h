#pragma once
// The hint dialog of the portrait play screen ("hint/hint.xml", widget
// "hint_dialog"): three StaticHintItem children "1" to "3", one per hint
// level. The screen makes it, sets its delegate, which the dialog hands to
// its items when it enters, and shows it on its dialog queue. A tap outside
// the panel after the appear animation closes it; "event_kill_hint_dialog"
// closes it too. It hears the advertisement service's presence answers for
// its items. Main thread only.

#include <string>

#include "core/EventListener.h"
#include "ui/Dialog.h"

class HintDialogDelegate;

class HintDialog : public Dialog, public EventListener {
public:
    static const char* const kLayout;

    HintDialog();
    // The layout file, or "hint/hint.xml" for an empty name.
    explicit HintDialog(const std::string& layoutFile);
    ~HintDialog() override;

    // Listens for presence answers, the dialog's own entering, hands the
    // delegate to the items "3", "2" and "1", then listens for the kill
    // event and sends "event_open_hint_dialog".
    void enter() override;
    void leave() override;
    // Swallowed while animating; afterwards offered to the children, and
    // one that none takes outside the panel dismisses the dialog. Always
    // taken, so nothing behind the dialog gets it.
    bool touchDown(const ofPoint& point) override;
    bool onEvent(Event* event) override;

    HintDialogDelegate* delegate = nullptr;
};
