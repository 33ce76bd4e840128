#include "shop/MessageBoxRateNew.h"

#include "app/Application.h"
#include "core/Device.h"


MessageBoxRateNew::MessageBoxRateNew(const std::string& layoutPath) : YMessageBox(layoutPath) {}

MessageBoxRateNew* MessageBoxRateNew::show(const std::string& layoutPath) {
    Application* application = getApplication();
    if (!application) return nullptr;
    // Deletes itself once the queue has told it that it closed.
    auto* box = new MessageBoxRateNew(layoutPath);
    application->fillMessageBox(box, box, 0, "MESSAGEBOX_RATE_NEW", "MESSAGEBOX_RATE_NEW_YES",
                                "MESSAGEBOX_RATE_NEW_LATER");
    return box;
}

void MessageBoxRateNew::dialogDidClose(Dialog* dialog, int32_t /*tag*/) {
    if (dialog != this) return;
    if (result == kLeft)
        if (Device* device = getDevice()) device->rateGame();
    delete this;
}
