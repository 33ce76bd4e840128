#include "shop/AutoAction.h"

AutoAction::AutoAction() = default;

AutoAction::~AutoAction() = default;

bool AutoAction::findAction(const std::string&, int64_t&) { return false; }
