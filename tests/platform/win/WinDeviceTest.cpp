#include "platform/win/WinDevice.h"

#include "core/ScriptableDevice.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/OGLVertexBuffer.h"
#include "media/ScalingImage.h"
#include "utils/FileText.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The real desktop file access, with scripted answers for everything else.
using TestDevice = ScriptedAnswers<WinDevice>;

class WinDeviceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/windevice_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_root);
    }
    std::string path(const std::string& relative) const { return (m_root / relative).string(); }
    void put(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((m_root / relative).parent_path());
        writeFileText(path(relative), bytes);
    }
    std::string contents(const std::string& relative) const { return readFileText(path(relative)); }
    // Every name in the folder, dot names included.
    std::vector<std::string> allNames(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root / relative))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
    TestDevice m_device;
};

std::string allBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes + "\r\n\n\r";
}

TEST_F(WinDeviceFiles, ReadsAppendRawBytesAndMissingFilesLeaveTheTextAlone) {
    put("data/raw.bin", allBytes());
    std::string text = "prefix";
    EXPECT_TRUE(m_device.readResource(path("data/raw.bin"), text));
    EXPECT_EQ(text, "prefix" + allBytes());
    std::string document;
    EXPECT_TRUE(m_device.readDocument(path("data/raw.bin"), document));
    EXPECT_EQ(document, allBytes());

    for (const std::string& missing : {path("nothing.txt"), path("data"), std::string()}) {
        std::string kept = "kept";
        EXPECT_FALSE(m_device.readResource(missing, kept)) << missing;
        EXPECT_FALSE(m_device.readDocument(missing, kept)) << missing;
        EXPECT_EQ(kept, "kept");
    }
}

TEST_F(WinDeviceFiles, ExistenceCoversFilesAndFolders) {
    put("a/file.txt", "x");
    EXPECT_TRUE(m_device.fileExists(path("a/file.txt")));
    EXPECT_TRUE(m_device.fileExists(path("a")));
    EXPECT_TRUE(m_device.resourceExists(path("a/file.txt")));
    EXPECT_TRUE(m_device.cacheFileExists(path("a/file.txt")));
    EXPECT_FALSE(m_device.fileExists(path("a/other.txt")));
    EXPECT_FALSE(m_device.fileExists(""));
}

TEST_F(WinDeviceFiles, WritesReplaceTheWholeFileAndLeaveNoTemporaryFiles) {
    EXPECT_TRUE(m_device.writeDocument(path("save.xml"), allBytes() + allBytes()));
    EXPECT_EQ(contents("save.xml"), allBytes() + allBytes());
    EXPECT_TRUE(m_device.writeDocument(path("save.xml"), "short"));
    EXPECT_EQ(contents("save.xml"), "short");
    EXPECT_TRUE(m_device.writeDocument(path("empty.txt"), ""));
    EXPECT_EQ(fs::file_size(m_root / "empty.txt"), 0u);
    EXPECT_TRUE(m_device.writeCacheFile(path("banner.png"), "png"));
    EXPECT_EQ(contents("banner.png"), "png");
    EXPECT_EQ(allNames(""), (std::vector<std::string>{"banner.png", "empty.txt", "save.xml"}));
}

TEST_F(WinDeviceFiles, StaleTemporaryFilesOfInterruptedWritesGoAndNothingElse) {
    const char* const stale[] = {"player/.save.xml.a1B2c3", "player/downloads/.banner.png.ZZZZZZ",
                                 "player/.a.000000"};
    const char* const kept[] = {"player/save.xml",         "player/.save.xml",        "player/.save.xml.abc12",
                                "player/.save.xml.abc-12", "player/save.xml.abcdef",  "player/save.xml.broken",
                                "player/..abcdef",         "player/downloads/banner.png", "elsewhere/.target.abcdef"};
    for (const char* name : stale) put(name, "half");
    for (const char* name : kept) put(name, "whole");
    fs::create_directories(m_root / "player/.folder.abcdef");
    fs::create_symlink(m_root / "elsewhere/.target.abcdef", m_root / "player/.link.abcdef");
    fs::create_directory_symlink(m_root / "elsewhere", m_root / "player/linked");

    EXPECT_EQ(m_device.removeStaleTemporaryFiles(path("player")), 3u);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(m_root / name)) << name;
    for (const char* name : kept) EXPECT_EQ(contents(name), "whole") << name;
    EXPECT_TRUE(fs::is_directory(m_root / "player/.folder.abcdef"));
    EXPECT_TRUE(fs::is_symlink(m_root / "player/.link.abcdef"));
    EXPECT_EQ(m_device.removeStaleTemporaryFiles(path("player")), 0u);
    EXPECT_EQ(m_device.removeStaleTemporaryFiles(path("missing")), 0u);
    EXPECT_EQ(m_device.removeStaleTemporaryFiles(""), 0u);
}

TEST_F(WinDeviceFiles, NewFilesArePrivateAndRewrittenFilesKeepTheirMode) {
    ASSERT_TRUE(m_device.writeDocument(path("new.txt"), "a"));
    EXPECT_EQ(fs::status(m_root / "new.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    put("shared.txt", "old");
    chmod(path("shared.txt").c_str(), 0644);
    ASSERT_TRUE(m_device.writeDocument(path("shared.txt"), "new"));
    struct stat info;
    ASSERT_EQ(stat(path("shared.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(WinDeviceFiles, FailedWritesKeepTheOldFileAndReportFalse) {
    put("folder/inside.txt", "x");
    EXPECT_FALSE(m_device.writeDocument(path("missing/save.xml"), "data"));
    EXPECT_FALSE(fs::exists(m_root / "missing"));
    EXPECT_FALSE(m_device.writeDocument(path("folder"), "data"));
    EXPECT_TRUE(fs::is_directory(m_root / "folder"));
    EXPECT_FALSE(m_device.writeDocument(path("folder/"), "data"));
    EXPECT_FALSE(m_device.writeDocument("", "data"));

    // A full disk: the file size limit stops the write half-way.
    put("save.xml", "the old progress");
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = m_device.writeDocument(path("save.xml"), std::string(65536, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(contents("save.xml"), "the old progress");
    EXPECT_EQ(allNames(""), (std::vector<std::string>{"folder", "save.xml"}));
}

TEST_F(WinDeviceFiles, ConcurrentWritesNeverShowAMixedFile) {
    const std::string target = path("opened_elements_save.xml");
    ASSERT_TRUE(m_device.writeDocument(target, std::string(100000, 'a')));
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!done) {
            std::string text;
            if (!m_device.readDocument(target, text)) {
                ++mixed;
                continue;
            }
            if (text.size() != 100000 || text.find_first_not_of(text[0]) != std::string::npos) ++mixed;
        }
    });
    std::vector<std::thread> writers;
    for (char fill : {'b', 'c', 'd'}) {
        writers.emplace_back([&, fill] {
            for (int i = 0; i < 30; ++i) EXPECT_TRUE(m_device.writeDocument(target, std::string(100000, fill)));
        });
    }
    for (auto& writer : writers) writer.join();
    done = true;
    reader.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(allNames(""), std::vector<std::string>{"opened_elements_save.xml"});
}

TEST_F(WinDeviceFiles, DeleteRemovesFilesOnly) {
    put("a.txt", "x");
    put("dir/b.txt", "x");
    EXPECT_TRUE(m_device.deleteFile(path("a.txt")));
    EXPECT_FALSE(fs::exists(m_root / "a.txt"));
    EXPECT_FALSE(m_device.deleteFile(path("a.txt")));
    EXPECT_FALSE(m_device.deleteFile(path("dir")));
    EXPECT_TRUE(fs::exists(m_root / "dir/b.txt"));
    put("c.txt", "x");
    EXPECT_TRUE(m_device.deleteCacheFile(path("c.txt")));
    EXPECT_FALSE(fs::exists(m_root / "c.txt"));
}

TEST_F(WinDeviceFiles, ListingSkipsDotNamesAndKeepsTheFolderTextAsPassed) {
    put("lang/EN/quotes.txt", "q");
    put("lang/EN/extra_quotes.txt", "q");
    put("lang/EN/.hidden", "h");
    put("lang/EN/.git/config", "c");
    put("lang/EN/fonts/a.ttf", "f");
    fs::create_directory_symlink(m_root / "lang/EN/fonts", m_root / "lang/EN/linked");

    for (const std::string& folder : {path("lang/EN/"), path("lang/EN")}) {
        std::vector<FolderEntry> entries = {{"earlier/", "kept", false}};
        ASSERT_TRUE(m_device.listFiles(folder, entries)) << folder;
        ASSERT_EQ(entries.size(), 5u) << folder;
        EXPECT_EQ(entries[0].name, "kept");
        const char* names[] = {"extra_quotes.txt", "fonts", "linked", "quotes.txt"};
        const bool folders[] = {false, true, true, false};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(entries[i + 1].name, names[i]);
            EXPECT_EQ(entries[i + 1].isFolder, folders[i]) << names[i];
            EXPECT_EQ(entries[i + 1].folder, folder);
        }
    }
    std::vector<FolderEntry> none;
    EXPECT_FALSE(m_device.listFiles(path("lang/FR/"), none));
    EXPECT_FALSE(m_device.listFiles(path("lang/EN/quotes.txt"), none));
    EXPECT_FALSE(m_device.listFiles("", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(WinDeviceFiles, CreatingFoldersMakesMissingParentsAndRefusesExistingOnes) {
    EXPECT_TRUE(m_device.createDirectory(path("promo/banners/big")));
    EXPECT_TRUE(fs::is_directory(m_root / "promo/banners/big"));
    EXPECT_EQ(fs::status(m_root / "promo").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(m_device.createDirectory(path("promo/banners/big")));
    EXPECT_FALSE(m_device.createDirectory(path("promo")));
    EXPECT_TRUE(m_device.createDirectory(path("promo//banners/small/")));
    EXPECT_TRUE(fs::is_directory(m_root / "promo/banners/small"));

    put("file.txt", "x");
    EXPECT_FALSE(m_device.createDirectory(path("file.txt")));
    EXPECT_FALSE(m_device.createDirectory(path("file.txt/sub")));
    EXPECT_FALSE(m_device.createDirectory(""));
}

TEST_F(WinDeviceFiles, RemovingATreeDeletesEverythingBelowButNeverFollowsLinks) {
    put("outside/precious.txt", "keep me");
    put("save/a.xml", "a");
    put("save/sub/b.xml", "b");
    put("save/sub/deeper/.c", "c");
    fs::create_directory_symlink(m_root / "outside", m_root / "save/sub/link_to_outside");
    fs::create_symlink(m_root / "outside/precious.txt", m_root / "save/file_link");

    EXPECT_TRUE(m_device.removeDirectory(path("save/")));
    EXPECT_FALSE(fs::exists(m_root / "save"));
    EXPECT_EQ(contents("outside/precious.txt"), "keep me");

    fs::create_directory_symlink(m_root / "outside", m_root / "alias");
    EXPECT_FALSE(m_device.removeDirectory(path("alias")));
    EXPECT_TRUE(fs::exists(m_root / "outside/precious.txt"));
    EXPECT_FALSE(m_device.removeDirectory(path("outside/precious.txt")));
    EXPECT_TRUE(fs::exists(m_root / "outside/precious.txt"));

    EXPECT_FALSE(m_device.removeDirectory(""));
    EXPECT_FALSE(m_device.removeDirectory(path("outside/..")));
    EXPECT_TRUE(fs::exists(m_root / "outside"));
    EXPECT_TRUE(m_device.removeDirectory(path("never_made")));
}

TEST_F(WinDeviceFiles, RemovingReportsFalseWhenSomethingStays) {
    if (geteuid() == 0) GTEST_SKIP() << "root removes read-only folders' entries anyway";
    put("save/locked/a.xml", "a");
    fs::permissions(m_root / "save/locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(m_device.removeDirectory(path("save")));
    EXPECT_TRUE(fs::exists(m_root / "save/locked/a.xml"));
    fs::permissions(m_root / "save/locked", fs::perms::owner_all);
}

class PlayerDataFolder : public WinDeviceFiles {
protected:
    void SetUp() override {
        WinDeviceFiles::SetUp();
        for (const char* name : {"PK_DATA_HOME", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::make_unique<std::string>(value) : nullptr);
        }
    }
    void TearDown() override {
        for (const auto& saved : m_saved) {
            if (saved.second) {
                setenv(saved.first.c_str(), saved.second->c_str(), 1);
            } else {
                unsetenv(saved.first.c_str());
            }
        }
        WinDeviceFiles::TearDown();
    }
    static bool isPrivateFolder(const std::string& folder) {
        struct stat info;
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700;
    }

    std::vector<std::pair<std::string, std::unique_ptr<std::string>>> m_saved;
};

TEST_F(PlayerDataFolder, FollowsTheOverrideThenTheBaseDirectoryRules) {
    setenv("PK_DATA_HOME", path("override/pk/").c_str(), 1);
    EXPECT_EQ(WinDevice::playerDataFolder(), path("override/pk"));
    EXPECT_TRUE(isPrivateFolder(path("override/pk")));

    unsetenv("PK_DATA_HOME");
    setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    EXPECT_EQ(WinDevice::playerDataFolder(), path("xdg/PellixKavrin"));
    EXPECT_TRUE(isPrivateFolder(path("xdg/PellixKavrin")));

    // A relative base directory is ignored, as is an empty override.
    setenv("PK_DATA_HOME", "", 1);
    setenv("XDG_DATA_HOME", "relative/share", 1);
    setenv("HOME", path("home").c_str(), 1);
    EXPECT_EQ(WinDevice::playerDataFolder(), path("home/.local/share/PellixKavrin"));
    EXPECT_TRUE(isPrivateFolder(path("home/.local/share/PellixKavrin")));
    EXPECT_FALSE(fs::exists("relative"));

    put("blocked", "a file where the folder should be");
    setenv("PK_DATA_HOME", path("blocked/pk").c_str(), 1);
    EXPECT_EQ(WinDevice::playerDataFolder(), "");
}

TEST(WinDevice, NamesItsPlatformLinux)
{
    ScriptedAnswers<WinDevice> device;
    EXPECT_EQ(device.WinDevice::getPlatform(), "linux");
}

TEST_F(WinDeviceFiles, PicturesArePngOrJpegByContentAndAtMost4096PixelsASide)
{
    // Made by ImageMagick; the oversized ones are one colour, so small files.
    struct Case {
        const char* name;
        const char* convert;  // the picture ImageMagick makes; null: written as text
        int result;
        const char* logged;   // part of the log line, null: nothing logged
    } cases[] = {
        {"a.png", "-size 3x2 xc:red PNG24", 0, nullptr},
        {"a.jpg", "-size 3x2 xc:blue JPEG", 0, nullptr},
        {"png_named.jpg", "-size 3x2 xc:green PNG24", 0, nullptr},
        {"edge.png", "-size 4096x1 xc:white PNG24", 0, nullptr},
        {"a.gif", "-size 3x2 xc:red GIF", 1, "neither PNG nor JPEG"},
        {"a.bmp", "-size 3x2 xc:red BMP3", 1, "neither PNG nor JPEG"},
        {"wide.png", "-size 4097x1 xc:white PNG24", 1, "declares 4097x1 pixels, more than 4096x4096"},
        {"tall.jpg", "-size 2x4097 xc:white JPEG", 1, "declares 2x4097 pixels"},
        {"text.png", nullptr, 1, "is not a picture"},
        {"missing.png", "", 1, nullptr},
    };
    ScopedRecordingBackend backend;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.convert) {
            put(c.name, "no picture here\n");
        } else if (*c.convert) {
            const std::string command = "convert " + std::string(c.convert) + ":'" + path(c.name) + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        ScalingImage image;
        testing::internal::CaptureStdout();
        const int result = m_device.loadImage(path(c.name), true, &image);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
        // A refused file is never decoded into the image.
        EXPECT_EQ(image.getPixelWidth() != 0, c.result == 0);
        EXPECT_EQ(image.getPixels() != nullptr, c.result == 0) << "pixels kept as asked";
    }
    EXPECT_EQ(m_device.loadImage(path("a.png"), false, nullptr), 1);
    ScalingImage freed;
    EXPECT_EQ(m_device.loadImage(path("a.png"), false, &freed), 0);
    EXPECT_EQ(freed.getPixels(), nullptr);
    EXPECT_TRUE(freed.getTextureReference().isAllocated());
}

TEST(WinDevice, MakesVertexBuffersOfTheAskedCapacity)
{
    ScriptedAnswers<WinDevice> device;
    EXPECT_EQ(device.createVertexBuffer(0), nullptr);
    std::unique_ptr<VertexBuffer> buffer(device.createVertexBuffer(361));
    auto* ogl = dynamic_cast<OGLVertexBuffer*>(buffer.get());
    ASSERT_NE(ogl, nullptr);
    EXPECT_EQ(ogl->capacity(), 361u);
}

} // namespace
