/*
 * Tests the settings store, Config, against devices that keep files in memory or in a real
 * temporary folder. The ConfigStore fixture installs a FlakyDevice through installDevice and
 * points a fresh store at a shipped resource path and a user path. Tests seed the device's file
 * map, drive parse, load, the setters and save, and then inspect the stored text. FakeExternal
 * stands in for an outside store that the getters and setters consult, and encipher builds
 * ciphertext with OpenSSL, independently of the store, so deciphering can be checked. The
 * ConfigOnDisk tests use the local file device, and the last one also uses TestServices' writer
 * and main-thread queue to follow a write that fails later.
 */
#include "core/Config.h"

#include "core/TestServices.h"
#include "core/ConfigKeys.h"
#include "core/ConfigOnDisk.h"
#include "core/ExternalConfig.h"
#include "core/ScriptableDevice.h"
#include "core/LocalFilesDevice.h"
#include "core/FileText.h"
#include "core/SecretSettings.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Shipped settings path; the layering test shows that the user file read after it overrides its
// values.
const char kShipped[] = "/res/data/config.txt";
// User settings path; save writes here, and the store keeps ".last" and ".broken" copies beside
// it.
const char kUser[] = "/home/config.txt";

// Documents in memory; writes can be made to fail.
class FlakyDevice : public ScriptableDevice {
public:
    // When set, every document write reports failure and leaves the files as they were; reads
    // still go to ScriptableDevice.
    bool failWrites = false;
    bool writeDocument(const std::string& path, const std::string& text) override {
        if (failWrites) return false;
        return ScriptableDevice::writeDocument(path, text);
    }
};

// Each test gets a new in-memory device and a store that reads kShipped, then kUser, and saves to
// kUser.
class ConfigStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is kept after the unique_ptr hands the device to installDevice, so tests
        // can reach files and failWrites until TearDown installs nullptr.
        m_device = new FlakyDevice;
        installDevice(std::unique_ptr<Device>(m_device));
        m_config.setResourceFile(kShipped);
        m_config.setUserFile(kUser);
    }
    void TearDown() override { installDevice(nullptr); }

    // operator[] creates an empty entry for an absent path, so reading a file that was never
    // written gives "" and adds the path to the map.
    std::string& file(const std::string& path) { return m_device->files[path]; }

    FlakyDevice* m_device = nullptr;
    Config m_config;
};

// Counts the load and save notifications so tests can check that each one reached the outside
// store exactly once.
class FakeExternal : public ExternalConfig {
public:
    std::map<std::string, std::string> values;
    int loaded = 0;
    int saved = 0;
    void onConfigLoaded() override { ++loaded; }
    void onConfigSaved() override { ++saved; }
    bool hasKey(const std::string& key) override { return values.count(key) > 0; }
    void setString(const std::string& key, const std::string& value) override { values[key] = value; }
    // Reading an absent key through operator[] inserts an empty entry and returns "".
    std::string getString(const std::string& key) override { return values[key]; }
    // Bools are kept as "1" or "0", and getBool is true only for exactly "1".
    void setBool(const std::string& key, bool value) override { values[key] = value ? "1" : "0"; }
    bool getBool(const std::string& key) override { return values[key] == "1"; }
};

TEST_F(ConfigStore, ParsesSettingsTextLineByLine) {
    // Traced cases: "\r\n" loses its carriage return; leading blanks are skipped and the key runs
    // to the first white space; the value is trimmed at both ends but keeps inner runs; "c" has no
    // value and is not stored; "#" starts no comment; tab and vertical tab count as white space;
    // the later "dup" wins; a lone "\r" inside "last \r value" is white space trimmed from the
    // value.
    m_config.parse("a 1\r\n  b   two  words \nc\n#old 5\n\n\tt\ttab\x0b\n"
                   "dup first\ndup second\nk\xa0v x\nlast \r value",
                   true);
    struct Case {
        const char* key;
        bool present;
        const char* value;
    } cases[] = {
        {"a", true, "1"},
        {"b", true, "two  words"},
        {"c", false, ""},
        {"#old", true, "5"},
        {"t", true, "tab"},
        {"dup", true, "second"},
        {"k\xa0v", true, "x"}, // bytes from 128 up are never white space
        {"last", true, "value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_config.hasKey(c.key), c.present) << c.key;
        EXPECT_EQ(m_config.getString(c.key), c.value) << c.key;
    }
    // Parsing counts as loading, so it leaves no unsaved change behind.
    EXPECT_FALSE(m_config.isDirty());
}

// Only values set through the setters are written, sorted by key; defaults such as "zdefault" are
// not, and an explicitly emptied value is written as its key followed by one space.
TEST_F(ConfigStore, SavesStoredValuesOnlyInKeyOrder) {
    m_config.setDefaultString("zdefault", "x");
    m_config.setDefaultString("emptied", "full");
    m_config.setString("b", "two  words");
    m_config.setString("a", "1");
    m_config.setString("emptied", "");
    ASSERT_TRUE(m_config.save());
    EXPECT_EQ(file(kUser), "a 1\nb two  words\nemptied \n");

    // An empty stored value cannot be read back: the default shows again.
    Config next;
    // A new store reads the file written above, and the value-less "emptied " line stores nothing.
    next.setUserFile(kUser);
    next.setDefaultString("emptied", "full");
    next.load();
    EXPECT_EQ(next.getString("emptied"), "full");
    EXPECT_EQ(next.getString("b"), "two  words");
}

TEST_F(ConfigStore, LayersDefaultsShippedAndUserFiles) {
    m_config.setDefaultString("only_default", "d");
    m_config.setDefaultString("shipped", "d");
    m_config.setDefaultString("both", "d");
    m_config.setString("starting", "s");
    m_config.setString("overwritten", "s");
    // "both" appears twice in the shipped file, so s2 is read last there; the user file's "u" then
    // replaces it.
    file(kShipped) = "shipped s1\nboth s1\nboth s2\noverwritten f\n";
    file(kUser) = "both u\n";
    // The setters mark the store changed before load; the load at the end of this test clears the
    // flag.
    ASSERT_TRUE(m_config.isDirty());

    m_config.load();
    EXPECT_EQ(m_config.getString("only_default"), "d");
    EXPECT_EQ(m_config.getString("shipped"), "s1");
    EXPECT_EQ(m_config.getString("both"), "u");
    EXPECT_EQ(m_config.getString("starting"), "s"); // load does not empty the values
    EXPECT_EQ(m_config.getString("overwritten"), "f");
    EXPECT_FALSE(m_config.isDirty());
}

TEST_F(ConfigStore, MissingFilesAddNothing) {
    // A provider naming a path with no file: load finds nothing to read and leaves the values
    // already set.
    m_config.setUserFileProvider([] { return std::string("/nowhere/config.txt"); });
    m_config.setString("kept", "1");
    m_config.load();
    EXPECT_EQ(m_config.getString("kept"), "1");
    EXPECT_FALSE(m_config.hasKey("anything"));
}

TEST_F(ConfigStore, ProviderWinsOverFixedUserFile) {
    file("/elsewhere/config.txt") = "from provider\n";
    file(kUser) = "from fixed\n";
    // The provider's path is used for both load and save, and the fixed kUser file is ignored; the
    // save writes the loaded line plus the new one in key order.
    m_config.setUserFileProvider([] { return std::string("/elsewhere/config.txt"); });
    m_config.load();
    EXPECT_EQ(m_config.getString("from"), "provider");
    m_config.setString("saved", "1");
    m_config.save();
    EXPECT_EQ(file("/elsewhere/config.txt"), "from provider\nsaved 1\n");
}

TEST_F(ConfigStore, ConvertsNumbersAsTheCLibraryWithThirtyTwoBits) {
    struct Case {
        const char* text;
        uint32_t asUInt;
        int32_t asInt;
    } cases[] = {
        {"", 0, 0},
        {"12", 12, 12},
        {" 12", 12, 12},
        {"\t12", 12, 12},
        {"12 ", 0, 0},
        {"0x10", 0, 0},
        {"1.5", 0, 0},
        {"true", 0, 0},
        {"-", 0, 0},
        {" ", 0, 0},
        {"+7", 7, 7},
        {"-0", 0, 0},
        {"-1", 4294967295u, -1},
        {"2147483647", 2147483647u, 2147483647},
        {"2147483648", 2147483648u, INT32_MIN},
        // Written by older builds for -1: still reads as -1.
        {"4294967295", 4294967295u, -1},
        {"4294967296", 4294967295u, INT32_MAX},
        {"99999999999999999999", 4294967295u, INT32_MAX},
        {"-2147483648", 2147483648u, INT32_MIN},
        {"-2147483649", 2147483647u, INT32_MIN},
    };
    // Nothing is stored under "n", so each getter reads the default text set for this case.
    for (const Case& c : cases) {
        m_config.setDefaultString("n", c.text);
        // Worked from the table: trailing text such as "12 " or "1.5" makes the whole text 0; "-1"
        // reads as 4294967295 unsigned; a value past 32 bits saturates to 4294967295;
        // "-2147483649" reads as 2147483647 unsigned.
        EXPECT_EQ(m_config.getUInt("n"), c.asUInt) << '"' << c.text << '"';
        // The signed reading reinterprets the 32-bit value where it fits ("2147483648" gives
        // INT32_MIN, "4294967295" gives -1) and clamps where it does not ("4294967296" gives
        // INT32_MAX, "-2147483649" gives INT32_MIN).
        EXPECT_EQ(m_config.getInt("n"), c.asInt) << '"' << c.text << '"';
        // getBool follows the unsigned reading: true exactly when it is nonzero, so "-1" is true
        // and "12 " is false.
        EXPECT_EQ(m_config.getBool("n"), c.asUInt != 0) << '"' << c.text << '"';
    }
    // An absent key reads as 0 and false.
    EXPECT_EQ(m_config.getInt("absent"), 0);
    EXPECT_FALSE(m_config.getBool("absent"));
}

TEST_F(ConfigStore, WritesSignedAndUnsignedNumbersAsTheyAre) {
    // The signed setter writes "-1", not the 32-bit unsigned text, and both getters read it back
    // through the same reinterpretation as above.
    m_config.setInt("i", -1);
    EXPECT_EQ(m_config.getString("i"), "-1");
    EXPECT_EQ(m_config.getInt("i"), -1);
    EXPECT_EQ(m_config.getUInt("i"), 4294967295u);

    m_config.setUInt("u", 4294967295u);
    EXPECT_EQ(m_config.getString("u"), "4294967295");
    EXPECT_EQ(m_config.getUInt("u"), 4294967295u);
    EXPECT_EQ(m_config.getInt("u"), -1);

    m_config.setInt("min", INT32_MIN);
    EXPECT_EQ(m_config.getInt("min"), INT32_MIN);
    // A default set as a number is kept as its decimal text, like a stored value.
    m_config.setDefaultInt("d", -5);
    EXPECT_EQ(m_config.getString("d"), "-5");
    // Bools are written as "1" and "0", which the number getters read as 1 and 0.
    m_config.setBool("yes", true);
    m_config.setBool("no", false);
    EXPECT_EQ(m_config.getString("yes"), "1");
    EXPECT_EQ(m_config.getString("no"), "0");
}

// A range is the first two white-space-separated integers; a missing or unreadable first or second
// number gives {0, 0}, while anything after the second number's digits ("3  4x", "60 120 7") is
// ignored.
TEST_F(ConfigStore, ReadsRangesAsTwoNumbers) {
    struct Case {
        const char* text;
        std::pair<int32_t, int32_t> range;
    } cases[] = {
        {"60 120", {60, 120}}, {"60 120 7", {60, 120}}, {"60", {0, 0}},     {"", {0, 0}},
        {" -5\t7", {-5, 7}},   {"a 1", {0, 0}},         {"1 b", {0, 0}},    {"3  4x", {3, 4}},
    };
    for (const Case& c : cases) {
        m_config.setDefaultString("r", c.text);
        EXPECT_EQ(m_config.getRange("r"), c.range) << '"' << c.text << '"';
    }
    // The default range is stored as the two numbers joined by one space, and their order is kept
    // even when the second is smaller.
    m_config.setDefaultRange("dr", 30, -40);
    EXPECT_EQ(m_config.getString("dr"), "30 -40");
}

TEST_F(ConfigStore, StoresOnlyChangesAndMarksThemDirty) {
    m_config.setDefaultString("k", "default");
    // A value equal to the default is not stored and makes no change, so the save below writes
    // nothing.
    m_config.setString("k", "default");
    EXPECT_FALSE(m_config.isDirty());
    m_config.save();
    EXPECT_EQ(file(kUser), "");

    m_config.setString("k", "other");
    EXPECT_TRUE(m_config.isDirty());
    m_config.clearDirty();
    // Setting the text that is already stored makes no change.
    m_config.setString("k", "other");
    EXPECT_FALSE(m_config.isDirty());

    // Back to the default text: now stored, and so saved.
    m_config.setString("k", "default");
    EXPECT_TRUE(m_config.isDirty());
    m_config.save();
    EXPECT_EQ(file(kUser), "k default\n");
}

TEST_F(ConfigStore, RefusesWhatTheSettingsFileCannotCarry) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"k", "a\nnew_line 1"}, {"k", "a\rb"}, {"two words", "v"}, {"", "v"}, {"tab\tkey", "v"}, {"nl\nkey", "v"},
    };
    for (const Case& c : cases) {
        m_config.setString(c.key, c.value);
        EXPECT_FALSE(m_config.hasKey(c.key)) << c.key;
    }
    // Refused writes leave no unsaved change.
    EXPECT_FALSE(m_config.isDirty());
    m_config.save();
    EXPECT_EQ(file(kUser), "");
    EXPECT_FALSE(m_config.hasKey("new_line"));
}

TEST_F(ConfigStore, AsksTheExternalStoreFirst) {
    FakeExternal external;
    external.values["ext"] = "outside";
    m_config.setDefaultString("ext", "default");
    m_config.setDefaultString("plain", "default");
    // With an outside store set, getString asks it first, and setString goes only to it, so the
    // store's own changed flag stays clear.
    m_config.setExternal(&external);

    EXPECT_EQ(m_config.getString("ext"), "outside");
    m_config.setString("ext", "changed");
    EXPECT_EQ(external.values["ext"], "changed");
    EXPECT_FALSE(m_config.isDirty());
    external.values["ext_only"] = "1";
    // hasKey also answers for keys held only outside.
    EXPECT_TRUE(m_config.hasKey("ext_only"));
    std::vector<std::string> keys;
    m_config.keysWithPrefix(keys, "ext");
    // Only the store's own tables are listed: "ext" comes from its defaults, and "ext_only" from
    // the outside store is not included.
    EXPECT_EQ(keys, std::vector<std::string>({"ext"}));

    m_config.load();
    m_config.save();
    EXPECT_EQ(external.loaded, 1);
    EXPECT_EQ(external.saved, 1);
    // Load and save each notify the outside store once, and the save writes nothing to the user
    // file.
    EXPECT_EQ(file(kUser), "");
}

TEST_F(ConfigStore, ListsKeysWithPrefixOnceAndSorted) {
    m_config.setDefaultString("b", "1");
    m_config.setDefaultString("ab", "1");
    m_config.setString("b", "2");
    m_config.setString("a", "2");
    m_config.setString("ba", "2");
    std::vector<std::string> keys = {"kept"};
    // Entries already in the vector stay in front; default and stored keys are merged so "b"
    // appears once, then sorted.
    m_config.keysWithPrefix(keys, "");
    EXPECT_EQ(keys, std::vector<std::string>({"kept", "a", "ab", "b", "ba"}));
    keys.clear();
    // The prefix match is at the start of the key, so "ab" is not listed.
    m_config.keysWithPrefix(keys, "b");
    EXPECT_EQ(keys, std::vector<std::string>({"b", "ba"}));
}

TEST_F(ConfigStore, NumbersTheShopBonusesInNumberOrder) {
    // Only "shop_bonus_" followed by a number is listed, so "shop_bonus_x" and
    // "disabled_shop_bonus3" are left out, and the entries sort by number, putting 2 before 10.
    for (const char* key : {"shop_bonus_0", "shop_bonus_10", "shop_bonus_2", "shop_bonus_x", "disabled_shop_bonus3"})
        m_config.setString(key, "1");
    std::vector<std::string> keys;
    m_config.numberedList(keys);
    EXPECT_EQ(keys, std::vector<std::string>({"shop_bonus_0", "shop_bonus_2", "shop_bonus_10"}));

    // Earlier entries are cut by length like the others; short ones count as
    // number 0 and keep their order among equal numbers.
    keys = {"xxxxxxxxxxx7", "short", "zzzzzzzzzzzq"};
    m_config.numberedList(keys);
    EXPECT_EQ(keys, std::vector<std::string>({"short", "shop_bonus_0", "shop_bonus_2", "xxxxxxxxxxx7", "shop_bonus_10"}));
}

TEST_F(ConfigStore, HasKeyLooksAtBothTables) {
    // A default counts as a key even when its value is empty.
    m_config.setDefaultString("default_only", "");
    m_config.setString("stored", "1");
    EXPECT_TRUE(m_config.hasKey("default_only"));
    EXPECT_TRUE(m_config.hasKey("stored"));
    EXPECT_FALSE(m_config.hasKey("missing"));
    EXPECT_FALSE(m_config.hasKey(""));
}

TEST_F(ConfigStore, FailedSaveKeepsTheFlagAndTheOldFile) {
    file(kUser) = "old 1\n";
    m_config.setString("new", "1");
    m_device->failWrites = true;
    // A failed write leaves the store marked changed and the old file untouched, so a later save
    // can try again.
    EXPECT_FALSE(m_config.save());
    EXPECT_TRUE(m_config.isDirty());
    EXPECT_EQ(file(kUser), "old 1\n");

    m_device->failWrites = false;
    EXPECT_TRUE(m_config.save());
    EXPECT_FALSE(m_config.isDirty());
    // The retry writes the full set of values, so the new file no longer holds "old 1".
    EXPECT_EQ(file(kUser), "new 1\n");
}

TEST_F(ConfigStore, ChangeDuringSavingIsNeverLeftUnsaved) {
    std::atomic<bool> done{false};
    // A second thread keeps changing 50 keys while the main thread saves whenever the flag is set;
    // this checks that a change made during a save is not lost when the save clears the flag.
    std::thread writer([&] {
        // i % 50 cycles through key0 to key49, so the last values written are 1950 to 1999.
        for (int i = 0; i < 2000; ++i) m_config.setInt("key" + std::to_string(i % 50), i);
        done = true;
    });
    while (!done) {
        if (m_config.isDirty()) m_config.save();
    }
    writer.join();
    // A clear flag promises that the file holds every value.
    if (m_config.isDirty()) m_config.save();
    ASSERT_FALSE(m_config.isDirty());
    // A separate store reads the file, and each of the 50 values must match what the writer left
    // in memory.
    Config reread;
    reread.setUserFile(kUser);
    reread.load();
    for (int i = 0; i < 50; ++i) {
        const std::string key = "key" + std::to_string(i);
        EXPECT_EQ(reread.getString(key), m_config.getString(key)) << key;
    }
}

TEST_F(ConfigStore, ReloadReadsTheFilesAgainAndAsksTheServer) {
    int requests = 0;
    // The requester is called once for each reload, and never by load.
    m_config.setConfigRequester([&] { ++requests; });
    m_config.setString("starting", "1");
    m_config.setDefaultString("default", "d");
    file(kUser) = "user 1\n";
    m_config.load();
    file(kUser) = "user 2\n";

    m_config.reload();
    // Reload drops values that were only set in memory, reads the files again, and keeps the
    // defaults.
    EXPECT_FALSE(m_config.hasKey("starting"));
    EXPECT_EQ(m_config.getString("user"), "2");
    EXPECT_EQ(m_config.getString("default"), "d");
    EXPECT_EQ(requests, 1);

    // The store is in the process-wide reload list.
    file(kUser) = "user 3\n";
    // reloadAll reaches this store without a direct call, and it asks the server again.
    IReload::reloadAll();
    EXPECT_EQ(m_config.getString("user"), "3");
    EXPECT_EQ(requests, 2);
}

// A settings file cut short is found by its missing last line feed (or, cut
// at its start, by a copy that holds settings): it is kept as ".broken", the
// settings come from the last good copy or else from its whole lines, and
// the next save writes it whole again.
TEST_F(ConfigStore, AFileCutShortFallsBackToItsLastGoodCopyAndIsKeptAside) {
    // Three lines: "mana 120\n" is 9 bytes and "tutorial_done 1\n" is 16, so substr(0, 30) keeps
    // the first two whole lines and cuts into the third.
    const std::string whole = "mana 120\ntutorial_done 1\nreactions_count 41\n";
    struct Case {
        const char* name;
        std::string text;
        std::string copy;  // empty: no copy
        std::map<std::string, std::string> read;
        bool cut;
    };
    // The first case shows that a whole file ignores an older copy that differs; "emptied, with a
    // copy" shows that an empty file counts as cut when a copy holds settings.
    const Case cases[] = {
        {"whole", whole, "mana 5\n", {{"mana", "120"}, {"tutorial_done", "1"}, {"reactions_count", "41"}}, false},
        {"cut, with a copy", whole.substr(0, 12), whole,
         {{"mana", "120"}, {"tutorial_done", "1"}, {"reactions_count", "41"}}, true},
        {"cut, no copy", whole.substr(0, 30), "", {{"mana", "120"}, {"tutorial_done", "1"}}, true},
        {"cut in the first line, no copy", "mana 1", "", {}, true},
        {"cut, the copy cut too", whole.substr(0, 12), whole.substr(0, 20), {{"mana", "120"}}, true},
        {"emptied, with a copy", "", whole, {{"mana", "120"}, {"tutorial_done", "1"}, {"reactions_count", "41"}},
         true},
        {"empty, no copy", "", "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the map keeps one case's ".last" and ".broken" files from reaching the next
        // case.
        m_device->files.clear();
        file(kUser) = c.text;
        // An empty copy text means no ".last" file is created at all.
        if (!c.copy.empty()) file(std::string(kUser) + ".last") = c.copy;
        Config config;
        config.setUserFile(kUser);
        ::testing::internal::CaptureStdout();
        config.load();
        const std::string log = ::testing::internal::GetCapturedStdout();
        for (const char* key : {"mana", "tutorial_done", "reactions_count"}) {
            const auto expected = c.read.find(key);
            EXPECT_EQ(config.getString(key), expected == c.read.end() ? "" : expected->second) << key;
        }
        // A cut file marks the store changed so that the next save writes a whole file.
        EXPECT_EQ(config.isDirty(), c.cut);
        EXPECT_EQ(log.find("ends mid-way") != std::string::npos, c.cut) << log;
        const auto broken = m_device->files.find(std::string(kUser) + ".broken");
        // A ".broken" copy is kept only when the cut file had some text, and it holds that text
        // unchanged.
        EXPECT_EQ(broken != m_device->files.end(), c.cut && !c.text.empty());
        if (broken != m_device->files.end()) {
            EXPECT_EQ(broken->second, c.text);
        }
        if (c.cut) {
            ASSERT_TRUE(config.save());
            EXPECT_TRUE(file(kUser).empty() || file(kUser).back() == '\n');
            // After the save, the file ends with a line feed and its last good copy matches it
            // byte for byte.
            EXPECT_EQ(file(kUser), file(std::string(kUser) + ".last"));
        }
    }
}

// A planted line or a count that no play wrote is refused as the file is
// read, logged, and gone from the file at the next save; the rest stays.
TEST_F(ConfigStore, ALongLineAndACountThatIsNoCountAreRefusedAndLeaveTheFile) {
    // The value alone is as long as the line cap, so with the key, the space and the line feed the
    // line is past it.
    const std::string longLine = "padding " + std::string(Config::kMaxSettingLineBytes, 'x') + "\n";
    struct Case {
        const char* name;
        std::string line;
        const char* key;
        const char* read;  // what the key reads afterwards
        const char* logged;
    };
    // The count cases refuse keys the store treats as counts when their text is negative, in
    // exponent form, past 32 bits or not a number, while "mana -5" is kept because mana is not
    // treated as a count; 4294967295 is the largest count accepted.
    const Case cases[] = {
        {"a line past the cap", longLine, "padding", "", "the line of \"padding\" is"},
        {"a negative count", "reactions_count -2147483648\n", "reactions_count", "", "holds no count"},
        {"a count in exponent form", "reactions_count 1e308\n", "reactions_count", "", "holds no count"},
        {"a count past 32 bits", "fortune_spin_count 4294967296\n", "fortune_spin_count", "", "holds no count"},
        {"words for the run number", "session_num many\n", "session_num", "", "holds no count"},
        {"the largest count", "reactions_count 4294967295\n", "reactions_count", "4294967295", nullptr},
        {"a plain count", "voice_no_count 7\n", "voice_no_count", "7", nullptr},
        {"a number that is no count", "mana -5\n", "mana", "-5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->files.clear();
        // The refused line sits between two good lines so the test can show that the lines around
        // it are still read.
        file(kUser) = "tutorial_done 1\n" + c.line + "options_music 0\n";
        Config config;
        config.setUserFile(kUser);
        ::testing::internal::CaptureStdout();
        config.load();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(config.getString(c.key), c.read);
        EXPECT_EQ(config.getString("tutorial_done"), "1");
        EXPECT_EQ(config.getString("options_music"), "0");
        // A refused line marks the store changed so that the save below rewrites the file without
        // it.
        EXPECT_EQ(config.isDirty(), c.logged != nullptr);
        if (c.logged) {
            const size_t at = log.find(c.logged);
            EXPECT_NE(at, std::string::npos) << log;
            // The refusal must be logged exactly once.
            EXPECT_EQ(log.find(c.logged, at + 1), std::string::npos) << "logged twice: " << log;
            ASSERT_TRUE(config.save());
            EXPECT_EQ(file(kUser).find(std::string(c.key) + " "), std::string::npos);
        }
    }

    // Past the whole file's cap the later lines are refused as one.
    std::string many;
    // Each line stays eight bytes under the per-line cap, apart from its index, so it passes the
    // line check on its own; the loop stops once the text is past the whole file's cap.
    const std::string line = "k" + std::string(Config::kMaxSettingLineBytes - 8, 'v') + "\n";
    for (size_t i = 0; many.size() <= Config::kMaxSettingsBytes; ++i) many += std::to_string(i) + " " + line;
    m_device->files.clear();
    file(kUser) = "tutorial_done 1\n" + many;
    Config config;
    config.setUserFile(kUser);
    ::testing::internal::CaptureStdout();
    config.load();
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The first line falls within the cap and is still read.
    EXPECT_EQ(config.getString("tutorial_done"), "1");
    EXPECT_NE(log.find("lines are left out"), std::string::npos) << log;
    EXPECT_TRUE(config.isDirty());
}

TEST_F(ConfigStore, WithoutKeptTextNoSeparateStore) {
    // No separate store is made from text when the store holds no kept user text.
    EXPECT_EQ(m_config.createFromText(), nullptr);
    EXPECT_EQ(m_config.getRawUserText(), "");
}

// Enciphers with OpenSSL as the oracle: AES-128-CBC, zero IV, no padding,
// then Base64.
std::string encipher(const std::string& key, std::string plain, const std::string& trailing = "") {
    // The text is padded with zero bytes to a multiple of 16, since padding is turned off; a
    // 16-byte plain text such as "sixteen bytes!!!" gets no extra block, and an empty one gives no
    // blocks.
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    // The buffer has room for one block more than the input, as EVP_EncryptUpdate may need.
    std::string out(plain.size() + 16, '\0');
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    int last = 0;
    // AES-128 reads exactly 16 bytes from key.data(), so a shorter key string would be read past
    // its end.
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &length,
                      reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&out[length]), &last);
    EVP_CIPHER_CTX_free(ctx);
    // The buffer is trimmed to the bytes the cipher produced.
    out.resize(length + last);
    // The extra raw bytes follow the ciphertext before encoding, to show how deciphering treats a
    // tail shorter than a block.
    out += trailing;
    // Base64 needs 4 characters for every 3 bytes, rounded up, plus the NUL that EVP_EncodeBlock
    // writes; for 18 bytes that is 24 + 1.
    std::string text(4 * ((out.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                                        reinterpret_cast<const unsigned char*>(out.data()), static_cast<int>(out.size()));
    // The size is cut to the count written, which drops the NUL.
    text.resize(written);
    return text;
}

TEST_F(ConfigStore, DeciphersValuesEncipheredByOpenSsl) {
    const std::string key = "Ab7rDs7oNy9vSf7w";
    m_config.setString(ConfigKey::config_secret_key, key);

    // A fixed seed keeps the random plain texts the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> printable(33, 126);
    std::vector<std::string> plains = {"x", "hello cloud table", "sixteen bytes!!!"};
    // 31 bytes ends in a partial block, 64 fills four blocks exactly, and 159 spans many blocks.
    for (size_t length : {31, 64, 159}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>(printable(random));
        plains.push_back(text);
    }
    for (const std::string& plain : plains) {
        m_config.setString("secret", encipher(key, plain));
        // The plain texts hold no zero bytes, so an exact match shows that deciphering removes the
        // zero padding.
        EXPECT_EQ(m_config.getDeciphered("secret"), plain) << plain.size();
    }

    // Bytes after the last whole block stay as they were decoded.
    m_config.setString("partial", encipher(key, "ABCDEFGHIJKLMNOP", "xy"));
    EXPECT_EQ(m_config.getDeciphered("partial"), "ABCDEFGHIJKLMNOPxy");

    // An absent key and an empty value both decipher to "".
    EXPECT_EQ(m_config.getDeciphered("absent"), "");
    m_config.setDefaultString("empty", "");
    EXPECT_EQ(m_config.getDeciphered("empty"), "");
}

TEST_F(ConfigStore, NeverLogsTheCipherKey) {
    // The key is 15 bytes, too short for AES-128, so deciphering fails and returns "".
    const std::string badKey = "ShortSecretKey1";
    m_config.setString(ConfigKey::config_secret_key, badKey);
    m_config.setString("secret", encipher("Ab7rDs7oNy9vSf7w", "plain"));
    ::testing::internal::CaptureStdout();
    const std::string plain = m_config.getDeciphered("secret");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(plain, "");
    EXPECT_NE(log.find("secret"), std::string::npos); // the line names the value's key
    EXPECT_EQ(log.find(badKey), std::string::npos);
}

TEST_F(ConfigStore, SecretsAreWrittenSealedAndReadBackOpened) {
    const std::string key = "Ab7rDs7oNy9vSf7w";
    const std::string token = "EAAtoken42";
    m_config.setString(ConfigKey::config_secret_key, key);
    m_config.setString(ConfigKey::social_net_FaceBookToken, token);
    m_config.setString(ConfigKey::social_net_facebook_client_secret, "0123456789abcdef");
    // A secret emptied (a logout) is written empty: there is nothing to hide.
    m_config.setString(ConfigKey::social_net_TwitterToken, "old");
    m_config.setString(ConfigKey::social_net_TwitterToken, "");
    m_config.setString("plain", "shown");
    ASSERT_TRUE(m_config.save());
    const std::string saved = file(kUser);
    EXPECT_EQ(saved.find(token), std::string::npos) << saved;
    EXPECT_EQ(saved.find("0123456789abcdef"), std::string::npos) << saved;
    // Secret settings are written with a "sealed:" prefix, while the cipher key itself and
    // ordinary settings are written as plain text.
    EXPECT_NE(saved.find("social_net_FaceBookToken sealed:"), std::string::npos) << saved;
    EXPECT_NE(saved.find("config_secret_key " + key + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("plain shown\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("social_net_TwitterToken \n"), std::string::npos) << saved;

    Config next;
    next.setUserFile(kUser);
    next.load();
    // A new store opens the sealed values while it loads, so getString returns the original text.
    EXPECT_EQ(next.getString(ConfigKey::social_net_FaceBookToken), token);
    EXPECT_EQ(next.getString(ConfigKey::social_net_facebook_client_secret), "0123456789abcdef");
    // Written again, it is sealed afresh and still opens.
    next.setString("plain", "again");
    ASSERT_TRUE(next.save());
    EXPECT_NE(file(kUser), saved);
    Config third;
    third.setUserFile(kUser);
    third.load();
    EXPECT_EQ(third.getString(ConfigKey::social_net_FaceBookToken), token);
}

TEST_F(ConfigStore, ASealedSecretThatCannotBeOpenedIsDroppedAndAClearOneIsSealedNextTime) {
    const std::string key = "Ab7rDs7oNy9vSf7w";
    // sealSecret makes the same form that save writes, so the cases can plant sealed text
    // directly.
    const std::string sealed = sealSecret(key, "EAAtoken42");
    std::string changed = sealed;
    // One Base64 character near the end is swapped between 'A' and 'B', so the text still decodes
    // but no longer opens.
    changed[changed.size() - 6] = changed[changed.size() - 6] == 'A' ? 'B' : 'A';
    const struct {
        const char* name;
        std::string fileKey;
        std::string value;
        std::string read;
    } cases[] = {
        {"opens", key, sealed, "EAAtoken42"},
        {"another key", "Zz3dEf6hIj9lMn2p", sealed, ""},
        {"changed", key, changed, ""},
        {"not Base64", key, "sealed:%%%%", ""},
        {"an older file's clear value", key, "EAAclear", "EAAclear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file(kUser) = "config_secret_key " + c.fileKey + "\nsocial_net_FaceBookToken " + c.value + "\n";
        Config store;
        store.setUserFile(kUser);
        ::testing::internal::CaptureStdout();
        store.load();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(store.getString(ConfigKey::social_net_FaceBookToken), c.read);
        // A failure names the setting, never its value or the key.
        EXPECT_EQ(log.find(c.value), std::string::npos) << log;
        EXPECT_EQ(log.find(c.fileKey), std::string::npos) << log;
        // The setting is named in the log exactly when its value could not be read; a clear value
        // from an older file is accepted and not logged.
        EXPECT_EQ(c.read.empty(), log.find("social_net_FaceBookToken") != std::string::npos) << log;
        store.setString("touched", "1");
        ASSERT_TRUE(store.save());
        if (!c.read.empty()) {
            // A value that was read is sealed on the next save, so its clear text no longer
            // appears in the file.
            EXPECT_EQ(file(kUser).find(c.read), std::string::npos) << file(kUser);
        }
    }
}

TEST_F(ConfigStore, WithoutAUsableKeyASecretIsNotWrittenAtAll) {
    m_config.setString(ConfigKey::config_secret_key, "short");
    m_config.setString(ConfigKey::social_net_FaceBookToken, "EAAtoken42");
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(m_config.save());
    const std::string log = ::testing::internal::GetCapturedStdout();
    // With a key too short to use, the secret is left out of the file entirely and only the key
    // line is written.
    EXPECT_EQ(file(kUser), "config_secret_key short\n");
    EXPECT_NE(log.find("social_net_FaceBookToken"), std::string::npos) << log;
    EXPECT_EQ(log.find("EAAtoken42"), std::string::npos) << log;
    // The secret stays readable in memory even though it was not written.
    EXPECT_EQ(m_config.getString(ConfigKey::social_net_FaceBookToken), "EAAtoken42");
}

TEST_F(ConfigOnDisk, SaveReplacesTheFileAndLeavesOnlyItsLastGoodCopyBeside) {
    const std::string path = (m_root / "config.txt").string();
    std::ofstream(path) << "old 1\n";
    Config config;
    config.setUserFile(path);
    config.load();
    config.setString("new", "2");
    ASSERT_TRUE(config.save());

    EXPECT_EQ(readFileText(path), "new 2\nold 1\n");
    EXPECT_EQ(readFileText(path + ".last"), "new 2\nold 1\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_root)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // After the save, the folder holds only the file and its ".last" copy, with no temporary file
    // left behind.
    EXPECT_EQ(names, std::vector<std::string>({"config.txt", "config.txt.last"}));

    // The folder does not exist, so the save fails and the store stays marked changed.
    config.setUserFile((m_root / "missing" / "config.txt").string());
    config.setString("new", "3");
    EXPECT_FALSE(config.save());
    EXPECT_TRUE(config.isDirty());
}

// With the program's writer the save only hands the text over; a write
// that fails later comes back on the main thread and marks the store changed,
// so the next save writes again. A store gone by then is left alone.
TEST_F(ConfigOnDisk, AFailedWriteOfTheWriterMarksTheStoreChangedAgain) {
    // With TestServices in place, save hands the text to its writer and returns true at once.
    TestServices application;
    std::unique_ptr<Config> config(new Config);
    config->setUserFile((m_root / "missing" / "config.txt").string());
    config->setString("new", "1");
    EXPECT_TRUE(config->save()) << "handed over";
    EXPECT_FALSE(config->isDirty());
    // The write fails during flush, but its report only waits on the main-thread queue until those
    // tasks run.
    application.writer().flush();
    EXPECT_FALSE(config->isDirty()) << "the report waits for the main thread";
    application.runMainThreadTasks();
    EXPECT_TRUE(config->isDirty());

    config->setUserFile((m_root / "config.txt").string());
    EXPECT_TRUE(config->save());
    EXPECT_EQ(readFileText((m_root / "config.txt").string()), "new 1\n");
    // The success report runs on the main thread and leaves the store clean.
    application.runMainThreadTasks();
    EXPECT_FALSE(config->isDirty());

    config->setUserFile((m_root / "missing" / "config.txt").string());
    config->setString("new", "2");
    config->save();
    application.writer().flush();
    // The store is destroyed before its failure report runs; drain still finds that one report,
    // and it must leave the destroyed store alone.
    config.reset();
    EXPECT_EQ(application.getMainThreadQueue().drain(), 1u);
}

} // namespace
