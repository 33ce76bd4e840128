/*
 * Checks FactoryRegistry, which maps keys to creator functions that return new FactoryObjects.
 * Lookup ignores ASCII case, and a later registration under the same folded key replaces the
 * earlier creator. create<T> returns the new object only when it is a T. Otherwise it deletes the
 * object and returns null, and the global counters confirm that no object leaks. Each test
 * registers under its own key, and SetUp resets the counters.
 */
#include "core/FactoryRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// g_widgetsMade counts every FakeWidget constructed and g_widgetsAlive counts those not yet
// destroyed. The WrongClass test compares the two to prove that rejected objects are deleted.
int g_widgetsAlive = 0;
int g_widgetsMade = 0;

class FakeWidget : public im::FactoryObject {
public:
    FakeWidget() { ++g_widgetsAlive; ++g_widgetsMade; }
    ~FakeWidget() override { --g_widgetsAlive; }
    virtual std::string kind() const { return "widget"; }
};

class FakeButton : public FakeWidget {
public:
    std::string kind() const override { return "button"; }
};

class FakeGood : public im::FactoryObject {};

// Stands for a creator that cannot make its object: create must turn this into null rather than
// fail.
im::FactoryObject* failingCreator() { return nullptr; }

// Registered during static initialisation, before the table was ever asked for.
FactoryRegistration s_staticRegistration("FactoryTestStatic", &createFactoryObject<FakeButton>);

class FactoryRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_widgetsAlive = 0;
        g_widgetsMade = 0;
    }
};

} // namespace

TEST_F(FactoryRegistryTest, StaticRegistrationObjectRegistersAtProgramStart) {
    EXPECT_TRUE(s_staticRegistration.registered());
    // The registration object has run by the time the test starts, and the mixed-case key still
    // finds it. The FakeButton comes back through its FakeWidget base.
    FakeWidget* w = FactoryRegistry::create<FakeWidget>("factorytestSTATIC");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind(), "button");
    delete w;
}

TEST_F(FactoryRegistryTest, KeysAreLookedUpWithoutRegardToCase) {
    FactoryRegistry::registerClass("CaseButton", &createFactoryObject<FakeButton>);
    for (const char* key : {"CaseButton", "casebutton", "CASEBUTTON", "cAsEbUtToN"}) {
        SCOPED_TRACE(key);
        FakeWidget* w = FactoryRegistry::create<FakeWidget>(key);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->kind(), "button");
        delete w;
    }
    // Only ASCII letters fold: a different byte is a different key.
    EXPECT_EQ(FactoryRegistry::create<FakeWidget>("CaseButton_"), nullptr);
    EXPECT_EQ(FactoryRegistry::create<FakeWidget>("CaseButto"), nullptr);
}

TEST_F(FactoryRegistryTest, LaterRegistrationReplacesTheCreator) {
    FactoryRegistry::registerClass("Replaced", &createFactoryObject<FakeWidget>);
    FactoryRegistry::registerClass("REPLACED", &createFactoryObject<FakeButton>);
    // Both spellings fold to one key, so the table holds one entry for them, and that entry has
    // the second creator.
    EXPECT_EQ(FactoryRegistry::creators().count("replaced"), 1u);
    FakeWidget* w = FactoryRegistry::create<FakeWidget>("Replaced");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind(), "button");
    delete w;
}

TEST_F(FactoryRegistryTest, UnknownKeyOrFailedCreatorGivesNullAndCreatesNothing) {
    EXPECT_EQ(FactoryRegistry::create<FakeWidget>("NoSuchClassAnywhere"), nullptr);
    EXPECT_EQ(FactoryRegistry::create<FakeWidget>(""), nullptr);
    FactoryRegistry::registerClass("OutOfMemory", &failingCreator);
    EXPECT_EQ(FactoryRegistry::create<FakeWidget>("OutOfMemory"), nullptr);
    // No creator ran for the unknown or empty keys, and the failing creator builds no FakeWidget,
    // so nothing was counted.
    EXPECT_EQ(g_widgetsMade, 0);
}

TEST_F(FactoryRegistryTest, WrongClassIsDeletedAndNullReturned) {
    FactoryRegistry::registerClass("PlainWidget", &createFactoryObject<FakeWidget>);
    EXPECT_EQ(FactoryRegistry::create<FakeButton>("PlainWidget"), nullptr);
    EXPECT_EQ(FactoryRegistry::create<FakeGood>("PlainWidget"), nullptr);
    // Each of the two calls built a FakeWidget, found it was not the requested type, and deleted
    // it.
    EXPECT_EQ(g_widgetsMade, 2);
    EXPECT_EQ(g_widgetsAlive, 0);

    // A derived class is accepted as its base.
    FactoryRegistry::registerClass("DerivedButton", &createFactoryObject<FakeButton>);
    // FakeButton reaches im::FactoryObject through FakeWidget, so asking for a base of the created
    // class succeeds.
    im::FactoryObject* any = FactoryRegistry::create<im::FactoryObject>("DerivedButton");
    EXPECT_NE(any, nullptr);
    delete any;
}

TEST(FactoryKeyLess, FoldsUpperCaseToLowerBeforeComparingBytes) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // '_' (0x5F) lies between 'Z' (0x5A) and 'a' (0x61): folding to lower case
    // puts it before every letter, whatever case the letter was written in.
    const Case cases[] = {
        {"_", "B", true},   {"B", "_", false}, {"a", "B", true},  {"B", "a", false},
        {"ab", "AB", false}, {"AB", "ab", false}, {"ab", "abc", true}, {"ABC", "ab", false},
        {"", "a", true},    {"\xC3\x89", "\xC3\xA9", true}, // non-ASCII bytes do not fold
    };
    // FactoryKeyLess is the ordering that makes keys differing only in ASCII case the same key, as
    // the lookup tests above rely on.
    FactoryKeyLess less;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(less(c.a, c.b), c.less);
    }
}
