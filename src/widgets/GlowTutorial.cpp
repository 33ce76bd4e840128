#include "widgets/GlowTutorial.h"

#include "app/Application.h"
#include "core/Config.h"

namespace {
const char kEndCountKey[] = "glow_end_count";
}

void GlowTutorial::incrementEndCount() {
    Application* application = getApplication();
    Config* config = application ? application->getConfig() : nullptr;
    if (!config) return;
    config->setUInt(kEndCountKey, config->getUInt(kEndCountKey) + 1);
}
