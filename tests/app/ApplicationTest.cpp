#include "app/Application.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/BackgroundWriter.h"
#include "core/ScriptableDevice.h"

namespace {

TEST(Application, FoldersAreStoredWithoutTrailingSlashes) {
    Application application;
    application.setDataFolder("/home/p/.local/share/PellixKavrin//");
    application.setResourceFolder("/opt/game/data/");
    EXPECT_EQ(application.getDataFolder(), "/home/p/.local/share/PellixKavrin");
    EXPECT_EQ(application.getResourceFolder(), "/opt/game/data");
}

TEST(Application, PathsJoinFolderAndRelativePath) {
    Application application;
    application.setDataFolder("/save//");
    application.setResourceFolder("/res/");
    struct Case {
        std::string actual;
        const char* expected;
    } cases[] = {
        {application.dataPath("config.txt"), "/save/config.txt"},
        {application.dataPath("/episode1_save.xml"), "/save/episode1_save.xml"},
        {application.dataPath("//a/b.xml"), "/save/a/b.xml"},
        {application.dataPath(""), "/save/"},
        {application.resourcePath("data/config.txt"), "/res/data/config.txt"},
        {application.resourcePath("/data/links.plist"), "/res/data/links.plist"},
        {application.resourcePath("\\data"), "/res\\data"},
        {application.resourcePath(""), "/res"},
        // no documents folder in this build: documents are data
        {application.documentsPath("feature.xml"), "/save/feature.xml"},
        {application.userConfigPath(), "/save/config.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Application, StartsWithTheSystemTimeAndNoSettingsStore) {
    std::time_t before = std::time(nullptr);
    Application application;
    std::time_t after = std::time(nullptr);
    EXPECT_GE(application.now, before);
    EXPECT_LE(application.now, after);
    EXPECT_EQ(application.getConfig(), nullptr);
}

TEST(Application, GlobalPointerIsClearedWhenTheApplicationDies) {
    EXPECT_EQ(getApplication(), nullptr);
    {
        Application application;
        setApplication(&application);
        EXPECT_EQ(getApplication(), &application);
    }
    EXPECT_EQ(getApplication(), nullptr);

    Application kept;
    setApplication(&kept);
    { Application other; }
    EXPECT_EQ(getApplication(), &kept);
    setApplication(nullptr);
}

// The writer starts with the application and is the one the lower layers
// reach; at shut-down everything handed to it lands before it goes.
TEST(Application, ItsWriterLivesWithItAndWritesEverythingHandedOverBeforeItGoes) {
    ScriptableDevice::Install device;
    {
        Application application;
        EXPECT_EQ(getBackgroundWriter(), &application.getWriter());
        EXPECT_TRUE(application.getWriter().isRunning());
        for (int i = 0; i < 20; ++i) saveDocument("/save/file" + std::to_string(i % 7), std::to_string(i));
    }
    EXPECT_EQ(getBackgroundWriter(), nullptr);
    for (int i = 13; i < 20; ++i) EXPECT_EQ(device->files["/save/file" + std::to_string(i % 7)], std::to_string(i));
}

} // namespace
