// A real-money purchase in a real 1366x768 window under a private Xvfb, the
// application in this process on the shipped data and the Steam device: the
// shop screen is up, "buy_energy" ["inapp1"] goes through the command table
// as the shop's row sends it, the payment stand-in on 127.0.0.1 opens the
// order and an authorisation posted to the offline Steam client completes
// it. The frame with the wait screen and the frame with the reward box are
// read back (kept as steam_purchase_wait.ppm and steam_purchase_reward.ppm
// in the build folder) and compared with the pictures they draw; the player
// ends 200 mana richer and the purchase finished.

#include "app/Application.h"
#include "app/ApplicationWindowSetUp.h"
#include "core/BackgroundWriter.h"
#include "core/ConfigKeys.h"
#include "core/FileText.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/ofxHttpUtils.h"
#include "kit/WindowHarness.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "menus/BuyInAppWaitScreen.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/PlatformWorld.h"
#include "platform/win/SteamDevice.h"
#include "platform/win/SteamworksManager.h"
#include "platform/win/WinPMApp.h"
#include "shop/BonusChecker.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"
#include "shop/ShopBonusMessageBox.h"
#include "ui/DialogManager.h"
#include "ui/TreeWindowApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kWindowOrder = 90000000000000321ULL;
constexpr const char* kWindowTicket = "tx-window-0123456789";

// What the session saw; kept by the test because the window deletes its
// app when the loop ends.
struct PurchaseFrames {
    std::vector<unsigned char> waitShot;
    std::vector<unsigned char> rewardShot;
    int width = 0;
    int height = 0;
    bool waitScreenShown = false;
    bool waitScreenGoneWithTheBox = false;
    uint32_t manaBefore = 0;
    uint32_t manaAfter = 0;
    int finalStatus = -1;
    bool timedOut = false;
};

// Drives the application frame by frame: the shop first, then the purchase,
// each step once what the frames show allows it.
class PurchaseWindowApp : public ofBaseApp {
public:
    PurchaseWindowApp(Application& app, OfflineSteamClient& client, const std::string& title, PurchaseFrames& frames)
        : m_app(app), m_client(client), m_title(title), m_frames(frames) {}

    void setup() override {
        setUpApplicationWindow(m_app, m_title);
        m_app.changeLayout("Shop");
        m_start = std::chrono::steady_clock::now();
    }
    void exit() override { hideWaitScreen(); }
    void update() override {
        if (std::chrono::steady_clock::now() - m_start > waiting::scaled(std::chrono::seconds(90))) {
            m_frames.timedOut = true;
            ofExitMainLoop();
            return;
        }
        double elapsed = 16.0;
        m_app.update(elapsed);
        SteamworksManager& steam = *SteamworksManager::instance();
        InAppManager& inApps = *m_app.getInAppManager();
        switch (m_phase) {
        case Phase::Shop:
            if (m_app.currentLayoutName() == "Shop" && m_draws >= 3) {
                m_frames.manaBefore = mana();
                m_app.handleCommand("buy_energy", {"inapp1"});
                m_frames.waitScreenShown = dynamic_cast<BuyInAppWaitScreen*>(currentWaitScreen.get()) != nullptr;
                m_shootAt = m_draws + 3;
                m_phase = Phase::Waiting;
            }
            break;
        case Phase::Waiting:
            // The shot is taken while the order is still open: nothing can
            // take the wait screen away before the authorisation.
            if (!m_frames.waitShot.empty() && steam.isAwaitingAuthorization()) {
                MicroTxnAuthorizationResponse_t response;
                response.appId = 480;
                response.orderId = kWindowOrder;
                response.authorized = 1;
                m_client.postMicroTxnAuthorization(response);
                m_phase = Phase::Authorised;
            }
            break;
        case Phase::Authorised:
            if (dynamic_cast<ShopBonusMessageBox*>(m_app.getDialogManager().currentDialog()) &&
                m_app.getDialogManager().getState() == DialogManager::kIdle) {
                m_frames.waitScreenGoneWithTheBox = currentWaitScreen == nullptr;
                // The box has appeared; the dimmer's fade is over well
                // within half a second of frames more.
                m_shootAt = m_draws + 30;
                m_phase = Phase::Reward;
            }
            break;
        case Phase::Reward: {
            auto found = inApps.purchases().find(kWindowTicket);
            const int status = found == inApps.purchases().end() ? -1 : found->second.status;
            if (!m_frames.rewardShot.empty() && status == 4) {
                m_frames.manaAfter = mana();
                m_frames.finalStatus = status;
                ofExitMainLoop();
            }
            break;
        }
        }
    }
    void draw() override {
        m_app.draw();
        ++m_draws;
        if (m_draws != m_shootAt) return;
        m_frames.width = ofGetWidth();
        m_frames.height = ofGetHeight();
        std::vector<unsigned char> shot = readBackBuffer(m_frames.width, m_frames.height);
        if (m_phase == Phase::Waiting) m_frames.waitShot = std::move(shot);
        if (m_phase == Phase::Reward) m_frames.rewardShot = std::move(shot);
    }

private:
    enum class Phase { Shop, Waiting, Authorised, Reward };
    uint32_t mana() { return m_app.getCommodityManager()->findCommodity("mana")->count(); }

    Application& m_app;
    OfflineSteamClient& m_client;
    std::string m_title;
    PurchaseFrames& m_frames;
    Phase m_phase = Phase::Shop;
    int m_draws = 0;
    int m_shootAt = -1;
    std::chrono::steady_clock::time_point m_start;
};

class SteamPurchaseWindowWorld : public PlatformWorld<SteamDevice> {
protected:
    // The stand-in answers its next request at the path with the body.
    static void scriptStandIn(httptest::EchoServer& standIn, const std::string& path, const std::string& body) {
        HttpExchange done =
            HttpTransport::exchange(OFX_HTTP_PUT, standIn.url("/control/reply?path=" + path + "&status=200"), {},
                                    body, std::chrono::seconds(10), std::chrono::seconds(10));
        ASSERT_EQ(done.status, 200) << done.error;
    }
    OfflineSteamClient* installClient() {
        fs::create_directories(configFolder);
        writeFileText(configFolder + "/steam.cfg", "app_id=480\nuser_id=76561190000000042\n");
        auto made = std::make_unique<OfflineSteamClient>(
            OfflineSteamClient::achievementNamesOf(app->resourcePath("data/achievements.xml")));
        OfflineSteamClient* client = made.get();
        installSteamClient(std::move(made));
        return client;
    }
};

TEST_F(SteamPurchaseWindowWorld, TheWaitScreenAndTheRewardBoxAreDrawnAndTheManaGivenOnce) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    // The window runs in a forked child, and no thread may be running at
    // the fork: the application's writer stops here (writes handed to it
    // later land at once) and the child writes through a writer of its own.
    ASSERT_NE(getBackgroundWriter(), nullptr);
    getBackgroundWriter()->stop();
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        BackgroundWriter writer(
            [this](std::function<void()> task) { app->getMainThreadQueue().post(std::move(task)); });
        writer.start();
        setBackgroundWriter(&writer);
        PurchaseFrames frames;
        {
            httptest::EchoServer standIn(std::string(), std::string(), {},
                                         std::string(PK_TESTS_DIR) + "/platform/win/fixtures/payment_stand_in.py");
            ASSERT_TRUE(standIn.ok());
            scriptStandIn(standIn, "/shop/start",
                          std::string(R"({"result": "OK", "params": {"transid": ")") + kWindowTicket +
                              R"(", "orderid": "90000000000000321"}})");
            scriptStandIn(standIn, "/shop/end", R"({"result": "ok"})");
            config().setString(ConfigKey::steam_payment_start_url, standIn.url("/shop/start"));
            config().setString(ConfigKey::steam_payment_end_url, standIn.url("/shop/end"));
            config().setString(ConfigKey::steam_inapp_enable, "1");
            OfflineSteamClient* client = installClient();

            app->setAspect("1024x768");
            app->createImageManager();
            app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
            Localization texts(std::string(PK_DATA_DIR) + "/localization", "EN");
            texts.getLanguages();
            std::set<std::string> characters;
            texts.setLanguage("EN", characters);
            Localization::setInstance(&texts);
            app->loadCommodities();
            app->loadLayouts();
            BonusChecker::createInstance();
            ofxHttpUtils http;
            SteamworksManager& steam = *SteamworksManager::instance();
            ASSERT_TRUE(steam.init(nullptr));
            steam.setHttpClient(&http);
            steam.setProductFinder(WinPMApp::productFinder(app.get()));
            auto made = std::make_unique<InAppManager>();
            made->setStorePath(app->dataPath("purchases.xml"));
            InAppManager& inApps = *made;
            app->setInAppManager(std::move(made));
            inApps.start();
            app->loadingFinished = true;

            runInWindow(std::make_unique<PurchaseWindowApp>(*app, *client, uniqueTitle("steam_purchase"), frames));

            http.stop();
            steam.shutdown();
            steam.setHttpClient(nullptr);
            steam.setProductFinder(nullptr);
            app->setInAppManager(nullptr);
            BonusChecker::deleteInstance();
            Localization::setInstance(nullptr);
            installSteamClient(nullptr);
            writer.flush();
        }

        ASSERT_FALSE(frames.timedOut) << "the purchase did not run to its end in the window";
        ASSERT_EQ(frames.width, 1366);
        ASSERT_FALSE(frames.waitShot.empty());
        ASSERT_FALSE(frames.rewardShot.empty());
        writePpm(std::string(PK_BINARY_DIR) + "/steam_purchase_wait.ppm", frames.waitShot, frames.width,
                 frames.height);
        writePpm(std::string(PK_BINARY_DIR) + "/steam_purchase_reward.ppm", frames.rewardShot, frames.width,
                 frames.height);
        EXPECT_TRUE(frames.waitScreenShown);
        EXPECT_TRUE(frames.waitScreenGoneWithTheBox);
        EXPECT_EQ(frames.manaAfter, frames.manaBefore + 200);
        EXPECT_EQ(frames.finalStatus, 4);
        EXPECT_EQ(readFileText(dataFolder + "/steam_orders.txt"), std::string("mana200\t") + kWindowTicket + "\n");

        struct Case {
            const char* what;
            const std::vector<unsigned char>& shot;
            int x, y;  // design units
            std::vector<int> rgb;
        };
        // An opaque dot of the 96x96 waiting picture, centred in the design;
        // the reward box's panel (600x480 at (212, 144), nine-sliced from
        // 128x128) in its left edge column, stretched downwards only.
        const std::vector<int> dot = shippedTexel(WaitScreen::kSpinnerPicture, 31, 18);
        ASSERT_EQ(dot[3], 255);
        const std::vector<int> panel = shippedTexel("message_box/panel.png", 20, 64);
        const Case cases[] = {
            {"a dot of the waiting picture", frames.waitShot, 512 - 48 + 31, 384 - 48 + 18, dot},
            {"the reward box's panel, left of the message", frames.rewardShot, 212 + 20, 300, panel},
            {"the reward box's panel, low on the left", frames.rewardShot, 212 + 20, 540, panel},
        };
        for (const Case& c : cases) {
            const Rgb got = designPixel(c.shot, frames.width, frames.height, c.x, c.y);
            EXPECT_NEAR(got.r, c.rgb[0], 4) << c.what;
            EXPECT_NEAR(got.g, c.rgb[1], 4) << c.what;
            EXPECT_NEAR(got.b, c.rgb[2], 4) << c.what;
        }
        // Outside the box the shop shows, not the panel.
        const Rgb outside = designPixel(frames.rewardShot, frames.width, frames.height, 100, 384);
        EXPECT_FALSE(std::abs(outside.r - panel[0]) <= 4 && std::abs(outside.g - panel[1]) <= 4 &&
                     std::abs(outside.b - panel[2]) <= 4)
            << "the box is where its layout puts it";
    });
}

}  // namespace
