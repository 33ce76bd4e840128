#pragma once
// The two callback objects that travel with a queued dialog. A
// DialogLayoutDelegate puts the dialog into a visible tree and takes it out
// again (a screen, or the application's overlay); a DialogDelegate hears that
// the dialog was shown and that it closed, with the tag its caller chose.
// Neither is owned by the dialog or the queue; both carry a liveness flag, so
// a queue never calls one that has been destroyed meanwhile.

#include <cstdint>

#include "core/LivenessToken.h"

class Dialog;

class DialogDelegate {
public:
    virtual ~DialogDelegate() { m_dialogDelegateLiveness.markDead(); }
    // Before the dialog is put into its tree: there is still time to fill it.
    virtual void dialogDidShow(Dialog*, int32_t /*tag*/) {}
    // After the dialog opened with this delegate and tag has closed; a
    // message box's result is read here.
    virtual void dialogDidClose(Dialog*, int32_t /*tag*/) {}

    LivenessToken dialogDelegateToken() const { return m_dialogDelegateLiveness.token(); }

private:
    LivenessFlag m_dialogDelegateLiveness;
};

class DialogLayoutDelegate {
public:
    virtual ~DialogLayoutDelegate() { m_layoutDelegateLiveness.markDead(); }
    // Makes the dialog a child of a visible tree that feeds it input.
    virtual void openDialog(Dialog* dialog, int32_t tag) = 0;
    // Detaches it again without deleting it.
    virtual void closeDialog(Dialog* dialog, int32_t tag) = 0;

    LivenessToken layoutDelegateToken() const { return m_layoutDelegateLiveness.token(); }

private:
    LivenessFlag m_layoutDelegateLiveness;
};
