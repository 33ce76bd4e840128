#include "online/cloud/CloudManager.h"

CloudManager::CloudManager() = default;

CloudManager::~CloudManager() = default;
