/*
 * Adapts the player's registry file to the settings store's outside-layer interface. Strings pass
 * straight through to CRegistry, and booleans are stored as the strings "1" and "0". hasKey
 * answers from a fixed set of two names and never reads the file.
 */
#include "platform/win/Win32ExternalCfg.h"

#include "utils/ofUtils.h"

Win32ExternalCfg::Win32ExternalCfg(std::string registryPath)
    : m_knownKeys{"Windowed", "CustomCursor"}, m_registry(std::move(registryPath)) {}

Win32ExternalCfg::~Win32ExternalCfg() = default;

void Win32ExternalCfg::onConfigLoaded() {}

void Win32ExternalCfg::onConfigSaved() {}

bool Win32ExternalCfg::hasKey(const std::string& key) { return m_knownKeys.count(key) > 0; }

void Win32ExternalCfg::setString(const std::string& key, const std::string& value) {
    if (key.empty() || value.empty()) return;
    m_registry.setString(key, value);
}

std::string Win32ExternalCfg::getString(const std::string& key) {
    std::string value;
    if (!key.empty()) m_registry.getString(key, value);
    return value;
}

void Win32ExternalCfg::setBool(const std::string& key, bool value) {
    // This goes through setString, and "0" is a non-empty value, so false is really written rather
    // than skipped as an empty value would be.
    if (!key.empty()) setString(key, value ? "1" : "0");
}

bool Win32ExternalCfg::getBool(const std::string& key) {
    if (key.empty()) return false;
    std::string text = getString(key);
    // This reads back what setBool wrote: "1" gives 1 and so true, "0" gives 0 and so false.
    return !text.empty() && ofToInt(text) != 0;
}
