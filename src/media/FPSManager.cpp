/*
 * Frame update that does nothing; the window loop paces frames.
 */
#include "media/FPSManager.h"

void FPSManager::update(double& /*elapsedMs*/) {}
