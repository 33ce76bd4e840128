#pragma once
// What a dialog tells the object that opened it. The delegate is not owned by
// the dialog unless the dialog was asked to adopt it (YMessageBox).

class Dialog;

class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;
    virtual void dialogDidShow(Dialog*) {}
    // After the dialog opened with this delegate and tag has closed.
    virtual void dialogDidClose(Dialog*, int /*tag*/) {}
};
