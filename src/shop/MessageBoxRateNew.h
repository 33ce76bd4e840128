#pragma once
// The rate-the-game box, from its own layout file; it shows itself through the
// application and answers its own buttons: the left one opens the store's
// rating page, every other closes it. It deletes itself once closed.

#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

#include <string>

class MessageBoxRateNew : public YMessageBox, public DialogDelegate {
public:
    static constexpr char kLayout[] = "message_box/message_box_rate_new.xml";

    explicit MessageBoxRateNew(const std::string& layoutPath = kLayout);

    // Makes a box of the layout and hands it to the application's box queue;
    // the box answers itself.
    static MessageBoxRateNew* show(const std::string& layoutPath = kLayout);

    void dialogDidClose(Dialog* dialog, int32_t tag) override;
};
