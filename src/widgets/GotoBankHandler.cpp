#include "widgets/GotoBankHandler.h"

#include "app/Application.h"
#include "ui/YMessageBox.h"

void GotoBankHandler::dialogDidClose(Dialog* dialog, int)
{
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    Application* application = getApplication();
    if (box && application && box->result == YMessageBox::kLeft)
        application->changeLayout("ShopMoney");
}
