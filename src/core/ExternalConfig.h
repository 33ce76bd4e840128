#pragma once
// A small outside key/value store that the settings store asks first: keys it
// holds are read from it and written to it, never to the settings file. The
// settings store does not own it; the application installs none.

#include <string>

class ExternalConfig {
public:
    virtual ~ExternalConfig() = default;
    // Told at the end of Config::load and of Config::save.
    virtual void onConfigLoaded() = 0;
    virtual void onConfigSaved() = 0;
    virtual bool hasKey(const std::string& key) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual std::string getString(const std::string& key) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual bool getBool(const std::string& key) = 0;
};
