/*
 * Tests that PlistReader resolves dot-separated key paths to string values in property-list
 * resources, and that it returns an empty string for every other outcome. The fixture installs a
 * LocalFilesDevice and a TestServices rooted in a fresh temporary folder, so resources are real
 * files on disk. SetUp installs the device before creating the services, and TearDown releases
 * them in the reverse order before deleting the folder. One input is written by an external Python
 * plistlib script; the other inputs are written as raw text.
 */
#include "core/PlistReader.h"

#include "core/TestServices.h"
#include "core/ScriptableDevice.h"
#include "core/LocalFilesDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The real file access of the desktop device and services whose resources
// live in a fresh temporary folder.
class PlistReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plist_test_XXXXXX";
        // mkdtemp fills in the X characters of the pattern in place and returns null on failure.
        // The assertion then ends SetUp before m_root is set from an unfilled pattern.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The "data" subfolder receives the plistlib-written file used by two of the tests.
        fs::create_directories(m_root / "data");
        installDevice(std::make_unique<LocalFilesDevice>());
        // The services are given the temporary root, and resource names are resolved under it:
        // "good.plist" and "/good.plist" both reach the file written at the root.
        m_services = std::make_unique<TestServices>(m_root.string());
    }
    void TearDown() override {
        // Tear-down runs in the reverse order of SetUp: services first, then the device, then the
        // files themselves.
        m_services.reset();
        installDevice(nullptr);
        fs::remove_all(m_root);
    }
    void writeResource(const std::string& name, const std::string& text) {
        // Binary mode writes the bytes unchanged, and the temporary stream flushes and closes at
        // the end of the statement, before any reader opens the file.
        std::ofstream(m_root / name, std::ios::binary) << text;
    }
    void writeWithPlistlib(const std::string& name) {
        // PK_TESTS_DIR is spliced in by literal concatenation at build time; the target path is
        // wrapped in single quotes for the shell.
        std::string command = "/usr/bin/python3 " PK_TESTS_DIR "/core/fixtures/write_links_plist.py '" +
                              (m_root / name).string() + "'";
        // A nonzero exit status from the shell or the script records a fatal failure inside this
        // helper.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    fs::path m_root;
    std::unique_ptr<TestServices> m_services;
};

TEST_F(PlistReaderTest, FindsStringsByDottedPathInAFileWrittenByPlistlib) {
    writeWithPlistlib("data/links.plist");
    // An expected empty value covers two outcomes, an empty string in the file and a path that
    // does not end at a string. Callers therefore cannot tell them apart, and the cases include
    // both kinds along with empty path segments.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"store", "top-level store"},
        {"links.store", "https://example.org/store?a=1&b=2"},
        {"links.nested.deep.leaf", "three levels down"},
        {"title", "\xC3\x84rger & <Co> \xE2\x9C\x93"},
        {"links.empty", ""},
        // a path that leads anywhere but to a string
        {"links.store.more", ""},
        {"links", ""},
        {"count", ""},
        {"flag", ""},
        {"arr.store", ""},
        {"links.nested.deep", ""},
        {"missing", ""},
        {"leaf", ""},
        {"links.missing.leaf", ""},
        {"", ""},
        {"links..store", ""},
    };
    PlistReader reader;
    // One reader serves every case, and streaming c.path names the failing path in the message.
    for (const Case& c : cases) EXPECT_EQ(reader.getValue("data/links.plist", c.path), c.expected) << c.path;
}

TEST_F(PlistReaderTest, BrokenOrMissingFilesGiveEmptyTexts) {
    std::string good =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>links</key>\n\t<dict>\n\t\t<key>store</key>\n\t\t<string>s</string>\n\t</dict>\n</dict>\n</plist>\n";
    // A hundred thousand levels, far past what the XML reader's recursion
    // survives.
    std::string deep = "<plist>";
    for (int i = 0; i < 100000; ++i) deep += "<dict>";
    for (int i = 0; i < 100000; ++i) deep += "</dict>";
    deep += "</plist>";
    // Each broken input is looked up with a path that would resolve in the good document, so only
    // the file's state explains the empty result.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty.plist", ""},
        {"truncated.plist", good.substr(0, good.size() / 2)},
        {"text.plist", "links.store = s\n"},
        {"bare.plist", "<plist version=\"1.0\"/>"},
        {"deep.plist", deep},
    };
    PlistReader reader;
    for (const Case& c : cases) {
        writeResource(c.name, c.text);
        EXPECT_EQ(reader.getValue(c.name, "links.store"), "") << c.name;
    }
    // A resource that was never written reads as empty, like a broken one.
    EXPECT_EQ(reader.getValue("absent.plist", "links.store"), "");

    writeResource("good.plist", good);
    // The well-formed document returns "s", which shows that the empty results above come from the
    // inputs and not from a reader that always fails.
    EXPECT_EQ(reader.getValue("good.plist", "links.store"), "s");
    EXPECT_EQ(reader.getValue("/good.plist", "links.store"), "s");
}

TEST_F(PlistReaderTest, ReadsNothingWithoutADeviceOrServices) {
    writeWithPlistlib("data/links.plist");
    PlistReader reader;
    // With the services withdrawn but the device installed, nothing is read.
    setAppServices(nullptr);
    EXPECT_EQ(reader.getValue("data/links.plist", "store"), "");
    // Services are restored before the device is removed, so only the missing device explains the
    // second empty result.
    setAppServices(m_services.get());
    installDevice(nullptr);
    EXPECT_EQ(reader.getValue("data/links.plist", "store"), "");
}

} // namespace
