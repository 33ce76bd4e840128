/*
 * Checks which web engine module BrowserModule::modulePath picks. A libpk_webkit.so in the
 * program's own folder wins over the build's path. The build's path is used when no such file
 * exists or the program's path is empty.
 */
#include "kit/browser/BrowserModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(BrowserModule, TheModuleBesideTheProgramWinsOverTheBuildsOne) {
    char pattern[] = "/tmp/pk_browser_module_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const std::string program = (folder / "pellix").string();
    const std::string built = "/build/src/libpk_webkit.so";

    EXPECT_EQ(BrowserModule::modulePath(program, built), built) << "nothing beside the program yet";
    std::ofstream(folder / "libpk_webkit.so") << "module";
    EXPECT_EQ(BrowserModule::modulePath(program, built), (folder / "libpk_webkit.so").string());
    EXPECT_EQ(BrowserModule::modulePath("", built), built) << "the program's path unknown";
    fs::remove_all(folder);
}

}  // namespace
