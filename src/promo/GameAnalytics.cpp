#include "promo/GameAnalytics.h"

GameAnalytics::GameAnalytics() = default;

GameAnalytics::~GameAnalytics() = default;
