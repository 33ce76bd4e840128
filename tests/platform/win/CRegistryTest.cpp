/*
 * Checks the key=value registry file behind Win32ExternalCfg, with HOME and XDG_CONFIG_HOME
 * pointed into a fresh temporary folder so the file lands under root/config. The tests cover the
 * file's place and folder permissions, and how Windowed reads as a bool. They also cover the two
 * keys the config accepts, decimal numbers, and keys or values the file format cannot hold.
 * Missing, garbled or blocked files read as absent values and never stop the process.
 */
#include "platform/win/CRegistry.h"
#include "platform/win/Win32ExternalCfg.h"

#include "kit/CapturedStdout.h"
#include "platform/win/PlatformWorld.h"
#include "core/FileText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        // HOME is set too, because defaultPath falls back to HOME/.config when XDG_CONFIG_HOME is
        // unset.
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    }
    std::string file() const { return root + "/config/PellixKavrin/registry.cfg"; }

    SavedEnvironment m_environment{{"HOME", "XDG_CONFIG_HOME"}};
    TemporaryFolder m_folder{"registry_test"};
    const std::string root = m_folder.path();
};

TEST_F(RegistryFile, LivesInThePrivateSettingsFolder) {
    EXPECT_EQ(CRegistry::defaultPath(), file());
    struct stat info;
    // Asking for the default path has created the settings folder.
    ASSERT_EQ(stat((root + "/config/PellixKavrin").c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits, which must be owner-only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Without a base directory the home folder's ".config" serves.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CRegistry::defaultPath(), root + "/home/.config/PellixKavrin/registry.cfg");
}

TEST_F(RegistryFile, WindowedReadsFalseOnlyForZeroOrAbsence) {
    struct Case {
        const char* stored;  // null: nothing stored
        bool expected;
    } cases[] = {{"0", false}, {"1", true}, {"2", true}, {"", false}, {"x", false}, {nullptr, false}};
    for (const Case& c : cases) {
        // Removing the previous case's file makes each case start from nothing.
        fs::remove(file());
        Win32ExternalCfg cfg;
        if (c.stored) {
            ASSERT_TRUE(cfg.registry().setString("Windowed", c.stored));
        }
        EXPECT_EQ(cfg.getBool("Windowed"), c.expected) << (c.stored ? c.stored : "(absent)");
        // A second object on the same file agrees.
        EXPECT_EQ(Win32ExternalCfg().getBool("Windowed"), c.expected);
    }
}

TEST_F(RegistryFile, KnowsTwoKeysAndWritesOnlyNonEmptyValues) {
    Win32ExternalCfg cfg;
    // Only these two keys are known to the config.
    EXPECT_TRUE(cfg.hasKey("Windowed"));
    EXPECT_TRUE(cfg.hasKey("CustomCursor"));
    EXPECT_FALSE(cfg.hasKey("ScreenMode"));
    EXPECT_FALSE(cfg.hasKey(""));

    cfg.setBool("Windowed", true);
    cfg.setString("CustomCursor", "arrow");
    // Lines come out sorted by key, whatever the write order.
    EXPECT_EQ(readFileText(file()), "CustomCursor=arrow\nWindowed=1\n");
    // An empty value and an empty key are both ignored, so Windowed keeps "1".
    cfg.setString("Windowed", "");
    cfg.setString("", "1");
    EXPECT_EQ(cfg.getString("Windowed"), "1");
    cfg.setBool("Windowed", false);
    EXPECT_EQ(cfg.getString("Windowed"), "0");
    EXPECT_FALSE(cfg.getBool("Windowed"));
    EXPECT_EQ(cfg.getString(""), "");
    EXPECT_FALSE(cfg.getBool(""));
    // Writes leave no temporary file beside.
    size_t entries = 0;
    // Every directory entry is counted, so any leftover file beside registry.cfg would raise the
    // count.
    for (const auto& entry : fs::directory_iterator(fs::path(file()).parent_path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(RegistryFile, ScreenModeIsADecimalNumberInTheSameFile) {
    CRegistry registry;
    uint32_t mode = 7;
    // A failed read leaves the output untouched at 7.
    EXPECT_FALSE(registry.getNumber("ScreenMode", mode));
    EXPECT_EQ(mode, 7u);
    // The largest uint32 value round-trips.
    ASSERT_TRUE(registry.setNumber("ScreenMode", 4294967295u));
    // Win32ExternalCfg writes the same file, and the existing ScreenMode line survives its write.
    Win32ExternalCfg().setBool("Windowed", true);
    EXPECT_TRUE(registry.getNumber("ScreenMode", mode));
    EXPECT_EQ(mode, 4294967295u);
    EXPECT_EQ(readFileText(file()), "ScreenMode=4294967295\nWindowed=1\n");

    // Trailing non-digits reject the whole value, so mode keeps 3.
    registry.setString("ScreenMode", "12abc");
    mode = 3;
    EXPECT_FALSE(registry.getNumber("ScreenMode", mode));
    EXPECT_EQ(mode, 3u);
}

TEST_F(RegistryFile, RefusesWhatTheFileCouldNotCarry) {
    CRegistry registry;
    // Empty keys, keys holding "=" or a newline, and values holding a newline would break the line
    // format. No refused write creates the file.
    for (const auto& pair : std::vector<std::pair<std::string, std::string>>{
             {"", "1"}, {"a=b", "1"}, {"line\nbreak", "1"}, {"Windowed", "two\nlines"}}) {
        EXPECT_FALSE(registry.setString(pair.first, pair.second));
    }
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(RegistryFile, MissingUnreadableOrGarbledFilesReadAsAbsentAndAreLoggedOnce) {
    Win32ExternalCfg missing;
    EXPECT_EQ(missing.getString("Windowed"), "");

    // One text has a line without "=", the other a line with an empty key.
    const char* garbled[] = {"Windowed=1\nno equals sign\n", "=1\n"};
    for (const char* text : garbled) {
        fs::create_directories(fs::path(file()).parent_path());
        writeFileText(file(), text);
        Win32ExternalCfg cfg;
        std::string log = capturedStdout([&] {
            EXPECT_EQ(cfg.getString("Windowed"), "");
            EXPECT_FALSE(cfg.getBool("Windowed"));
        });
        EXPECT_NE(log.find("garbled"), std::string::npos) << log;
        // The first and last match being the same position means "garbled" appears exactly once
        // across both reads.
        EXPECT_EQ(log.find("garbled"), log.rfind("garbled")) << "logged once: " << log;
    }

    // A new value replaces the garbled file, which is kept beside.
    Win32ExternalCfg cfg;
    cfg.setBool("Windowed", true);
    EXPECT_EQ(readFileText(file()), "Windowed=1\n");
    // The old garbled text is moved to ".broken", and the new file holds only the new value.
    EXPECT_EQ(readFileText(file() + ".broken"), garbled[1]);

    // A folder where the file should be cannot be read or written; nothing
    // is fatal.
    fs::remove(file());
    // A folder at the file's path blocks both reading and writing.
    fs::create_directories(file());
    Win32ExternalCfg blocked;
    EXPECT_EQ(blocked.getString("Windowed"), "");
    blocked.setBool("Windowed", true);
    // The write did not stick, and neither call fails hard.
    EXPECT_FALSE(blocked.getBool("Windowed"));
}

TEST_F(RegistryFile, WithoutASettingsFolderValuesAreAbsentAndWritesFail) {
    fs::create_directories(root + "/config");
    // A plain file where the settings folder belongs leaves the registry with an empty path.
    writeFileText(root + "/config/PellixKavrin", "a file where the folder should be");
    Win32ExternalCfg cfg;
    EXPECT_EQ(cfg.registry().path(), "");
    cfg.setBool("Windowed", true);
    EXPECT_FALSE(cfg.getBool("Windowed"));
    // With no path, setString reports failure.
    EXPECT_FALSE(cfg.registry().setString("Windowed", "1"));
}

} // namespace
