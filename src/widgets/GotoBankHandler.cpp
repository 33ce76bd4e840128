/*
 * Switches to the "ShopMoney" layout when a message box closes through its left button; other
 * dialogs and results do nothing.
 */
#include "widgets/GotoBankHandler.h"

#include "ui/UiServices.h"
#include "ui/YMessageBox.h"

void GotoBankHandler::dialogDidClose(Dialog* dialog, int)
{
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    UiServices* screens = uiServices();
    if (box && screens && box->result == YMessageBox::kLeft)
        screens->changeLayout("ShopMoney");
}
