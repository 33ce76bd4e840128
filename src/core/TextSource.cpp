#include "core/TextSource.h"

#include <atomic>

namespace {

// The loader thread publishes the texts while the main thread draws.
std::atomic<TextSource*> g_source{nullptr};

}  // namespace

TextSource* textSource() { return g_source.load(std::memory_order_acquire); }

void setTextSource(TextSource* source) { g_source.store(source, std::memory_order_release); }

std::string lookupText(const std::string& key) {
    const TextSource* source = textSource();
    return source ? source->getText(key) : key;
}
