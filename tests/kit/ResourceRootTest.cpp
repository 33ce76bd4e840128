/*
 * Checks how the resource folder is chosen. A named override wins even when it is missing;
 * otherwise a data folder beside the executable is used; otherwise the source tree's data folder
 * is used. The result comes back normalised, with trailing slashes and dot segments dropped. Each
 * fixture test builds a fresh temporary folder holding an installed tree with data, a bare tree
 * without it, and a source tree with data, and removes it afterwards. Further tests follow a
 * relative override from the working folder, the PK_RESOURCE_DIR variable into findResourceRoot,
 * and a plain build tree to the shipped data folder.
 */
#include "kit/ResourceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ResourceRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so name holds the created folder's path once the
        // assertion passes.
        char name[] = "/tmp/pk_root_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_folder = name;
        fs::create_directories(m_folder / "installed" / "data");
        fs::create_directories(m_folder / "bare");
        fs::create_directories(m_folder / "source" / "data");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Joins relative onto the temporary folder, so "installed/data" becomes the full path the
    // chooser is expected to answer.
    std::string at(const std::string& relative) const { return (m_folder / relative).string(); }

    fs::path m_folder;
};

TEST_F(ResourceRootTest, OverrideThenBesideTheExecutableThenTheSourceTree) {
    struct Case {
        std::string override, executable, source, expected;
    } cases[] = {
        {at("installed/data"), at("installed/pellix"), at("source/data"), at("installed/data")},
        {at("source/data/"), at("installed/pellix"), at("source/data"), at("source/data")},
        {"", at("installed/pellix"), at("source/data"), at("installed/data")},
        {"", at("bare/pellix"), at("source/data"), at("source/data")},
        {"", "", at("source/./data//"), at("source/data")},
        // A named root is used even when it is missing; the log says so.
        {at("missing"), at("installed/pellix"), at("source/data"), at("missing")},
    };
    // The executable's own folder is searched for "data": installed/pellix finds installed/data,
    // while bare/pellix finds nothing and falls back to the source tree. An empty executable skips
    // that step.
    for (const Case& c : cases)
        EXPECT_EQ(chooseResourceRoot(c.override, c.executable, c.source), c.expected) << c.override << " " << c.executable;
}

TEST_F(ResourceRootTest, RelativeOverrideIsTakenFromTheWorkingFolder) {
    fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it is put back before the check and
    // later tests see the original one.
    fs::current_path(m_folder);
    std::string root = chooseResourceRoot("installed/./data", "", at("source/data"));
    fs::current_path(previous);
    EXPECT_EQ(root, at("installed/data"));
}

TEST_F(ResourceRootTest, EnvironmentOverrideReachesTheStartUpFunction) {
    const char* before = std::getenv("PK_RESOURCE_DIR");
    // Copied, because setenv may invalidate the pointer getenv returned, and the old value must be
    // restored after the call.
    std::string kept = before ? before : "";
    setenv("PK_RESOURCE_DIR", at("installed/data").c_str(), 1);
    std::string root = findResourceRoot();
    if (before) setenv("PK_RESOURCE_DIR", kept.c_str(), 1); else unsetenv("PK_RESOURCE_DIR");
    EXPECT_EQ(root, at("installed/data"));
}

// A build tree has no "data" beside its executables, so the source tree's
// data folder serves, and the shipped names sit below it exactly once.
TEST(ResourceRoot, BuildTreeFindsTheShippedDataFolder) {
    const char* before = std::getenv("PK_RESOURCE_DIR");
    // A set variable would win over the build tree's data folder and make the comparison
    // meaningless.
    if (before && *before) GTEST_SKIP() << "PK_RESOURCE_DIR is set";
    const std::string root = findResourceRoot();
    // PK_DATA_DIR is normalised the same way the chooser normalises its answer, so the two strings
    // compare equal.
    EXPECT_EQ(root, fs::path(PK_DATA_DIR).lexically_normal().string());
    for (const char* name : {"data/pellix_morv.xml", "data/achievements.xml", "data/layouts_dictionary.xml"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(root) / name)) << name;
}

}  // namespace
