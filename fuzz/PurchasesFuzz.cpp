// Feeds arbitrary bytes to the reader of the purchase store file: every
// status it keeps is one of 0..4, and what it writes back reads again.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "shop/PurchaseStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, InAppPurchase> purchases;
    if (!parsePurchaseStore(text, purchases))
        return 0;
    for (const auto& entry : purchases)
        if (entry.second.status < 0 || entry.second.status > 4)
            std::abort();
    std::map<std::string, InAppPurchase> again;
    if (!parsePurchaseStore(purchaseStoreText(purchases), again))
        std::abort();
    return 0;
}
