/*
 * Defines the manager's constructor and destructor as defaulted.
 */
#include "online/CloudManager.h"

CloudManager::CloudManager() = default;

CloudManager::~CloudManager() = default;
