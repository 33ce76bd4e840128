/*
 * Gives the base handler its do-nothing answers: every text key reads "custom", the image path is
 * empty, there is no reward pack, isAvailable is true, and a check answers -1 ("refused") at once,
 * handing the handler to the callback.
 */
#include "shop/BonusHandler.h"

#include "shop/BonusPack.h"

namespace {

const char kCustom[] = "custom";

}  // namespace

BonusHandler::~BonusHandler() = default;

void BonusHandler::init(const JsonValue&) {}

bool BonusHandler::isAvailable() { return true; }

BonusPack* BonusHandler::reward(bool) { return nullptr; }

std::string BonusHandler::buttonTextKey() { return kCustom; }

std::string BonusHandler::descriptionTextKey() { return kCustom; }

std::string BonusHandler::kindName() { return kCustom; }

std::string BonusHandler::messageBoxTextKey() { return kCustom; }

std::string BonusHandler::boxImagePath() { return std::string(); }

void BonusHandler::activate(const std::string&) {}

void BonusHandler::check(const std::string& key, CheckCallback callback) {
    if (callback) callback(key, -1, std::string(), this);
}
