#pragma once
// For test programs that make widgets, effectors, goods or the edition's
// objects by key without constructing an Application (whose constructor
// enters the keys) or running main: enters the same keys once, before the
// program's first test.
//   const testing::Environment* const s_keys = enterFactoryKeys();

#include <gtest/gtest.h>

#include "ui/FactoryKeys.h"

class FactoryKeysEnvironment : public testing::Environment {
public:
    enum Keys { ApplicationKeys = 1, StartupKeys = 2 };

    explicit FactoryKeysEnvironment(int keys) : m_keys(keys) {}

    void SetUp() override {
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
};

inline const testing::Environment* enterFactoryKeys(int keys = FactoryKeysEnvironment::ApplicationKeys) {
    return testing::AddGlobalTestEnvironment(new FactoryKeysEnvironment(keys));
}
