#pragma once
// The settings the window needs before the settings store exists, served to
// the store as its outside layer: "Windowed" (absent means fullscreen) and
// "CustomCursor", kept in the player's registry file (CRegistry). One
// instance per process through instance(); tests make their own on a file of
// their choosing.

#include "core/ExternalConfig.h"
#include "core/Singleton.h"
#include "platform/win/CRegistry.h"

#include <set>
#include <string>

class Win32ExternalCfg : public ExternalConfig, public Singleton<Win32ExternalCfg> {
public:
    explicit Win32ExternalCfg(std::string registryPath = CRegistry::defaultPath());
    ~Win32ExternalCfg() override;

    void onConfigLoaded() override;
    void onConfigSaved() override;
    // Whether the key is one of the known ones; the file is not asked.
    bool hasKey(const std::string& key) override;
    // Nothing unless both key and value are non-empty: an empty value keeps
    // what is stored.
    void setString(const std::string& key, const std::string& value) override;
    // The stored text; empty for an empty key, an absent value or an
    // unreadable file.
    std::string getString(const std::string& key) override;
    void setBool(const std::string& key, bool value) override;
    // False for an empty key or text; else the text read as a decimal number
    // is not 0 ("2" reads true).
    bool getBool(const std::string& key) override;

    CRegistry& registry() { return m_registry; }

private:
    const std::set<std::string> m_knownKeys;
    CRegistry m_registry;
};
