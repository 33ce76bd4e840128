#include "shop/BonusChecker.h"

#include "app/Application.h"
#include "shop/BonusPack.h"

namespace {

BonusChecker* g_checker = nullptr;
bool g_created = false;

} // namespace

BonusChecker* BonusChecker::createInstance() {
    if (!g_created) {
        g_checker = new BonusChecker();
        g_created = true;
    }
    return g_checker;
}

BonusChecker* BonusChecker::instance() { return g_checker; }

void BonusChecker::deleteInstance() {
    if (!g_created) return;
    delete g_checker;
    g_checker = nullptr;
    g_created = false;
}

void BonusChecker::showReward(BonusPack* boughtPack, BonusPack* bonusPack, const std::string& textKey, int tag) {
    const bool bought = boughtPack != nullptr;
    for (const BonusPack* pack : {boughtPack, bonusPack})
        if (pack && pack->needApply) pack->give(bought);
    if (Application* application = getApplication())
        application->showMessageBox(nullptr, tag, textKey, "DISMISS", std::string());
}
