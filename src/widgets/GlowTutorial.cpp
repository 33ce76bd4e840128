#include "widgets/GlowTutorial.h"

#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"

void GlowTutorial::incrementEndCount() {
    Application* application = getApplication();
    Config* config = application ? application->getConfig() : nullptr;
    if (!config) return;
    config->setUInt(ConfigKey::glow_end_count, config->getUInt(ConfigKey::glow_end_count) + 1);
}
