/*
 * Holds the published text source and text order in atomics. They are stored with release and
 * loaded with acquire, so readers on another thread see a source published on one thread complete.
 */
#include "core/TextSource.h"

#include <atomic>

namespace {

// The loader thread publishes the texts while the main thread draws.
std::atomic<TextSource*> g_source{nullptr};
std::atomic<TextOrder> g_order{nullptr};

}  // namespace

TextSource* textSource() { return g_source.load(std::memory_order_acquire); }

void setTextSource(TextSource* source) { g_source.store(source, std::memory_order_release); }

std::string lookupText(const std::string& key) {
    const TextSource* source = textSource();
    // Without a source, the key is its own text.
    return source ? source->getText(key) : key;
}

void setTextOrder(TextOrder order) { g_order.store(order, std::memory_order_release); }

bool lessByText(const std::string& keyA, const std::string& keyB) {
    const TextOrder order = g_order.load(std::memory_order_acquire);
    return order ? order(keyA, keyB) : keyA < keyB;
}
