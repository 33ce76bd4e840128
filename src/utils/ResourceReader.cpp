#include "utils/ResourceReader.h"

#include <atomic>

namespace {

// Loader threads read while the main thread installs the device.
std::atomic<ResourceReader> g_reader{nullptr};

} // namespace

void setResourceReader(ResourceReader reader) { g_reader.store(reader, std::memory_order_release); }

bool readResourceText(const std::string& path, std::string& text)
{
    const ResourceReader reader = g_reader.load(std::memory_order_acquire);
    return reader && reader(path, text);
}
