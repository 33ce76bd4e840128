#include "shop/MessageBoxRateNew.h"

#include "app/Application.h"
#include "core/Device.h"

#include <memory>
#include <utility>

MessageBoxRateNew::MessageBoxRateNew(const std::string& layoutPath) : YMessageBox(layoutPath) {}

MessageBoxRateNew* MessageBoxRateNew::show(const std::string& layoutPath) {
    Application* application = getApplication();
    if (!application) return nullptr;
    auto box = std::make_unique<MessageBoxRateNew>(layoutPath);
    MessageBoxRateNew* self = box.get();
    application->fillMessageBox(std::move(box), self, 0, "MESSAGEBOX_RATE_NEW", "MESSAGEBOX_RATE_NEW_YES",
                                "MESSAGEBOX_RATE_NEW_LATER");
    return self;
}

void MessageBoxRateNew::dialogDidClose(Dialog* dialog, int32_t /*tag*/) {
    if (dialog != this || result != kLeft) return;
    if (Device* device = getDevice()) device->rateGame();
}
