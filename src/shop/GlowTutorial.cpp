#include "shop/GlowTutorial.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"

namespace {

class EmptiedLightListener : public EventListener {
public:
    bool onEvent(Event* event) override {
        if (!event || event->name != event_light_power_emptied) return false;
        Config* config = appConfig();
        if (config && config->getBool(ConfigKey::glow_tutorial_enable)) GlowTutorial::incrementEndCount();
        return false;
    }
};

}  // namespace

void GlowTutorial::incrementEndCount() {
    Config* config = appConfig();
    if (!config) return;
    config->setUInt(ConfigKey::glow_end_count, config->getUInt(ConfigKey::glow_end_count) + 1);
}

void GlowTutorial::listen() {
    // The bus is never destroyed, so neither is its listener.
    static EmptiedLightListener* listener = [] {
        auto* made = new EmptiedLightListener;
        EventManager::instance()->addListener(event_light_power_emptied, made);
        return made;
    }();
    (void)listener;
}

// The steps are shown only under the sister edition's short game id; this
// build always runs as "pk", so both entry points are empty on purpose.
void GlowTutorial::start(Widget*) {}

void GlowTutorial::startTwoAHalf(Widget*) {}
