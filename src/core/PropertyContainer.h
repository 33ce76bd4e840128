#pragma once
// A text-to-text table with overridable accessors: the base of the property
// tables that widgets, games and the application carry and save. Keys compare
// byte for byte. Used by the thread that owns the carrying object; no lock.
// Saving and loading are left to the XML-backed table built on it.

#include "core/ISerializable.h"

#include <map>
#include <string>

class PropertyContainer : public ISerializable {
public:
    using Map = std::map<std::string, std::string>;

    PropertyContainer() = default;
    ~PropertyContainer() override = default;

    virtual bool has(const std::string& key) const;
    // The stored value; a missing key is added with an empty value first.
    virtual std::string& get(const std::string& key);
    // Assigns through get when the key is present, otherwise goes through add.
    virtual void set(const std::string& key, const std::string& value);
    // Inserts the key or overwrites its value.
    virtual void add(const std::string& key, const std::string& value);
    // A missing key is ignored.
    virtual void remove(const std::string& key);
    virtual void clear();

    const Map& properties() const { return m_properties; }

protected:
    Map m_properties;
};
