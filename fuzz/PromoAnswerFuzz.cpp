// Feeds arbitrary bytes to the promotion manager as a cached answer, with
// every operator listening. Whatever it accepts must leave only file records
// with a path and a file name, a local path that stays under the promotion
// folder, and operator entries that point at the manager's promotions.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "promo/FullscreenPromoOperator.h"
#include "promo/InstallGamePromo.h"
#include "promo/PromoOperator.h"

namespace {

bool ownedByManager(const Promo* promo) {
    for (const auto& owned : PromoManager::instance().promos())
        if (owned.get() == promo) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool made = [] {
        PromoManager::instance();
        EpisodePromoOperator::instance();
        MainMenuPromoOperator::instance();
        ReactionResultPromoOperator::instance();
        InstallGamePromo::instance();
        FullscreenPromoOperator::instance();
        return true;
    }();
    (void)made;
    const std::string text(reinterpret_cast<const char*>(data), size);
    PromoManager& manager = PromoManager::instance();
    manager.applyPromoData(text, false);
    for (const auto& promo : manager.promos()) {
        for (const auto& file : promo->files) {
            if (file->path.empty() || file->filename.empty()) std::abort();
            const std::string local = file->getLocalPath();
            const std::string expected = std::string(PromoManager::kResourceFolder) + std::to_string(promo->id) +
                                         "/" + std::to_string(file->version) + "/" + file->filename;
            if (!local.empty() && (local != expected || file->filename.find('/') != std::string::npos ||
                                   file->filename == ".." || file->filename == "."))
                std::abort();
        }
    }
    for (const auto& entry : MainMenuPromoOperator::instance().entries())
        if (!ownedByManager(entry->promo)) std::abort();
    for (const auto& entry : FullscreenPromoOperator::instance().entries())
        if (!ownedByManager(entry->promo)) std::abort();
    return 0;
}
