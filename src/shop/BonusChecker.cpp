#include "shop/BonusChecker.h"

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
