// Feeds arbitrary bytes to the reader of save archives (a zip that came back
// from the cloud): an archive yields entries only when every one is whole,
// plainly named and within the caps, and then all of them.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/MemoryZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<MemoryZip> zip = MemoryZip::open(data, size);
    if (!zip)
        std::abort();
    size_t total = 0;
    size_t entrySize = 0;
    std::string name;
    while (std::unique_ptr<unsigned char[]> bytes = zip->readEntry(entrySize, name)) {
        if (!MemoryZip::isPlainEntryName(name) || entrySize > MemoryZip::kMaxEntrySize)
            std::abort();
        total += entrySize;
        if (total > MemoryZip::kMaxTotalSize)
            std::abort();
    }
    // A reader never writes.
    if (zip->finish(entrySize) || entrySize != 0 || zip->addEntry("a", "b", 1))
        std::abort();
    return 0;
}
