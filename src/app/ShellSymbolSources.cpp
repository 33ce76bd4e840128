#include "app/ShellSymbolSources.h"

#include <string>

#include "core/SymbolSources.h"
#include "shop/AutoOffers.h"

void registerShellSymbolSources() {
    registerSymbolSource("offers", [](const std::string& key) -> std::string {
        if (key != "doWeHaveOffers") return std::string();
        AutoOffers* offers = AutoOffers::instance();
        return offers && offers->hasRunningOfferTimer() ? "true" : "false";
    });
}
