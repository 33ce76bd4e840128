#include "widgets/GroupImagesManager.h"

GroupImagesManager::GroupImagesManager() = default;

GroupImagesManager::~GroupImagesManager() = default;
