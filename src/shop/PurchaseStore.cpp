/*
 * Reads and writes the purchase table as XML text through TinyXML. parsePurchaseStore fills a
 * caller's map from the text, and purchaseStoreText prints a map back. Both key their entries with
 * purchaseKeyOf, so a table that is printed and parsed again lands on the same keys.
 */
#include "shop/PurchaseStore.h"

#include <tinyxml.h>

#include <cstdlib>

#include "utils/XmlHelpers.h"

namespace {

// Null gives 0, and so does any text strtol cannot read as a number. A value outside 0..4 also
// gives 0, so "7" reads as 0.
int readStatus(const char* text) {
    if (!text) return 0;
    long value = std::strtol(text, nullptr, 10);
    return value < 0 || value > 4 ? 0 : static_cast<int>(value);
}

} // namespace

std::string purchaseKeyOf(const std::string& storeId, const std::string& receipt) {
    return receipt.empty() ? "_" + storeId : receipt;
}

bool parsePurchaseStore(const std::string& text, std::map<std::string, InAppPurchase>& purchases) {
    TiXmlDocument document;
    if (!xmlParseText(&document, text)) return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    for (const TiXmlElement* element = root->FirstChildElement("Purchase"); element;
         element = element->NextSiblingElement("Purchase")) {
        const char* name = element->Attribute("name");
        if (!name) continue;
        const char* receipt = element->Attribute("receipt");
        InAppPurchase purchase(name, receipt ? receipt : "", readStatus(element->Attribute("status")));
        // emplace leaves an existing key untouched, so when two rows share a receipt the first one
        // in the text wins.
        purchases.emplace(purchaseKeyOf(purchase.name, purchase.receipt), purchase);
    }
    return true;
}

std::string purchaseStoreText(const std::map<std::string, InAppPurchase>& purchases) {
    TiXmlDocument document;
    auto* root = new TiXmlElement("Purchases");
    document.LinkEndChild(root);
    for (const auto& entry : purchases) {
        const InAppPurchase& purchase = entry.second;
        auto* element = new TiXmlElement("Purchase");
        element->SetAttribute("name", purchase.name);
        element->SetAttribute("receipt", purchase.receipt);
        element->SetAttribute("status", purchase.status == 3 ? 2 : purchase.status);
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    return printer.CStr();
}
