#pragma once
// The developer box: a message box from its own layout file that answers its
// own buttons (every one closes it). Its text is the layout's own. Made with
// new and shown as its own delegate, it deletes itself once closed.

#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

#include <string>

class MessageBoxDebugCheat : public YMessageBox, public DialogDelegate {
public:
    explicit MessageBoxDebugCheat(const std::string& layoutPath);
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
};
