// The game server's start reply reaches the featured banners: the list it
// carries replaces the order, is cached in the player's folder and is the one
// a later start reads.

#include "app/Application.h"

#include "core/BackgroundWriter.h"
#include "core/GameServerSession.h"
#include "core/Networking.h"
#include "core/ScriptableDevice.h"
#include "promo/FeaturedManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ApplicationFeaturedReply : public ::testing::Test, protected GameServerSession {
protected:
    void runMainThreadTasks() override { m_app->runMainThreadTasks(); }
    void SetUp() override {
        auto device = std::make_unique<ScriptableDevice>();
        m_device = device.get();
        installDevice(std::move(device));
        m_app = std::make_unique<Application>();
        setApplication(m_app.get());
        m_app->setResourceFolder("/res");
        m_app->setDataFolder("/save");
        m_app->initConfig();
        ASSERT_TRUE(startSession(*m_app->getConfig(), m_app->getMainThreadQueue(), m_app->getScheduler()));
    }
    void TearDown() override {
        endSession();
        m_app.reset();
        installDevice(nullptr);
    }

    ScriptableDevice* m_device = nullptr;
    std::unique_ptr<Application> m_app;
};

TEST_F(ApplicationFeaturedReply, TheStartReplyReplacesTheListAndIsReadAtTheNextStart) {
    FeaturedManager& featured = m_app->getFeaturedManager();
    featured.parseBanners("<Banners><banner id=\"old\"/></Banners>", true);
    // Pictures on a closed local port: asked for, never answered.
    storeReply("start_game", 200,
               "<result><code>0</code><banner id=\"late\" priority=\"9\" image=\"http://127.0.0.1:9/l.png\"/>"
               "<banner id=\"soon\" priority=\"2\" url=\"u\" image=\"http://127.0.0.1:9/s.png\"/></result>");
    m_client->setDelegate(m_app.get());
    m_client->startGame();
    ASSERT_TRUE(pumpUntil([&] { return featured.order().size() == 2; }));
    EXPECT_EQ(featured.order(), (std::vector<std::string>{"soon", "late"}));
    EXPECT_EQ(featured.cachePath(), m_app->documentsPath("feature.xml"));

    flushSavedDocuments();
    // Documents and data are one folder here, so the next start reads it.
    ASSERT_EQ(m_app->dataPath("feature.xml"), m_app->documentsPath("feature.xml"));
    FeaturedManager next;
    next.setCachePath(m_app->dataPath("feature.xml"));
    next.loadCachedBanners();
    EXPECT_EQ(next.order(), (std::vector<std::string>{"soon", "late"}));
    FeaturedBanner soon;
    ASSERT_TRUE(next.findBanner("soon", soon));
    EXPECT_EQ(soon.url, "u");
}

}  // namespace
