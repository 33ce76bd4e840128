#pragma once
// The application's answers to the statistics: its games, goods, language and
// screens. Made with the statistics queue, which owns it.

#include "promo/StatisticsHost.h"

#include <memory>

class Application;

std::unique_ptr<StatisticsHost> makeStatisticsHost(Application& application);
