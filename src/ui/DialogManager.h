#pragma once
// A queue of dialogs shown one after another: the next is taken only when the
// previous one has been dismissed and its dismiss animation has ended, and
// it is opened in the same update, before the old one is closed, so its
// tree never shows an empty frame between two queued dialogs. The
// application owns one for its global dialogs; every screen owns one.
//
// Queued entries hold the dialog and both delegates through liveness tokens:
// one destroyed while its entry waits or shows is never called, and a
// dialog that has gone is dropped from the queue. Nothing runs while the
// application has no live current screen. Main thread only; the queue's
// lock keeps enqueue and dequeue whole.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "core/LivenessToken.h"
#include "ui/DialogDelegate.h"
#include "core/IUpdatable.h"

class Dialog;

// One queued request. The queue frees it after its dialog has closed; it
// never deletes the dialog or the delegates.
struct DialogEntry {
    DialogEntry(Dialog* dialog, DialogLayoutDelegate* layoutDelegate, DialogDelegate* dialogDelegate, int32_t tag);

    // Null when none was given or it has been destroyed since.
    Dialog* liveDialog() const;
    DialogDelegate* liveDialogDelegate() const;
    DialogLayoutDelegate* liveLayoutDelegate() const;

    Dialog* dialog;
    DialogDelegate* dialogDelegate;
    DialogLayoutDelegate* layoutDelegate;
    int32_t tag;
    // Its layout file did not load: taken down at once, never opened.
    bool skip = false;

private:
    LivenessToken m_dialogAlive;
    LivenessToken m_dialogDelegateAlive;
    LivenessToken m_layoutDelegateAlive;
};

class DialogManager : public IUpdatable {
public:
    enum State {
        kIdle = 0,      // a dialog shows, or none is queued
        kHideOld = 1,   // the old dialog is told it will disappear
        kSwap = 2,      // the new one opens once the old one's animation ends
        kShowing = 3,   // the new one's appear animation runs
    };

    DialogManager() = default;
    // Dialogs still shown by the queue forget it.
    ~DialogManager() override;
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // Appends a request; no check whether the dialog is queued or shown already.
    void enqueue(Dialog* dialog, DialogLayoutDelegate* layoutDelegate, DialogDelegate* dialogDelegate, int32_t tag);
    // The oldest request, removed; null when none waits.
    std::unique_ptr<DialogEntry> dequeue();
    // Once per frame by the owner: the state machine above.
    void update(double& elapsedMs) override;
    // The current dialog becomes the one to take down and the next request
    // the current one.
    void advance();

    // The dialog being shown (or appearing); null when none.
    Dialog* currentDialog() const;
    // The dialog being taken down; null when none.
    Dialog* previousDialog() const;
    int getState() const { return m_state; }
    // Requests still waiting.
    size_t queued() const;

private:
    // Leaves the previous dialog and tells its delegates it closed.
    void closePrevious();
    // A shown dialog that has been destroyed leaves the queue unseen.
    void dropDeadCurrent();

    mutable std::mutex m_lock;
    std::deque<std::unique_ptr<DialogEntry>> m_queue;
    std::unique_ptr<DialogEntry> m_previous;
    std::unique_ptr<DialogEntry> m_current;
    int m_state = kIdle;
};
