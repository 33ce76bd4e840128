#pragma once
// The process-wide table of creators, keyed by class key without regard to
// ASCII letter case ("Button", "button" and "BUTTON" are one key). Filled during
// static initialisation and the application's constructor, read afterwards;
// the table is never destroyed, so creators stay reachable during exit.

#include "core/FactoryObject.h"

#include <map>
#include <new>
#include <string>

// Byte-wise order with ASCII upper-case letters folded to lower case.
struct FactoryKeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using FactoryCreatorMap = std::map<std::string, FactoryCreator, FactoryKeyLess>;

class FactoryRegistry {
public:
    // The table, allocated by the first call (which may come from a static
    // registration object) and never freed.
    static FactoryCreatorMap& creators();

    // Stores the creator; a later registration of an equal key replaces it.
    static void registerClass(const std::string& key, FactoryCreator creator);

    // A new object of the class registered under the key, owned by the caller,
    // or null when the key is unknown, the creator failed or the object is not
    // a T (that object is deleted before returning).
    template <class T>
    static T* create(const std::string& key);

private:
    static FactoryCreator findCreator(const std::string& key);
};

// The creator of one class: allocation failure gives null instead of throwing.
template <class T>
im::FactoryObject* createFactoryObject() {
    return new (std::nothrow) T();
}

// A static object of this type registers a class at program start:
//   static FactoryRegistration s_reg("Button", &createFactoryObject<Button>);
class FactoryRegistration {
public:
    FactoryRegistration(const char* key, FactoryCreator creator);
    bool registered() const { return m_registered; }

private:
    bool m_registered = false;
};

template <class T>
T* FactoryRegistry::create(const std::string& key) {
    FactoryCreator creator = findCreator(key);
    if (!creator)
        return nullptr;
    im::FactoryObject* object = creator();
    if (!object)
        return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
        delete object;
    return typed;
}
