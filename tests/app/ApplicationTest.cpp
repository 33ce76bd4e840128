#include "app/Application.h"

#include <gtest/gtest.h>

#include "media/ImageManager.h"

#include <ctime>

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

TEST(Application, ImagePathsGoThroughTheResolutionSetsOfItsImageCache) {
    Application application;
    application.setResourceFolder("/res/");
    EXPECT_EQ(application.imagePath("interface/a.png"), "/res/resolution/interface/a.png") << "no cache yet";
    application.createImageManager();
    ImageManager* images = application.getImageManager();
    ASSERT_NE(images, nullptr);
    images->setResolutionSet(0, {"1366x768/", 1.0f});
    images->setResolutionSet(1, {"/683x384", 2.0f});
    EXPECT_EQ(application.imagePath("interface/a.png"), "/res/resolution/1366x768/interface/a.png");
    EXPECT_EQ(application.imagePath("/interface/a.png", 1), "/res/resolution/683x384/interface/a.png");
    EXPECT_EQ(images->imagePath("a.png", 1), application.imagePath("a.png", 1));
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

} // namespace
