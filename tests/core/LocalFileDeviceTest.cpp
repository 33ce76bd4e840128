#include "core/LocalFileDevice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PlayerFolder {
public:
    PlayerFolder() {
        char pattern[] = "/tmp/pk_local_files_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~PlayerFolder() {
        std::error_code ignored;
        if (!m_path.empty()) fs::remove_all(m_path, ignored);
    }
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace

// A FIFO (or anything else that is no plain file) where a save should be
// would hold the game at its first read for good; it reads as a file that
// cannot be opened, and nothing waits.
TEST(LocalFileDevice, ReadsPlainFilesAndNothingThatCouldHoldTheReader) {
    PlayerFolder folder;
    std::ofstream(folder.path("config.txt"), std::ios::binary) << "mana 5\n";
    ASSERT_EQ(mkfifo(folder.path("planet_save.xml").c_str(), 0600), 0);
    ASSERT_TRUE(fs::create_directory(folder.path("feature.xml")));
    fs::create_symlink(folder.path("config.txt"), folder.path("linked.txt"));

    const struct {
        const char* path;
        bool read;
        const char* text;
    } cases[] = {
        {"config.txt", true, "mana 5\n"},
        {"linked.txt", true, "mana 5\n"},
        {"planet_save.xml", false, ""},
        {"feature.xml", false, ""},
        {"missing.xml", false, ""},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(LocalFileDevice::readFile(folder.path(c.path), text), c.read) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
    }
    std::string text;
    EXPECT_FALSE(LocalFileDevice::readFile("/dev/zero", text));
    EXPECT_TRUE(text.empty());
}
