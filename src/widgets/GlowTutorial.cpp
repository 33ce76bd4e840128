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

// The steps are shown only under the sister edition's short game id; this
// build always runs as "pk", so both entry points are empty on purpose.
void GlowTutorial::start(Widget*) {}

void GlowTutorial::startTwoAHalf(Widget*) {}
