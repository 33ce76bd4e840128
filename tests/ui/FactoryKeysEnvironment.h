#pragma once
// For test programs that make widgets, effectors, goods or the edition's
// objects by key without constructing an Application (whose constructor
// enters the keys) or running main: enters the same keys once, before the
// program's first test. A test of the shell first adds the shell's offers
// (the widget tree knows only its own floors'):
//   const testing::Environment* const s_keys = enterFactoryKeys();
//   ... enterFactoryKeys(FactoryKeysEnvironment::ApplicationKeys, &addShellFactoryOffers);

#include <gtest/gtest.h>

#include "ui/FactoryKeys.h"

class FactoryKeysEnvironment : public testing::Environment {
public:
    enum Keys { ApplicationKeys = 1, StartupKeys = 2 };

    explicit FactoryKeysEnvironment(int keys, void (*addOffers)() = nullptr) : m_keys(keys), m_addOffers(addOffers) {}

    void SetUp() override {
        if (m_addOffers) m_addOffers();
        if (m_keys & StartupKeys) registerStaticClasses();
        if (m_keys & ApplicationKeys) {
            registerWidgetClasses();
            registerGameClasses();
            registerLayoutClasses();
            registerEffectorClasses();
            registerCommodityClasses();
            registerTransitionClasses();
        }
    }

private:
    int m_keys;
    void (*m_addOffers)();
};

inline const testing::Environment* enterFactoryKeys(int keys = FactoryKeysEnvironment::ApplicationKeys,
                                                    void (*addOffers)() = nullptr) {
    return testing::AddGlobalTestEnvironment(new FactoryKeysEnvironment(keys, addOffers));
}
