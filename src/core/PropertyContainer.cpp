/*
 * Keeps every pair in the one ordered map m_properties; set chooses between get and add by asking
 * has, so a subclass that overrides those accessors sees each write go through them.
 */
#include "core/PropertyContainer.h"

bool PropertyContainer::has(const std::string& key) const {
    return m_properties.find(key) != m_properties.end();
}

std::string& PropertyContainer::get(const std::string& key) {
    return m_properties[key];
}

void PropertyContainer::set(const std::string& key, const std::string& value) {
    if (has(key))
        get(key) = value;
    else
        add(key, value);
}

void PropertyContainer::add(const std::string& key, const std::string& value) {
    m_properties[key] = value;
}

void PropertyContainer::remove(const std::string& key) {
    m_properties.erase(key);
}

void PropertyContainer::clear() {
    m_properties.clear();
}
