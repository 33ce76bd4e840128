/*
 * Tests the key-value behaviour of PropertyContainer through a subclass that stubs XML save and
 * load and logs each call reaching the virtual add. The tests pin down three rules: get on a
 * missing key inserts it with an empty value and returns an assignable reference, set goes through
 * add only for new keys, and keys compare case-sensitively.
 */
#include "core/PropertyContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The XML side belongs to the table built on this one; here it only records
// which accessors the base reaches through virtual calls.
class RecordingProperties : public PropertyContainer {
public:
    bool save(TiXmlElement*) override { return true; }
    bool load(const TiXmlElement*) override { return true; }
    void add(const std::string& key, const std::string& value) override {
        calls.push_back("add " + key);
        // Forwarding to the base keeps the real storage, so tests observe both that add was
        // reached and its effect.
        PropertyContainer::add(key, value);
    }
    std::vector<std::string> calls;
};

} // namespace

TEST(PropertyContainer, GetOfMissingKeyAddsItWithEmptyValue) {
    RecordingProperties p;
    EXPECT_FALSE(p.has("name"));
    EXPECT_EQ(p.get("name"), "");
    EXPECT_TRUE(p.has("name"));
    p.get("name") = "Fire";
    EXPECT_EQ(p.get("name"), "Fire");
}

TEST(PropertyContainer, SetAddsMissingKeysThroughAddAndAssignsPresentOnes) {
    RecordingProperties p;
    p.set("a", "1");
    p.set("a", "2");
    EXPECT_EQ(p.get("a"), "2");
    // The second set assigns in place, so add was reached only once.
    EXPECT_EQ(p.calls, std::vector<std::string>{"add a"});
    // A direct add on a present key overwrites its value.
    p.add("a", "3");
    EXPECT_EQ(p.get("a"), "3");
}

TEST(PropertyContainer, KeysAreCaseSensitiveAndRemoveIgnoresMissingKeys) {
    RecordingProperties p;
    p.set("Key", "upper");
    p.set("key", "lower");
    // No stored key matches "KEY" exactly, so nothing is removed and no error follows.
    p.remove("KEY");
    EXPECT_EQ(p.properties().size(), 2u);
    p.remove("Key");
    EXPECT_FALSE(p.has("Key"));
    EXPECT_EQ(p.get("key"), "lower");
    p.clear();
    EXPECT_TRUE(p.properties().empty());
}
