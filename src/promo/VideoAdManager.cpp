#include "promo/VideoAdManager.h"

VideoAdManager::VideoAdManager() = default;

VideoAdManager::~VideoAdManager() = default;
