#include "shop/AutoAction.h"

AutoAction::AutoAction() = default;

AutoAction::~AutoAction() = default;
