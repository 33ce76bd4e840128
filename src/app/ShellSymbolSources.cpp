/*
 * Registers three named symbol sources, each a function from a key to text: "true" or "false" for
 * the one key it knows, and an empty string for any key it does not.
 */
#include "app/ShellSymbolSources.h"

#include <string>

#include "app/Application.h"
#include "core/Device.h"
#include "core/SymbolSources.h"
#include "media/Localization.h"
#include "shop/AutoOffers.h"

void registerShellSymbolSources() {
    registerSymbolSource("offers", [](const std::string& key) -> std::string {
        if (key != "doWeHaveOffers") return std::string();
        AutoOffers* offers = AutoOffers::instance();
        // A missing offers object reads as "false", the same as no running timer.
        return offers && offers->hasRunningOfferTimer() ? "true" : "false";
    });
    registerSymbolSource("layout", [](const std::string& key) -> std::string {
        if (key.empty()) return std::string();
        Application* application = getApplication();
        Device* device = getDevice();
        // Any non-empty key is taken as a layout file name; without an application or a device the
        // answer is "false", not empty.
        if (!application || !device) return "false";
        return device->resourceExists(application->aspectPath(key)) ? "true" : "false";
    });
    registerSymbolSource("links", [](const std::string& key) -> std::string {
        if (key != "any") return std::string();
        Application* application = getApplication();
        const Localization* texts = application ? application->getLocalization() : nullptr;
        return texts && texts->hasLinks() ? "true" : "false";
    });
}
