/*
 * Tests the desktop device in groups: file access on a private temporary folder, the player data
 * folder chosen from environment variables, picture loading, graphics objects, link opening,
 * identity and capability answers, and the emulated store. File tests share one fixture that makes
 * a fresh folder under /tmp per test and a device whose non-file answers are scripted; the other
 * groups use a plain WinDevice or a PlatformWorld that supplies the device and the app. Global
 * hooks such as the URL launcher, the post-processing instance and environment variables are set
 * inside a test and put back before it ends. Purchase tests run the purchase thread, collect what
 * it hands over and run that on the test's own thread.
 */
#include "app/QueuedBoxes.h"
#include "platform/win/WinDevice.h"

#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/OGLVertexBuffer.h"
#include "media/PostProcessOGL.h"
#include "media/ShaderManager.h"
#include "media/ScalingImage.h"
#include "utils/StringTriple.h"
#include "kit/CapturedStdout.h"
#include "app/ShippedDialogWorld.h"
#include "kit/UrlOpener.h"
#include "media/ScreenScaler.h"
#include "platform/win/AsyncBuyInApp.h"
#include "platform/win/PlatformWorld.h"
#include "ui/YMessageBox.h"
#include "core/FileText.h"
#include "utils/Mutex.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The real desktop file access, with scripted answers for everything else.
using TestDevice = ScriptedAnswers<WinDevice>;

// Every path a test touches is built with path(), so it stays inside the folder made in SetUp and
// removed in TearDown.
class WinDeviceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable array; if it
        // fails the test stops before any path is used.
        char pattern[] = "/tmp/windevice_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        // Giving the owner full rights on the root first lets remove_all open it even if a test
        // narrowed them; nested folders a test locks must be reopened by that test.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_root);
    }
    // Joins the relative part to the root, e.g. path("a/file.txt") is the root folder followed by
    // "/a/file.txt".
    std::string path(const std::string& relative) const { return (m_root / relative).string(); }
    void put(const std::string& relative, const std::string& bytes) const {
        // Parents are made here so a test can set up any nested file in one call, without going
        // through the device under test.
        fs::create_directories((m_root / relative).parent_path());
        writeFileText(path(relative), bytes);
    }
    std::string contents(const std::string& relative) const { return readFileText(path(relative)); }
    // Every name in the folder, dot names included.
    std::vector<std::string> allNames(const std::string& relative) const {
        // Takes only the folder's own entries, not subfolders, which is enough to see leftover
        // temporary files beside a target.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root / relative))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no order, so the names are sorted before comparing with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
    TestDevice m_device;
};

// Each byte value 0 to 255 once, then carriage returns and line feeds mixed, 260 bytes in all; a
// zero byte cut or any line-ending translation changes the result.
std::string allBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes + "\r\n\n\r";
}

TEST_F(WinDeviceFiles, ReadsAppendRawBytesAndMissingFilesLeaveTheTextAlone) {
    put("data/raw.bin", allBytes());
    std::string text = "prefix";
    EXPECT_TRUE(m_device.readResource(path("data/raw.bin"), text));
    // readResource appends: the "prefix" already in the string stays in front of the file's bytes.
    EXPECT_EQ(text, "prefix" + allBytes());
    std::string document;
    EXPECT_TRUE(m_device.readDocument(path("data/raw.bin"), document));
    EXPECT_EQ(document, allBytes());

    // A missing file, a folder and an empty path all count as unreadable.
    for (const std::string& missing : {path("nothing.txt"), path("data"), std::string()}) {
        std::string kept = "kept";
        EXPECT_FALSE(m_device.readResource(missing, kept)) << missing;
        EXPECT_FALSE(m_device.readDocument(missing, kept)) << missing;
        // A failed read leaves the caller's string exactly as it was.
        EXPECT_EQ(kept, "kept");
    }
}

TEST_F(WinDeviceFiles, ExistenceCoversFilesAndFolders) {
    put("a/file.txt", "x");
    EXPECT_TRUE(m_device.fileExists(path("a/file.txt")));
    // fileExists answers true for a folder too, not only for a regular file.
    EXPECT_TRUE(m_device.fileExists(path("a")));
    EXPECT_TRUE(m_device.resourceExists(path("a/file.txt")));
    EXPECT_TRUE(m_device.cacheFileExists(path("a/file.txt")));
    EXPECT_FALSE(m_device.fileExists(path("a/other.txt")));
    EXPECT_FALSE(m_device.fileExists(""));
}

TEST_F(WinDeviceFiles, WritesReplaceTheWholeFileAndLeaveNoTemporaryFiles) {
    // Writing 520 bytes and then "short" checks that a rewrite truncates instead of overwriting
    // only the first bytes.
    EXPECT_TRUE(m_device.writeDocument(path("save.xml"), allBytes() + allBytes()));
    EXPECT_EQ(contents("save.xml"), allBytes() + allBytes());
    EXPECT_TRUE(m_device.writeDocument(path("save.xml"), "short"));
    EXPECT_EQ(contents("save.xml"), "short");
    EXPECT_TRUE(m_device.writeDocument(path("empty.txt"), ""));
    EXPECT_EQ(fs::file_size(m_root / "empty.txt"), 0u);
    EXPECT_TRUE(m_device.writeCacheFile(path("banner.png"), "png"));
    EXPECT_EQ(contents("banner.png"), "png");
    // Only the three targets remain, so no temporary file survived a successful write.
    EXPECT_EQ(allNames(""), (std::vector<std::string>{"banner.png", "empty.txt", "save.xml"}));
}

TEST_F(WinDeviceFiles, StaleTemporaryFilesOfInterruptedWritesGoAndNothingElse) {
    // Each stale name is a dot, a non-empty name, a dot and six letters or digits, in the folder
    // itself or a subfolder.
    const char* const stale[] = {"player/.save.xml.a1B2c3", "player/downloads/.banner.png.ZZZZZZ",
                                 "player/.a.000000"};
    // Kept names break one rule each: no leading dot, no suffix, five characters, a hyphen, an
    // empty middle name; the last is reachable only through a folder link.
    const char* const kept[] = {"player/save.xml",         "player/.save.xml",        "player/.save.xml.abc12",
                                "player/.save.xml.abc-12", "player/save.xml.abcdef",  "player/save.xml.broken",
                                "player/..abcdef",         "player/downloads/banner.png", "elsewhere/.target.abcdef"};
    for (const char* name : stale) put(name, "half");
    for (const char* name : kept) put(name, "whole");
    // A folder and a link with stale-looking names are checked to stay, so only regular files are
    // removed.
    fs::create_directories(m_root / "player/.folder.abcdef");
    fs::create_symlink(m_root / "elsewhere/.target.abcdef", m_root / "player/.link.abcdef");
    fs::create_directory_symlink(m_root / "elsewhere", m_root / "player/linked");

    // Three removals: the two stale files in the folder and the one in its downloads subfolder;
    // the copy behind "player/linked" is not reached.
    EXPECT_EQ(m_device.removeStaleTemporaryFiles(path("player")), 3u);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(m_root / name)) << name;
    for (const char* name : kept) EXPECT_EQ(contents(name), "whole") << name;
    EXPECT_TRUE(fs::is_directory(m_root / "player/.folder.abcdef"));
    EXPECT_TRUE(fs::is_symlink(m_root / "player/.link.abcdef"));
    // A second pass finds nothing, and a missing or empty folder gives zero instead of failing.
    EXPECT_EQ(m_device.removeStaleTemporaryFiles(path("player")), 0u);
    EXPECT_EQ(m_device.removeStaleTemporaryFiles(path("missing")), 0u);
    EXPECT_EQ(m_device.removeStaleTemporaryFiles(""), 0u);
}

TEST_F(WinDeviceFiles, NewFilesArePrivateAndRewrittenFilesKeepTheirMode) {
    ASSERT_TRUE(m_device.writeDocument(path("new.txt"), "a"));
    // A new file gets read and write for the owner only, whatever the process umask adds.
    EXPECT_EQ(fs::status(m_root / "new.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    put("shared.txt", "old");
    // The mode is set after put, since put's own mode follows the umask.
    chmod(path("shared.txt").c_str(), 0644);
    ASSERT_TRUE(m_device.writeDocument(path("shared.txt"), "new"));
    struct stat info;
    ASSERT_EQ(stat(path("shared.txt").c_str(), &info), 0);
    // Masking with 07777 includes the set-id and sticky bits, so any bit added by the rewrite
    // would show.
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(WinDeviceFiles, FailedWritesKeepTheOldFileAndReportFalse) {
    put("folder/inside.txt", "x");
    // The missing parent folder is not created as a side effect of the failed write.
    EXPECT_FALSE(m_device.writeDocument(path("missing/save.xml"), "data"));
    EXPECT_FALSE(fs::exists(m_root / "missing"));
    // A folder as target, a path ending in a slash and an empty path are all refused, and the
    // folder stays intact.
    EXPECT_FALSE(m_device.writeDocument(path("folder"), "data"));
    EXPECT_TRUE(fs::is_directory(m_root / "folder"));
    EXPECT_FALSE(m_device.writeDocument(path("folder/"), "data"));
    EXPECT_FALSE(m_device.writeDocument("", "data"));

    // A full disk: the file size limit stops the write half-way.
    put("save.xml", "the old progress");
    // The current limit is saved so it can be restored right after the write, before any check
    // runs.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit sends SIGXFSZ, which by default ends the process; ignoring it
    // turns the overflow into a failed write.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 4096 bytes is below the 65536 written, so the write stops part-way.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = m_device.writeDocument(path("save.xml"), std::string(65536, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(contents("save.xml"), "the old progress");
    // The failed write left no temporary file beside the old one.
    EXPECT_EQ(allNames(""), (std::vector<std::string>{"folder", "save.xml"}));
}

// One reader loops while three writers each replace the file 30 times with 100000 copies of their
// own letter; any failed read, wrong size or second letter counts as mixed.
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
            // The size test comes first, so text[0] is only read on a 100000-byte string.
            if (text.size() != 100000 || text.find_first_not_of(text[0]) != std::string::npos) ++mixed;
        }
    });
    std::vector<std::thread> writers;
    for (char fill : {'b', 'c', 'd'}) {
        // fill is captured by value because the loop variable changes before the thread reads it.
        writers.emplace_back([&, fill] {
            for (int i = 0; i < 30; ++i) EXPECT_TRUE(m_device.writeDocument(target, std::string(100000, fill)));
        });
    }
    for (auto& writer : writers) writer.join();
    // done is set only after every writer has joined, so the reader covers the whole writing
    // period.
    done = true;
    reader.join();
    EXPECT_EQ(mixed, 0);
    // After 90 concurrent writes the folder holds only the target.
    EXPECT_EQ(allNames(""), std::vector<std::string>{"opened_elements_save.xml"});
}

TEST_F(WinDeviceFiles, DeleteRemovesFilesOnly) {
    put("a.txt", "x");
    put("dir/b.txt", "x");
    EXPECT_TRUE(m_device.deleteFile(path("a.txt")));
    EXPECT_FALSE(fs::exists(m_root / "a.txt"));
    // A second delete of the same file reports false.
    EXPECT_FALSE(m_device.deleteFile(path("a.txt")));
    // A folder is refused and its contents stay.
    EXPECT_FALSE(m_device.deleteFile(path("dir")));
    EXPECT_TRUE(fs::exists(m_root / "dir/b.txt"));
    put("c.txt", "x");
    EXPECT_TRUE(m_device.deleteCacheFile(path("c.txt")));
    EXPECT_FALSE(fs::exists(m_root / "c.txt"));
}

// Dot names are skipped, folders and links to folders are marked as folders, and each entry's
// folder text is exactly the string passed, with or without a final slash.
TEST_F(WinDeviceFiles, ListingSkipsDotNamesAndKeepsTheFolderTextAsPassed) {
    put("lang/EN/quotes.txt", "q");
    put("lang/EN/extra_quotes.txt", "q");
    put("lang/EN/.hidden", "h");
    put("lang/EN/.git/config", "c");
    put("lang/EN/fonts/a.ttf", "f");
    fs::create_directory_symlink(m_root / "lang/EN/fonts", m_root / "lang/EN/linked");

    for (const std::string& folder : {path("lang/EN/"), path("lang/EN")}) {
        // The pre-filled entry shows listFiles appends after what the vector already holds.
        std::vector<FolderEntry> entries = {{"earlier/", "kept", false}};
        ASSERT_TRUE(m_device.listFiles(folder, entries)) << folder;
        // One kept entry plus four listed names: extra_quotes.txt, fonts, linked and quotes.txt,
        // in that order.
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
    // Failed listings of a missing folder, a file or an empty path add nothing.
    EXPECT_TRUE(none.empty());
}

TEST_F(WinDeviceFiles, CreatingFoldersMakesMissingParentsAndRefusesExistingOnes) {
    EXPECT_TRUE(m_device.createDirectory(path("promo/banners/big")));
    EXPECT_TRUE(fs::is_directory(m_root / "promo/banners/big"));
    // The parent made on the way also gets owner-only rights, not only the last folder.
    EXPECT_EQ(fs::status(m_root / "promo").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(m_device.createDirectory(path("promo/banners/big")));
    // An existing folder is refused even when it is a parent of one just made.
    EXPECT_FALSE(m_device.createDirectory(path("promo")));
    // Doubled and trailing slashes are accepted.
    EXPECT_TRUE(m_device.createDirectory(path("promo//banners/small/")));
    EXPECT_TRUE(fs::is_directory(m_root / "promo/banners/small"));

    put("file.txt", "x");
    EXPECT_FALSE(m_device.createDirectory(path("file.txt")));
    // A path through an existing file fails, as does an empty path.
    EXPECT_FALSE(m_device.createDirectory(path("file.txt/sub")));
    EXPECT_FALSE(m_device.createDirectory(""));
}

// removeDirectory deletes files, dot files and subfolders, and removes links without deleting what
// they point to.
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
    // A link to a folder passed as the target is refused and the folder behind it keeps its file.
    EXPECT_FALSE(m_device.removeDirectory(path("alias")));
    EXPECT_TRUE(fs::exists(m_root / "outside/precious.txt"));
    EXPECT_FALSE(m_device.removeDirectory(path("outside/precious.txt")));
    EXPECT_TRUE(fs::exists(m_root / "outside/precious.txt"));

    EXPECT_FALSE(m_device.removeDirectory(""));
    // "outside/.." names the root folder itself and is refused; the root and its contents stay.
    EXPECT_FALSE(m_device.removeDirectory(path("outside/..")));
    EXPECT_TRUE(fs::exists(m_root / "outside"));
    // A folder that does not exist counts as removed.
    EXPECT_TRUE(m_device.removeDirectory(path("never_made")));
}

TEST_F(WinDeviceFiles, RemovingReportsFalseWhenSomethingStays) {
    // Root ignores the missing write right below, so the failure cannot be produced.
    if (geteuid() == 0) GTEST_SKIP() << "root removes read-only folders' entries anyway";
    put("save/locked/a.xml", "a");
    // Read and search rights without write: the folder can be listed but its file cannot be
    // unlinked.
    fs::permissions(m_root / "save/locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(m_device.removeDirectory(path("save")));
    EXPECT_TRUE(fs::exists(m_root / "save/locked/a.xml"));
    // Rights are restored here because TearDown only reopens the root folder, and remove_all would
    // fail on this one.
    fs::permissions(m_root / "save/locked", fs::perms::owner_all);
}

// Saves three environment variables in SetUp and puts them back in TearDown, so tests can set or
// unset them freely.
class PlayerDataFolder : public WinDeviceFiles {
protected:
    void SetUp() override {
        WinDeviceFiles::SetUp();
        for (const char* name : {"PK_DATA_HOME", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // A null pointer marks a variable that was unset, so TearDown unsets it instead of
            // setting an empty value.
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
        // A folder whose permission bits are exactly 0700.
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700;
    }

    std::vector<std::pair<std::string, std::unique_ptr<std::string>>> m_saved;
};

TEST_F(PlayerDataFolder, FollowsTheOverrideThenTheBaseDirectoryRules) {
    // The override is used as given, with its trailing slash dropped, and the folder is created
    // private.
    setenv("PK_DATA_HOME", path("override/pk/").c_str(), 1);
    EXPECT_EQ(WinDevice::playerDataFolder(), path("override/pk"));
    EXPECT_TRUE(isPrivateFolder(path("override/pk")));

    unsetenv("PK_DATA_HOME");
    setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    // Without the override, the game's folder name is appended to XDG_DATA_HOME.
    EXPECT_EQ(WinDevice::playerDataFolder(), path("xdg/PellixKavrin"));
    EXPECT_TRUE(isPrivateFolder(path("xdg/PellixKavrin")));

    // A relative base directory is ignored, as is an empty override.
    setenv("PK_DATA_HOME", "", 1);
    setenv("XDG_DATA_HOME", "relative/share", 1);
    setenv("HOME", path("home").c_str(), 1);
    // An empty override and a relative XDG_DATA_HOME are both skipped, leaving HOME plus
    // ".local/share" plus the game's folder name.
    EXPECT_EQ(WinDevice::playerDataFolder(), path("home/.local/share/PellixKavrin"));
    EXPECT_TRUE(isPrivateFolder(path("home/.local/share/PellixKavrin")));
    // No folder was made relative to the working directory from the ignored value.
    EXPECT_FALSE(fs::exists("relative"));

    put("blocked", "a file where the folder should be");
    setenv("PK_DATA_HOME", path("blocked/pk").c_str(), 1);
    // "blocked" is a file, so the folder under it cannot be made and the result is an empty
    // string.
    EXPECT_EQ(WinDevice::playerDataFolder(), "");
}

TEST(WinDevice, NamesItsPlatformLinux)
{
    ScriptedAnswers<WinDevice> device;
    // The qualified call runs WinDevice's own getPlatform, bypassing any override in the scripted
    // wrapper.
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
    // The backend lives through the whole loop, across every case.
    ScopedRecordingBackend backend;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.convert) {
            put(c.name, "no picture here\n");
        } else if (*c.convert) {
            // The format before the colon sets the file's content type independently of its
            // extension, which is how png_named.jpg holds a PNG.
            const std::string command = "convert " + std::string(c.convert) + ":'" + path(c.name) + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        ScalingImage image;
        // Capture covers only the load, so the log holds just what loadImage printed.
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
    // Without an image to fill, loading reports failure even for a valid file.
    EXPECT_EQ(m_device.loadImage(path("a.png"), false, nullptr), 1);
    ScalingImage freed;
    // With keepPixels false the load succeeds, the pixel memory is released and only the texture
    // stays allocated.
    EXPECT_EQ(m_device.loadImage(path("a.png"), false, &freed), 0);
    EXPECT_EQ(freed.getPixels(), nullptr);
    EXPECT_TRUE(freed.getTextureReference().isAllocated());
}

TEST(WinDevice, MakingItMakesAnEnabledPostProcessing)
{
    // Clearing the global instance first means the PostProcessOGL seen below was installed by the
    // device's construction.
    PostProcess::install(nullptr);
    {
        ScriptedAnswers<WinDevice> device;
        PostProcess* postProcess = PostProcess::instance();
        ASSERT_NE(dynamic_cast<PostProcessOGL*>(postProcess), nullptr);
        EXPECT_FALSE(postProcess->isDisabled());
        EXPECT_FALSE(postProcess->isInitialised()) << "nothing touches the graphics layer before the first frame";
    }
    // Clearing the instance and the shader resolver afterwards keeps this device's objects out of
    // later tests.
    PostProcess::install(nullptr);
    ShaderManager::setResourceResolver(nullptr);
}

TEST(WinDevice, MakesVertexBuffersOfTheAskedCapacity)
{
    ScriptedAnswers<WinDevice> device;
    // A zero capacity gives no buffer.
    EXPECT_EQ(device.createVertexBuffer(0), nullptr);
    // The caller owns the returned buffer; unique_ptr frees it when the test ends.
    std::unique_ptr<VertexBuffer> buffer(device.createVertexBuffer(361));
    auto* ogl = dynamic_cast<OGLVertexBuffer*>(buffer.get());
    ASSERT_NE(ogl, nullptr);
    EXPECT_EQ(ogl->capacity(), 361u);
}

// Links, addresses and mails leave through the desktop's opener, which
// refuses anything but web and mail addresses.
TEST(WinDevice, LinksAddressesAndMailsGoThroughTheOpener)
{
    std::vector<std::vector<std::string>> launches;
    // The launcher records each command and reports success, so no program is started.
    UrlOpener::setLauncher([&launches](const std::vector<std::string>& argv) {
        launches.push_back(argv);
        return true;
    });
    ScriptedAnswers<WinDevice> device;
    device.openURL("https://example.org/a");
    device.openLink("https://example.org/b");
    // The file address is missing from the expected launches: the opener refused it.
    device.openLink("file:///etc/passwd");
    device.sendMail("support+pk@example.org", "Bug & idea?", "a=b");
    UrlOpener::setLauncher(nullptr);
    const std::vector<std::vector<std::string>> expected = {
        {"xdg-open", "https://example.org/a"},
        {"xdg-open", "https://example.org/b"},
        {"xdg-open", UrlOpener::mailtoURL("support+pk@example.org", "Bug & idea?", "a=b")},
    };
    EXPECT_EQ(launches, expected);
}

// A link that cannot be opened says so in a box, with the address for the
// player to open by hand: its letters read as letters there, while the
// opener was handed the address as it was.
TEST(WinDevice, ALinkThatCannotBeOpenedShowsItsAddressInABox)
{
    ShippedDialogWorld world;
    std::vector<std::string> opened;
    // Every launch reports failure, so each case ends with a box.
    UrlOpener::setLauncher([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return false;
    });
    ScriptedAnswers<WinDevice> device;
    const struct {
        const char* url;
        const char* shown;
        bool tried;
    } cases[] = {
        {"https://example.org/page", "https://example.org/page", true},
        {"https://ru.wikipedia.org/wiki/%D0%A3%D0%BB%D0%B8%D1%86%D0%B0", "https://ru.wikipedia.org/wiki/Улица", true},
        {"file:///etc/passwd", "file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        device.openURL(c.url);
        // Runs what openURL left for the main thread before the boxes are counted.
        world.app().runMainThreadTasks();
        EXPECT_EQ(opened, c.tried ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        const std::vector<QueuedBox> boxes = queuedBoxes(world.app());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].box->textKey().find(c.shown), std::string::npos) << boxes[0].box->textKey();
        // Answering removes the box, so the next case starts with none.
        answerOldestBox(world.app(), YMessageBox::kMiddle);
    }
    UrlOpener::setLauncher(nullptr);
}

// --- Identity and answers ---

// What a shell command printed, without the final line break.
std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // If the shell cannot be started the output is empty.
    if (!pipe) return output;
    char buffer[256];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    pclose(pipe);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

using DesktopWorld = PlatformWorld<WinDevice>;

TEST_F(DesktopWorld, AnswersItsIdentity) {
    EXPECT_EQ(device->getVersion(), "3.1.35");
    EXPECT_EQ(device->getPlatform(), "linux");
    EXPECT_EQ(device->getStore(), "steam");  // the build's override
    EXPECT_EQ(device->getRegion(), "RU");
    EXPECT_EQ(device->getTimezone(), "0");
    EXPECT_EQ(device->getDeviceDesc(), "PC");
    EXPECT_EQ(device->getDeviceKind(), 1);
    EXPECT_EQ(device->getGameID(), "PellixKavrin");
    EXPECT_EQ(device->getShortGameID(), "pk");
    std::string text, html;
    EXPECT_TRUE(device->share("subject", text, html));
    EXPECT_EQ(text, "WinDebug share data.");
    EXPECT_EQ(html, "<html><body>WinDebug share data.</body></html>");
    // The resolution answer follows the window size given to the scaler.
    ScreenScaler::instance().setWindowSize(1366, 768);
    EXPECT_EQ(device->getDeviceResolution(), "1366x768");
    // The kernel's own "major.minor" as uname reports it.
    EXPECT_EQ(device->getOSVersion(), "linux " + commandOutput("uname -r | cut -d. -f1,2 | cut -d- -f1"));
}

// LANGUAGE's colon-separated list comes first, then LC_ALL, LC_MESSAGES and LANG; the part before
// "_", "." or "@" is upper-cased, C, POSIX and empty values are skipped, repeats keep their first
// place, and EN is used when nothing remains.
TEST_F(DesktopWorld, PreferredLanguagesFollowTheDesktopsLocaleVariablesInOrder) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", {"RU"}},
        {nullptr, nullptr, nullptr, nullptr, {"EN"}},
        {nullptr, nullptr, nullptr, "C.UTF-8", {"EN"}},
        {"", "", "", "POSIX", {"EN"}},
        {nullptr, nullptr, "de_AT@euro", "ru_RU.UTF-8", {"DE", "RU"}},
        {nullptr, "fr_FR.UTF-8", "de_DE", "ru_RU", {"FR", "DE", "RU"}},
        {"uk:ru_UA::en_GB", "C", nullptr, "ru_RU.UTF-8", {"UK", "RU", "EN"}},
        {"sr@latin", nullptr, nullptr, "en_US.UTF-8", {"SR", "EN"}},
    };
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    SavedEnvironment saved({names, names + 4});
    for (const Case& c : cases) {
        const char* const values[] = {c.language, c.all, c.messages, c.lang};
        for (size_t i = 0; i < 4; ++i) {
            // Null unsets a variable, while the POSIX case sets three to empty strings, so both
            // are covered.
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        std::vector<std::string> languages;
        device->getPreferredLanguages(languages);
        EXPECT_EQ(languages, c.expected) << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(WinDeviceId, IsTheDigestOfTheFirstRealInterfaceAddressOrOfWin32) {
    // The kernel's list read apart from the device: interfaces in byte order,
    // the loopback (flag 0x8) and addresses that are not six bytes or all
    // zero skipped; md5sum of the upper-case address text.
    const char* script =
        "for name in $(ls /sys/class/net | LC_ALL=C sort); do f=/sys/class/net/$name; "
        "[ $(( $(cat $f/flags) & 8 )) -ne 0 ] && continue; "
        "[ \"$(cat $f/addr_len 2>/dev/null)\" = 6 ] || continue; "
        "a=$(cat $f/address 2>/dev/null | tr a-f A-F); "
        "[ \"$a\" = 00:00:00:00:00:00 ] && continue; "
        "printf %s \"$a\" | md5sum | cut -c1-32; exit; done; printf %s win32 | md5sum | cut -c1-32";
    // A plain WinDevice reads this machine's interfaces, matching the script run on the same
    // machine.
    WinDevice device;
    std::string expected = commandOutput(script);
    // A digest is 32 hex characters; a broken script fails here instead of as a mismatch.
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(device.getUDID(), expected);
    EXPECT_EQ(device.getUDID(), expected);  // the same machine, the same id

    // No interfaces at all, or none that counts.
    const std::string win32 = commandOutput("printf %s win32 | md5sum | cut -c1-32");
    EXPECT_EQ(WinDevice::deviceIdOf({}), win32);
    // A loopback, a four-byte address and an all-zero address are all skipped, leaving the
    // fallback digest.
    EXPECT_EQ(WinDevice::deviceIdOf({{"lo", true, {0, 0, 0, 0, 0, 0}},
                                     {"sit0", false, {0, 0, 0, 0}},
                                     {"dummy0", false, {0, 0, 0, 0, 0, 0}}}),
              win32);
    // The first interface counts; each byte becomes two upper-case hex digits with leading zeros
    // kept, joined by colons.
    EXPECT_EQ(WinDevice::deviceIdOf({{"eth0", false, {0x0a, 0xbc, 0x01, 0x23, 0xef, 0x7f}},
                                     {"eth1", false, {1, 2, 3, 4, 5, 6}}}),
              commandOutput("printf %s 0A:BC:01:23:EF:7F | md5sum | cut -c1-32"));
}

TEST(WinDeviceAdvertisingId, IsANewVersion4UuidInBracesEveryCall) {
    WinDevice device;
    std::string first = device.getAdvertisingId();
    std::string second = device.getAdvertisingId();
    // Two calls differ, so the id is made fresh each time.
    EXPECT_NE(first, second);
    // Braces, upper-case hex, a version digit of 4 and a variant digit of 8, 9, A or B.
    const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    // Python's uuid module agrees on the version and the variant.
    EXPECT_EQ(commandOutput("/usr/bin/python3 -c 'import sys, uuid; u = uuid.UUID(sys.argv[1]); "
                            "print(u.version, u.variant == uuid.RFC_4122)' '" +
                            first + "'"),
              "4 True");
}

TEST_F(DesktopWorld, AnswersCapabilitiesAsADesktopWithoutAStore) {
    // Each answer is taken when the array is built, then compared with the name in the failure
    // message.
    struct Case {
        const char* name;
        bool answer;
        bool expected;
    } cases[] = {
        {"canSendMail", device->canSendMail(), true},
        {"canSendHTMLMail", device->canSendHTMLMail(), false},
        {"hasVideoAvail", device->hasVideoAvail(), false},
        {"hasNativeWaitIndicator", device->hasNativeWaitIndicator(), false},
        {"skipWaitScreens", device->skipWaitScreens(), false},
        {"isInAppEnabled", device->isInAppEnabled(), true},
        {"hasInAppSupport", device->hasInAppSupport(), true},
        {"hasSystemBank", device->hasSystemBank(), false},
        {"hasNonConsumableInApps", device->hasNonConsumableInApps(), false},
        {"hasSystemAchievementsScreen", device->hasSystemAchievementsScreen(), false},
        {"hasVibrationSupport", device->hasVibrationSupport(), false},
        {"isVideoAdReady", device->isVideoAdReady(), false},
        {"isAppInstalled", device->isAppInstalled("x"), false},
        {"hasNativeExit", device->hasNativeExit(), false},
        {"hasTwitterSupport", device->hasTwitterSupport(), true},
        {"hasFacebookSupport", device->hasFacebookSupport(), true},
        {"hasLocalNotifications", device->hasLocalNotifications(), true},
        {"hasRemoteNotifications", device->hasRemoteNotifications(), true},
        {"getRemoteNotificationState", device->getRemoteNotificationState(), true},
        {"hasLeaderboard", device->hasLeaderboard(), true},
        {"canPlayMusic", device->canPlayMusic(), true},
        {"canCheckInstalledApps", device->canCheckInstalledApps(), true},
        {"hasFullscreenSupport", device->hasFullscreenSupport(), true},
        {"isNetworkAvailable", device->isNetworkAvailable(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.name;
    EXPECT_EQ(device->hasSocialNetwork(), nullptr);
    EXPECT_EQ(device->getPushToken(), "");
    EXPECT_EQ(device->getMarketLink(), "");

    // The appearance version follows the game type, 4, not the initial type, 2.
    device->setGameTypes(4, 2);
    EXPECT_EQ(device->getGameType(), 4);
    EXPECT_EQ(device->getInitialGameType(), 2);
    EXPECT_EQ(device->getAppearanceVersionType(), 4);
}

TEST_F(DesktopWorld, LinksAreSettings) {
    // Social links come from configuration; "review" gives an empty string and an unknown key
    // comes back unchanged.
    EXPECT_EQ(device->getSocialLink("facebook"), config().getString(ConfigKey::social_net_facebook_account));
    EXPECT_EQ(device->getSocialLink("twitter"), config().getString(ConfigKey::social_net_twitter_account));
    EXPECT_EQ(device->getSocialLink("review"), "");
    EXPECT_EQ(device->getSocialLink("something"), "something");
    EXPECT_FALSE(device->getAllOstrelGamesLink().empty());
    EXPECT_EQ(device->getPYFreeLink(), device->getPYLink());

    // Both values are set just before the calls, so the answers below must come from these two
    // settings.
    config().setString(ConfigKey::connectivity_probe_url, "http://127.0.0.1:9/probe");
    config().setString(ConfigKey::edition_pm_url, "http://127.0.0.1:9/pm");
    EXPECT_EQ(device->getFullMarketLink(), "http://127.0.0.1:9/probe");
    EXPECT_EQ(device->getSocialLink("gift_market_link"), "http://127.0.0.1:9/probe");
    EXPECT_EQ(device->getPMLink(), "http://127.0.0.1:9/pm");
    EXPECT_EQ(device->getPMFreeLink(), "http://127.0.0.1:9/pm");
}

TEST(WinDevicePrices, FollowTheFixedListAndTheThirteenthOnCostsNinetyNine) {
    WinDevice device;
    // Fourteen products with the same id, so each price depends only on its position.
    std::vector<StringTriple> products(14, StringTriple("id", "", "x"));
    Mutex lock;
    bool called = false;
    // The callback has run by the time requestPrices returns.
    device.requestPrices(products, lock, [&] {
        called = true;
        // The caller's lock is free again when the callback runs.
        EXPECT_TRUE(lock.tryLock());
        lock.unlock();
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(products[0].second, "33.00р.");
    EXPECT_EQ(products[5].second, "1,690.00р.");
    EXPECT_EQ(products[11].second, "$4.99");
    // Positions 12 and 13 get the same price, so every product from the thirteenth on costs it.
    EXPECT_EQ(products[12].second, "$99.99");
    EXPECT_EQ(products[13].second, "$99.99");
}

TEST(WinDeviceStoreQueries, LogThatTheyShouldNotBeCalled) {
    WinDevice device;
    int answer = -1;
    // The query answers 0 and logs that it was called.
    std::string log = capturedStdout([&] { answer = device.isPriceListRetrived(); });
    EXPECT_EQ(answer, 0);
    EXPECT_NE(log.find("WinDevice::isPriceListRetrived shouldn't be called"), std::string::npos) << log;

    std::vector<std::pair<std::string, std::string>> purchases;
    Mutex lock;
    int code = 0;
    // The callback runs before retrievePurchases returns, with code 1.
    log = capturedStdout([&] { device.retrievePurchases(purchases, lock, [&](int c) { code = c; }); });
    EXPECT_EQ(code, 1);
    EXPECT_NE(log.find("WinDevice::retrievePurchases shouldn't be called"), std::string::npos) << log;
}

TEST(WinDeviceClipboard, KeepsTheLastNonEmptyTextInsideTheProcess) {
    WinDevice device;
    EXPECT_EQ(device.getClipboardText(), "");
    device.copyToClipboard("first");
    // An empty copy is ignored and the earlier text stays.
    device.copyToClipboard("");
    EXPECT_EQ(device.getClipboardText(), "first");
    device.copyToClipboard("second");
    EXPECT_EQ(device.getClipboardText(), "second");
}

// Hears one event after the reward-service listener.
struct LaterListener : EventListener {
    int heard = 0;
    // Returning false lets the event go on to other listeners.
    bool onEvent(Event*) override {
        ++heard;
        return false;
    }
};

TEST(WinDeviceRewardService, IgnoresItsEvents) {
    WinDevice device;
    LaterListener later;
    // Registered after the device's own listener, so it hears the events only if the device passes
    // them on.
    EventManager::instance()->addListener(event_achievement, &later);
    EventManager::instance()->addListener(event_lootsie_show, &later);
    EXPECT_FALSE(sendEventByName(event_achievement, nullptr));
    EXPECT_FALSE(sendEventByName(event_lootsie_show, nullptr));
    EXPECT_EQ(later.heard, 2);
    // The stack listener is removed before it goes out of scope, since the event manager is
    // global.
    EventManager::instance()->removeListener(&later);
}

// --- The emulated store ---

using EmulatedStore = PlatformWorld<WinDevice>;

// Collects what the purchase thread hands over, for the main thread to run.
struct HandedOver {
    // tasks is filled from the purchase thread and read by the test thread, so pushes are locked.
    std::mutex lock;
    std::vector<AsyncBuyInApp::Task> tasks;
    AsyncBuyInApp::HandOver handOver() {
        return [this](AsyncBuyInApp::Task task) {
            std::lock_guard<std::mutex> guard(lock);
            tasks.push_back(std::move(task));
        };
    }
};

// Counts callback calls and keeps the arguments of the last one.
struct PurchaseAnswer {
    int calls = 0;
    std::string product, ticket, error;
    bool success = false;
    PurchaseCallback callback() {
        return [this](const std::string& p, const std::string& t, bool s, const std::string& e) {
            ++calls;
            product = p;
            ticket = t;
            success = s;
            error = e;
        };
    }
};

TEST_F(EmulatedStore, TheThreadHandsTheBoxToTheMainThreadAndItsAnswerDecides) {
    for (int result : {YMessageBox::kLeft, YMessageBox::kRight, YMessageBox::kCancel}) {
        HandedOver handed;
        PurchaseAnswer answer;
        {
            // A 1 ms wait lets the thread reach its hand-over quickly; leaving the block destroys
            // the purchase after isDone.
            AsyncBuyInApp purchase("mana200", answer.callback(), handed.handOver(), std::chrono::milliseconds(1));
            while (!purchase.isDone()) std::this_thread::yield();
        }
        // Nothing was shown from the worker.
        ASSERT_TRUE(queuedBoxes(*app).empty());
        ASSERT_EQ(handed.tasks.size(), 1u);
        // Running the task here, on the test thread, is what queues the box.
        handed.tasks[0]();
        ASSERT_EQ(queuedBoxes(*app).size(), 1u);
        YMessageBox* box = queuedBoxes(*app)[0].box;
        EXPECT_EQ(box->textKey(), "BUY_THIS_INAPP_EMULATED");
        EXPECT_EQ(box->leftButton(), "MESSAGEBOX_YES");
        EXPECT_EQ(box->rightButton(), "MESSAGEBOX_NO");
        long long before = static_cast<long long>(time(nullptr));
        answerOldestBox(*app, result);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.product, "mana200");
        if (result == YMessageBox::kLeft) {
            EXPECT_TRUE(answer.success);
            EXPECT_EQ(answer.error, "");
            // stoll reads the leading seconds and stops at '_'; the ticket is "<seconds>_mana200"
            // with seconds within 5 of the time before answering.
            long long stamp = std::stoll(answer.ticket);
            EXPECT_GE(stamp, before);
            EXPECT_LE(stamp, before + 5);
            EXPECT_EQ(answer.ticket.substr(answer.ticket.find('_')), "_mana200");
        } else {
            EXPECT_FALSE(answer.success);
            EXPECT_EQ(answer.ticket, "");
            EXPECT_EQ(answer.error, "User Canceled");
        }
    }
}

TEST_F(EmulatedStore, APurchaseEndedWhileWaitingNeverAsks) {
    HandedOver handed;
    PurchaseAnswer answer;
    { AsyncBuyInApp purchase("mana200", answer.callback(), handed.handOver(), std::chrono::hours(1)); }
    EXPECT_TRUE(handed.tasks.empty());
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(EmulatedStore, IsReachableOnlyInDeveloperBuilds) {
    PurchaseAnswer answer;
    // A purchase with an empty callback is refused in every build.
    EXPECT_FALSE(device->buyInApp("mana200", PurchaseCallback()));
#ifdef PK_DEVELOPER_BUILD
    EXPECT_TRUE(device->buyInApp("mana200", answer.callback()));
    device->exitApp();  // stops the wait; no box opens
#else
    EXPECT_FALSE(device->buyInApp("mana200", answer.callback()));
#endif
    // Running the main thread's tasks still opens no box and calls nothing back.
    app->runMainThreadTasks();
    EXPECT_TRUE(queuedBoxes(*app).empty());
    EXPECT_EQ(answer.calls, 0);
}

} // namespace
