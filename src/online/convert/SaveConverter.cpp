#include "online/convert/SaveConverter.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"

#include <memory>

namespace {

// The first edition's 1.6.x settings: no version, but its episode progress.
bool isOldPMSave(const Config& old) {
    return !old.hasKey(ConfigKey::version) && old.hasKey("max_episode") && old.hasKey("has_save_princess") &&
           old.hasKey("passed_save_princess");
}

// The second edition's 1.4.x settings.
bool isOldPCSave(const Config& old) { return !old.hasKey(ConfigKey::version) && old.hasKey("max_episode"); }

} // namespace

bool convertSaveOfEdition(const Config& parsed) {
    Device* device = getDevice();
    if (!device) return false;
    const std::string gameId = device->getGameID();
    if (gameId == "PellixMorv") return isOldPMSave(parsed);
    if (gameId == "PellixCastr") return isOldPCSave(parsed);
    return false;
}

bool applyOldConfig(Config* store, SaveConverter& converter) {
    if (!store) return false;
    std::unique_ptr<Config> old = store->createFromText();
    if (!old) return false;
    const bool converted = converter.convert(*store, *old);
    if (converted) store->clearRawUserText();
    return converted;
}
