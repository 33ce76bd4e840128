// Feeds arbitrary bytes to the reader of a downloaded cloud entity (the
// table store's answer or the Steam cloud file): whatever it reads, a copy
// always has a payload and a first count other than 0.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/cloud/CloudPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CloudEntity entity = readCloudEntity(std::string(reinterpret_cast<const char*>(data), size));
    if (entity.outcome == CloudEntityOutcome::Copy && (entity.payload.empty() || entity.progress.main == 0))
        std::abort();
    if (entity.outcome != CloudEntityOutcome::Copy && !entity.payload.empty())
        std::abort();
    return 0;
}
