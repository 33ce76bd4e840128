#pragma once
// The answer to "not enough mana: go to the shop?": the left button opens the
// mana shop. One is made per question and adopted by its message box, so it
// lives exactly as long as the box.

#include "ui/DialogDelegate.h"

class GotoBankHandler : public DialogDelegate {
public:
    void dialogDidClose(Dialog* dialog, int tag) override;
};
