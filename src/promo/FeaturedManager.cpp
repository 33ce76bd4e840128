#include "promo/FeaturedManager.h"

FeaturedManager::FeaturedManager() = default;

FeaturedManager::~FeaturedManager() = default;
