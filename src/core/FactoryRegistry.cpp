/*
 * Implements the process-wide creator table: keys are ordered with ASCII upper-case letters
 * folded, the map is allocated on first use and lives until exit, and each static registration
 * object writes into it as it is constructed.
 */
#include "core/FactoryRegistry.h"

namespace {

inline unsigned char foldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

// Compares folded bytes up to the shorter length, so "Button" and "BUTTON" are equal (neither is
// less) and the map holds them as one key.
bool FactoryKeyLess::operator()(const std::string& a, const std::string& b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = foldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = foldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    // On a common prefix the shorter key sorts first: "but" comes before "button".
    return a.size() < b.size();
}

FactoryCreatorMap& FactoryRegistry::creators() {
    // Deliberately leaked: registration objects run during static
    // initialisation in any order, and creators are looked up until exit.
    static FactoryCreatorMap* table = new FactoryCreatorMap();
    return *table;
}

void FactoryRegistry::registerClass(const std::string& key, FactoryCreator creator) {
    // operator[] keeps the spelling of the key stored first and overwrites only the creator.
    creators()[key] = creator;
}

FactoryCreator FactoryRegistry::findCreator(const std::string& key) {
    const FactoryCreatorMap& table = creators();
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

FactoryRegistration::FactoryRegistration(const char* key, FactoryCreator creator) {
    FactoryRegistry::registerClass(key, creator);
    m_registered = true;
}
