#pragma once
// The purchase store file "purchases.xml": one "Purchase" element per
// recorded purchase under the root, keyed by its receipt, or "_" + its name
// when it has none.

#include <map>
#include <string>

#include "core/InAppPurchase.h"

std::string purchaseKeyOf(const std::string& storeId, const std::string& receipt);
// Adds every "Purchase" with a "name" under the first element, whatever its
// name; a missing receipt reads as empty, a status as atoi reads it and
// outside 0..4 as 0; an earlier key is kept. False when the text is no XML
// document.
bool parsePurchaseStore(const std::string& text, std::map<std::string, InAppPurchase>& purchases);
// The table in key order, tab-indented, without declaration; status 3 (the
// finish is with the store) is written as 2.
std::string purchaseStoreText(const std::map<std::string, InAppPurchase>& purchases);
