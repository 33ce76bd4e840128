/*
 * Hands out browsers from an installable factory kept in one function-local static, or from the
 * browser module while that factory is empty.
 */
#include "kit/browser/EmbeddedBrowser.h"

#include "kit/browser/BrowserModule.h"

namespace {

EmbeddedBrowser::Factory& factory() {
    static EmbeddedBrowser::Factory s_factory;
    return s_factory;
}

}  // namespace

std::unique_ptr<EmbeddedBrowser> EmbeddedBrowser::make() {
    if (factory()) return factory()();
    return BrowserModule::makeBrowser();
}

void EmbeddedBrowser::setFactory(Factory newFactory) { factory() = std::move(newFactory); }
