#include "core/DamagedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/FileText.h"
#include "core/LocalFilesDevice.h"

namespace {

namespace fs = std::filesystem;

// Whether the owner may write over the file, what lies beside it, and what
// the log says, for a text that is kept, one with nothing to keep, and one
// whose copy cannot be written (a folder stands where it would go).
TEST(DamagedFile, IsKeptBesideBeforeItsOwnerMayReplaceIt) {
    const fs::path folder = fs::path(testing::TempDir()) / "damaged_file_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    installDevice(std::make_unique<LocalFilesDevice>());
    struct Case {
        const char* name;
        std::string text;
        bool folderInTheWay;
        bool replace;
    };
    const Case cases[] = {
        {"a cut save", "<Save><Element name=\"Fi", false, true},
        {"an empty file", "", false, true},
        {"a copy that cannot be written", "<Save", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / "save.xml").string();
        fs::remove_all(path + ".broken");
        if (c.folderInTheWay) fs::create_directory(path + ".broken");
        testing::internal::CaptureStdout();
        const bool replace = setAsideDamagedFile(path, c.text, "Game save", "ends mid-way", "the episode starts new");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(replace, c.replace);
        EXPECT_NE(log.find("Game save " + path + " ends mid-way; it is kept as " + path +
                           ".broken and the episode starts new"),
                  std::string::npos)
            << log;
        if (!c.text.empty() && c.replace) {
            EXPECT_EQ(readFileText(path + ".broken"), c.text);
        }
        if (c.text.empty()) {
            EXPECT_FALSE(fs::exists(path + ".broken")) << "nothing to keep";
        }
        if (!c.replace) {
            EXPECT_NE(log.find("Could not keep " + path), std::string::npos) << log;
        }
    }
    installDevice(nullptr);
    fs::remove_all(folder);
}

}  // namespace
