/*
 * Tests the Steam device against an offline Steam client that is installed for each test. The
 * tests cover the device's identity and the features it turns off, the in-app setting and the
 * price list, the order record on disk, the base64 encoding of listed save files, the single cloud
 * save file, and rating. Each test runs in a PlatformWorld with its own data folder. SetUp
 * installs the client before any device call, and TearDown removes it before the world goes. What
 * is on disk is checked with readFileText, with coreutils' base64 and with a second SteamDevice
 * built afterwards, so written state is shown to come back from disk and not only from memory.
 * Settings are changed through config() inside the tests.
 */
#include "platform/win/SteamDevice.h"

#include "core/ConfigKeys.h"
#include "online/cloud/CloudPayload.h"
#include "utils/StringTriple.h"
#include "kit/CapturedStdout.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/PlatformWorld.h"
#include "platform/win/SteamworksManager.h"
#include "platform/win/WinPMApp.h"
#include "shop/InAppManager.h"
#include "kit/UrlOpener.h"
#include "core/FileText.h"
#include "utils/Mutex.h"
#include "widgets/ProductID.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;

// The raw pointer to the installed client lets tests write, read, size or start the cloud file
// behind the device's back, while installSteamClient owns the client.
class SteamWorld : public PlatformWorld<SteamDevice> {
protected:
    void SetUp() override {
        PlatformWorld<SteamDevice>::SetUp();
        auto made = std::make_unique<OfflineSteamClient>(std::set<std::string>{});
        steam = made.get();
        installSteamClient(std::move(made));
    }
    void TearDown() override {
        installSteamClient(nullptr);
        PlatformWorld<SteamDevice>::TearDown();
    }
    // Names a file in the world's data folder, where the device keeps its order record and where
    // the save-encoding tests write.
    std::string path(const std::string& name) const { return dataFolder + "/" + name; }

    OfflineSteamClient* steam = nullptr;
};

// coreutils' decoding of a file, the reference for what is on disk.
std::string decodedByCoreutils(const std::string& file) {
    std::string output;
    FILE* pipe = popen(("base64 -d '" + file + "'").c_str(), "r");
    // When popen fails, the empty string is returned with no failure recorded. An empty file also
    // gives an empty string.
    if (!pipe) return output;
    char buffer[4096];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    // pclose answers 0 only when base64 exits successfully, so a file that coreutils refuses to
    // decode fails the calling test here.
    EXPECT_EQ(pclose(pipe), 0) << file;
    return output;
}

// The finder looks up an exact product id in the application's in-app manager. It answers nothing
// until a manager exists and holds a product list, and after that it answers the triple's second
// field as the price. A null application also answers nothing.
TEST_F(SteamWorld, PurchasesFindTheStoresProductsInTheApplicationsInAppManager) {
    SteamworksManager::ProductFinder finder = WinPMApp::productFinder(app.get());
    EXPECT_FALSE(finder("mana200")) << "no in-app manager yet";
    app->setInAppManager(std::make_unique<InAppManager>());
    EXPECT_FALSE(finder("mana200")) << "no product list yet";
    app->getInAppManager()->setProducts({StringTriple("mana200", "1.99 USD", "")});
    EXPECT_EQ(finder("mana200"), std::optional<std::string>("1.99 USD"));
    EXPECT_FALSE(finder("mana50"));
    EXPECT_FALSE(WinPMApp::productFinder(nullptr)("mana200"));
}

// Social networks, mail and local notifications are off on Steam, while remote notifications keep
// the desktop's answer.
TEST_F(SteamWorld, AnswersItsOwnIdentityAndTurnsOffWhatSteamHasNot) {
    EXPECT_EQ(device->getVersion(), "3.1.61");
    EXPECT_EQ(device->getStore(), "STEAM");
    EXPECT_EQ(device->getGameType(), 4);
    EXPECT_FALSE(device->canSendMail());
    EXPECT_FALSE(device->hasTwitterSupport());
    EXPECT_FALSE(device->hasFacebookSupport());
    EXPECT_FALSE(device->hasGooglePlusSupport());
    EXPECT_FALSE(device->hasFourthSocialNetworkSupport());
    EXPECT_FALSE(device->hasLocalNotifications());
    EXPECT_FALSE(device->hasAnySocialNetworkSupport());
    EXPECT_TRUE(device->hasRemoteNotifications());  // the desktop's answer stays
    EXPECT_FALSE(device->skipWaitScreens());

    // A network whose sign-in the settings give whole can be shared to;
    // one address short, it cannot.
    const char* signIn[] = {ConfigKey::social_net_facebook_dialog_url, ConfigKey::social_net_facebook_token_url,
                            ConfigKey::social_net_login_redirect_url, ConfigKey::social_net_facebook_client_secret};
    // With all four sign-in keys set, Facebook sharing turns on. The loop after this blanks each
    // key in turn and then restores it, which shows that each key alone is needed.
    for (const char* key : signIn) config().setString(key, "http://127.0.0.1:9/x");
    EXPECT_TRUE(device->hasFacebookSupport());
    EXPECT_TRUE(device->hasAnySocialNetworkSupport());
    for (const char* key : signIn) {
        SCOPED_TRACE(key);
        config().setString(key, "");
        EXPECT_FALSE(device->hasFacebookSupport());
        config().setString(key, "http://127.0.0.1:9/x");
    }
    // The keys are blanked at the end so that Facebook support does not stay on in this
    // configuration.
    for (const char* key : signIn) config().setString(key, "");
}

// The identity line the product widget shows, as the Steam device answers it.
TEST_F(SteamWorld, TheProductIdentityLineNamesSteamAndTheMachine) {
    const std::string udid = device->getUDID();
    // The UDID must be 32 lowercase hex digits, and the identity string ends with it after the
    // store name.
    EXPECT_TRUE(std::regex_match(udid, std::regex("[0-9a-f]{32}"))) << udid;
    EXPECT_EQ(ProductID::identityString(), "3.1.61//PAID/pk/linux/STEAM/" + udid);
}

TEST_F(SteamWorld, PurchasesAreEnabledByAWholeNonZeroNumber) {
    EXPECT_FALSE(device->isInAppEnabled());  // not configured
    // Only a setting that reads wholly as a non-zero integer enables purchases, so "-1" counts.
    // "0", an empty string, a word and "1x" with trailing text do not. hasInAppSupport must follow
    // the same setting.
    struct Case {
        const char* setting;
        bool expected;
    } cases[] = {{"1", true}, {"2", true}, {"-1", true}, {"0", false}, {"", false}, {"yes", false}, {"1x", false}};
    for (const Case& c : cases) {
        config().setString(ConfigKey::steam_inapp_enable, c.setting);
        EXPECT_EQ(device->isInAppEnabled(), c.expected) << c.setting;
        EXPECT_EQ(device->hasInAppSupport(), c.expected) << c.setting;
    }
}

TEST_F(SteamWorld, PricesComeFromTheSettingAndALaterEntryWins) {
    // With an empty setting every product gets the default "0.99 USD", and isPriceListRetrived
    // reports 2, against 0 once a price list has been read.
    config().setString(ConfigKey::steam_prices, "");  // the shipped prices off
    std::vector<StringTriple> products = {{"mana200", "", ""}, {"mana450", "", ""}, {"noads", "", ""}};
    Mutex lock;
    int done = 0;
    // The callback runs before requestPrices returns, since done is already 1 on the next line.
    device->requestPrices(products, lock, [&] { ++done; });
    EXPECT_EQ(done, 1);
    for (const StringTriple& product : products) EXPECT_EQ(product.second, "0.99 USD");
    EXPECT_EQ(device->isPriceListRetrived(), 2);

    // mana200 is listed twice in the setting, and the later "2.49" wins over "1.99". noads is not
    // listed, so it keeps the default in USD rather than the setting's EUR.
    config().setString(ConfigKey::steam_prices,
                       R"({"currency": "EUR", "prices": [{"id": "mana200", "price": "1.99"},)"
                       R"( {"id": "mana450", "price": "3.99"}, {"id": "mana200", "price": "2.49"}]})");
    // The request itself names mana200 twice, and both entries get the price.
    products = {{"mana200", "", ""}, {"mana450", "", ""}, {"noads", "", ""}, {"mana200", "", ""}};
    device->requestPrices(products, lock, [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(products[0].second, "2.49 EUR");
    EXPECT_EQ(products[1].second, "3.99 EUR");
    EXPECT_EQ(products[2].second, "0.99 USD");
    EXPECT_EQ(products[3].second, "2.49 EUR") << "a product listed twice is priced twice";
    EXPECT_EQ(device->isPriceListRetrived(), 0);
}

TEST_F(SteamWorld, ABrokenPriceSettingGivesTheDefaultPrice) {
    // A truncated setting falls back to the default price, and the printed message names the
    // steam_prices key.
    config().setString(ConfigKey::steam_prices, "{\"currency\": ");
    std::vector<StringTriple> products = {{"mana200", "", ""}};
    Mutex lock;
    std::string log = capturedStdout([&] { device->requestPrices(products, lock, nullptr); });
    EXPECT_EQ(products[0].second, "0.99 USD");
    EXPECT_NE(log.find("steam_prices"), std::string::npos) << log;
}

TEST_F(SteamWorld, CompletedOrdersAreRecordedAndAnswerRestoresAndChecks) {
    std::string log = capturedStdout([&] {
        // Recording the same product and ticket again answers true but adds no second line. A
        // ticket holding a newline or a tab is refused and writes nothing, and so is an empty
        // product. This leaves one "product<TAB>ticket" line per order.
        EXPECT_TRUE(device->recordOrder("mana200", "ticket-0123456789"));
        EXPECT_TRUE(device->recordOrder("mana450", "t2"));
        EXPECT_TRUE(device->recordOrder("mana200", "ticket-0123456789")) << "recorded once";
        // A ticket that would break its line is refused, nothing is written.
        EXPECT_FALSE(device->recordOrder("mana200", "a\nmana30000\tforged"));
        EXPECT_FALSE(device->recordOrder("", "t3"));
    });
    // The ticket's digits must not appear in the log, so only a shortened form of the ticket may
    // be printed.
    EXPECT_EQ(log.find("0123456789"), std::string::npos) << "a ticket is logged cut short: " << log;
    EXPECT_EQ(readFileText(path(SteamDevice::kOrderRecord)), "mana200\tticket-0123456789\nmana450\tt2\n");

    const struct {
        const char* product;
        const char* ticket;
        bool completed;
    } cases[] = {{"mana200", "ticket-0123456789", true}, {"mana450", "t2", true}, {"mana450", "ticket-0123456789", false},
                 {"mana30000", "x", false}, {"mana200", "", false}};
    // `fresh` is built after the writes and reads the record from disk, so each case checks both
    // the in-memory state and the on-disk state. A ticket matches only with its own product, and
    // an empty ticket does not match.
    SteamDevice fresh;  // reads the record from disk
    for (const auto& c : cases) {
        EXPECT_EQ(device->hasCompletedOrder(c.product, c.ticket), c.completed) << c.product << " " << c.ticket;
        EXPECT_EQ(fresh.hasCompletedOrder(c.product, c.ticket), c.completed) << c.product << " " << c.ticket;
    }

    std::vector<std::pair<std::string, std::string>> purchases;
    Mutex lock;
    int code = 0;
    // retrievePurchases answers code 1 and lists the orders in the order they were recorded.
    fresh.retrievePurchases(purchases, lock, [&](int c) { code = c; });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(purchases, (std::vector<std::pair<std::string, std::string>>{{"mana200", "ticket-0123456789"},
                                                                            {"mana450", "t2"}}));
}

// Lines that are no orders are set aside once with the whole record, which
// is written again with its orders alone: no order is lost, and the next
// start neither reads nor logs the damage again.
TEST_F(SteamWorld, AnOrderRecordWithForeignLinesIsSetAsideOnceAndKeepsItsOrders) {
    const std::string record = path(SteamDevice::kOrderRecord);
    // The first record has a line of 50000 '<' characters after a tag-like start. The second has a
    // line without a tab, a line with an empty product, and a last order with no trailing newline.
    const std::string cases[] = {
        "mana200\tt1\n<Orders>" + std::string(50000, '<') + "\nmana450\tt2\n",
        "mana200\tt1\nno tab\n\tno product\nmana450\tt2",
    };
    for (const std::string& damaged : cases) {
        SCOPED_TRACE(damaged.substr(0, 24));
        writeFileText(record, damaged);
        // Building a device over a damaged record copies it unchanged to ".broken". The record is
        // then rewritten with only its valid lines, each ending in a newline.
        SteamDevice first;
        EXPECT_TRUE(first.hasCompletedOrder("mana450", "t2"));
        EXPECT_TRUE(readFileText(record + ".broken") == damaged);
        EXPECT_EQ(readFileText(record), "mana200\tt1\nmana450\tt2\n");

        // The ".broken" copy is overwritten with a marker. The next device, over the now clean
        // record, must neither log the record's name nor replace the marker.
        writeFileText(record + ".broken", "kept");
        SteamDevice next;
        const std::string log = capturedStdout([&] { EXPECT_TRUE(next.hasCompletedOrder("mana200", "t1")); });
        EXPECT_EQ(log.find(SteamDevice::kOrderRecord), std::string::npos) << log;
        EXPECT_EQ(readFileText(record + ".broken"), "kept");
    }
}

TEST_F(SteamWorld, APurchaseGoesToTheSteamworksManager) {
    // The process's manager knows no product list here, so the purchase it
    // is handed ends at once, as its own and with its wait screen closed.
    std::vector<std::string> told;
    // The callback is told the product, an empty transaction, failure and "product_not_found"
    // before buyInApp returns, and buyInApp itself still answers true.
    EXPECT_TRUE(device->buyInApp("mana450", [&](const std::string& product, const std::string& transaction,
                                                bool success, const std::string& error) {
        told = {product, transaction, success ? "success" : "failure", error};
    }));
    EXPECT_EQ(told, (std::vector<std::string>{"mana450", "", "failure", "product_not_found"}));
    EXPECT_FALSE(SteamworksManager::instance()->showsWaitScreen());
}

TEST_F(SteamWorld, ListedSavesAreBase64OnDiskAndPlainThroughTheDevice) {
    std::string bytes;
    // All 256 byte values are covered. Texts of one, two and three characters cover base64 padding
    // of two '=' characters, one, and none.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    const std::string texts[] = {"<save a=\"1\"/>\n", "x", "xy", "xyz", bytes};
    for (const char* name : {"main_save.xml", "config.txt", "rpg_save.xml", "achievements_save.xml"}) {
        for (const std::string& text : texts) {
            ASSERT_TRUE(device->writeDocument(path(name), text)) << name;
            // The disk copy must differ from the text, and coreutils must decode it back exactly,
            // which shows the file is standard base64.
            EXPECT_NE(readFileText(path(name)), text) << name;
            EXPECT_EQ(decodedByCoreutils(path(name)), text) << name;
            // `read` is filled first to show that readDocument replaces its contents rather than
            // appending to them.
            std::string read = "cleared first";
            ASSERT_TRUE(device->readDocument(path(name), read)) << name;
            EXPECT_EQ(read, text) << name;
        }
    }
    // Not in the list (the name is compared exactly): plain on disk.
    for (const char* name : {"puzzle_new_save.xml", "Main_save.xml", "main_save.xml.bak"}) {
        ASSERT_TRUE(device->writeDocument(path(name), "<plain/>"));
        EXPECT_EQ(readFileText(path(name)), "<plain/>") << name;
        std::string read;
        ASSERT_TRUE(device->readDocument(path(name), read));
        EXPECT_EQ(read, "<plain/>");
    }
    // A listed file written empty is empty on disk and reads back empty.
    ASSERT_TRUE(device->writeDocument(path("episode1_save.xml"), ""));
    // An empty text stays zero bytes on disk. Reading it succeeds with an empty result, unlike the
    // missing file below.
    EXPECT_EQ(fs::file_size(path("episode1_save.xml")), 0u);
    std::string read = "old";
    EXPECT_TRUE(device->readDocument(path("episode1_save.xml"), read));
    EXPECT_EQ(read, "");
    // A missing file: false, and the text was cleared.
    read = "old";
    EXPECT_FALSE(device->readDocument(path("episode2_save.xml"), read));
    EXPECT_EQ(read, "");
}

TEST_F(SteamWorld, DecodingStopsAtTheFirstForeignCharacter) {
    // The four characters after the line break are ignored, and the read still succeeds.
    writeFileText(path("statistics.xml"), "YWJj\nZGVm");  // "abc", then a line break
    std::string read;
    ASSERT_TRUE(device->readDocument(path("statistics.xml"), read));
    EXPECT_EQ(read, "abc");
}

TEST_F(SteamWorld, TheListHoldsFortyOneNames) {
    const char* names[] = {
        "achievements_save.xml", "daily_bonus_plan.xml", "episode4_save.xml", "mission_save.xml",
        "planet_save.xml", "puzzle_locomotive_save.xml", "puzzle_skyscraper_save.xml", "quest_20th_save.xml",
        "quest_opened_elements_save.xml", "statistics.xml", "auto_action.xml", "episode1_save.xml",
        "no_quotes.txt", "puzzle_firecracker_save.xml", "puzzle_lovebow_save.xml", "puzzle_snow_save.xml",
        "quest_castr_save.xml", "quest_princess_save.xml", "tutorials_save.xml", "zevudura_save.xml",
        "episode2_save.xml", "notifications_save.xml", "puzzle_flower_save.xml", "puzzle_rabbit_save.xml",
        "puzzle_tavern_save.xml", "quest_egypt_save.xml", "quest_qad_save.xml", "config.txt",
        "episode3_save.xml", "dizirorev_save.xml", "opened_elements_save.xml", "puzzle_ice_cream_save.xml",
        "puzzle_sheep_save.xml", "puzzle_xmastree_save.xml", "quest_lost_save.xml", "quest_santa_save.xml",
        "main_save.xml", "quest_dragons_save.xml", "quest_prince_save.xml", "quest_warlock_save.xml",
        "rpg_save.xml"};
    // The count ties the array to its stated size. Each name must be recognised as the last path
    // component in any folder, while a listed name used as a folder is not.
    EXPECT_EQ(sizeof names / sizeof names[0], 41u);
    for (const char* name : names) EXPECT_TRUE(SteamDevice::isEncodedSave(std::string("/any/folder/") + name));
    EXPECT_FALSE(SteamDevice::isEncodedSave("/main_save.xml/other"));
    // A file's last good copy is kept as the file is; nothing else of the name is.
    EXPECT_TRUE(SteamDevice::isEncodedSave("/any/folder/config.txt.last"));
    EXPECT_FALSE(SteamDevice::isEncodedSave("/any/folder/config.txt.broken"));
    // ".last" counts only after a listed name, so neither an empty name nor an unlisted name
    // before it is encoded.
    EXPECT_FALSE(SteamDevice::isEncodedSave("/any/folder/.last"));
    EXPECT_FALSE(SteamDevice::isEncodedSave("/any/folder/main_game_1_save.xml.last"));
}

TEST_F(SteamWorld, TheCloudSaveIsOneEnvelopedFileOfAtMostOneMebibyte) {
    // A missing file answers Missing and leaves the text untouched. A successful read appends to
    // what the text already holds, as the "prefix:" check shows.
    std::string none = "kept";
    EXPECT_EQ(device->readCloudSave(none), CloudFileRead::Missing);
    EXPECT_EQ(none, "kept");

    // The device wraps the given properties in a fixed XML envelope, and the stored file is
    // exactly that envelope around them.
    ASSERT_TRUE(device->writeCloudSave("<d:Part0>abc</d:Part0>"));
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?><data> <content> <m:properties><d:Part0>abc</d:Part0>"
        "</m:properties> </content> </data>";
    std::string text = "prefix:";
    ASSERT_EQ(device->readCloudSave(text), CloudFileRead::Read);
    EXPECT_EQ(text, "prefix:" + envelope);

    // kCloudFileLimit is 1048576 bytes. A file of exactly that size, written straight through the
    // client, still reads. One byte more answers Failed and leaves the text as it was, which is
    // distinct from Missing.
    std::string limit(SteamDevice::kCloudFileLimit, 'a');
    ASSERT_EQ(limit.size(), 1048576u);
    ASSERT_TRUE(steam->fileWrite("savedata.dat", limit));
    text.clear();
    EXPECT_EQ(device->readCloudSave(text), CloudFileRead::Read);
    EXPECT_EQ(text.size(), 1048576u);

    ASSERT_TRUE(steam->fileWrite("savedata.dat", limit + "a"));
    text = "kept";
    EXPECT_EQ(device->readCloudSave(text), CloudFileRead::Failed) << "there, but not read: no absence";
    EXPECT_EQ(text, "kept");
}

// A file the reader would refuse is never written: the upload fails instead
// of leaving a copy that can never come back.
TEST_F(SteamWorld, AnUploadThatWouldPassTheReadLimitIsRefused) {
    // `envelope` is the wrapper's length with empty properties. `fits` therefore makes the stored
    // file exactly kCloudFileLimit bytes.
    const size_t envelope = std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?><data> <content> <m:properties>"
                                        "</m:properties> </content> </data>").size();
    const std::string fits(SteamDevice::kCloudFileLimit - envelope, 'p');
    ASSERT_TRUE(device->writeCloudSave(fits));
    EXPECT_EQ(steam->getFileSize("savedata.dat"), static_cast<int64_t>(SteamDevice::kCloudFileLimit));
    // One more byte would take the file past the limit. The write is refused, and the earlier file
    // stays at the limit's size.
    EXPECT_FALSE(device->writeCloudSave(fits + "p"));
    EXPECT_EQ(steam->getFileSize("savedata.dat"), static_cast<int64_t>(SteamDevice::kCloudFileLimit))
        << "the copy before stays";

    // The access the cloud saves are given answers through the device.
    SteamDeviceCloudAccess access;
    EXPECT_FALSE(access.isLoggedOn()) << "before the client starts";
    ASSERT_TRUE(steam->init());
    EXPECT_TRUE(access.isLoggedOn());
    std::string text;
    EXPECT_EQ(access.readCloudSave(text), CloudFileRead::Read);
    EXPECT_EQ(text.size(), SteamDevice::kCloudFileLimit);
    EXPECT_FALSE(access.writeCloudSave(fits + "p"));
}

TEST_F(SteamWorld, TheCloudFileHoldsTheUploadsPropertiesAndReadsBackAsACopy) {
    const std::string payload(kCloudSaveSliceLength + 5, 'Q');
    const std::string properties = makeSaveEntityProperties("", "a<b", CloudProgress{15, 2, -1},
                                                            makeSaveProperties(payload));
    // The stored file must hold the properties byte for byte inside the envelope's properties
    // element, with "a<b" escaped in the row key. Read back through readCloudEntity, they must
    // give a Copy with the progress and the payload unchanged.
    ASSERT_TRUE(device->writeCloudSave(properties));
    std::string stored;
    ASSERT_TRUE(steam->fileRead("savedata.dat", stored, steam->getFileSize("savedata.dat")) > 0);
    EXPECT_NE(stored.find("<m:properties>" + properties + "</m:properties>"), std::string::npos);
    EXPECT_NE(stored.find("<d:RowKey>a&lt;b</d:RowKey>"), std::string::npos);

    std::string text;
    ASSERT_EQ(device->readCloudSave(text), CloudFileRead::Read);
    const CloudEntity entity = readCloudEntity(text);
    ASSERT_EQ(entity.outcome, CloudEntityOutcome::Copy);
    EXPECT_EQ(entity.progress.main, 15);
    EXPECT_EQ(entity.progress.quests, 2);
    EXPECT_EQ(entity.progress.puzzles, -1);
    EXPECT_EQ(entity.payload, payload);
}

TEST_F(SteamWorld, RatingOpensTheStoresRecommendationPageOfThisApplication) {
    std::vector<std::vector<std::string>> launches;
    // The launcher is replaced so that nothing is opened. rateGame makes one xdg-open call on the
    // configured store URL, followed by "/recommended/recommendgame/" and the offline client's
    // default app id.
    UrlOpener::setLauncher([&](const std::vector<std::string>& argv) {
        launches.push_back(argv);
        return true;
    });
    config().setString(ConfigKey::steam_store_url, "https://store.test");
    device->rateGame();
    // The launcher is reset before the assertions, so a failing assertion does not leave it
    // replaced.
    UrlOpener::setLauncher(nullptr);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{
                               "xdg-open", "https://store.test/recommended/recommendgame/" +
                                               std::to_string(OfflineSteamClient::kDefaultAppId)}));
}

TEST_F(SteamWorld, WithoutASteamClientTheCloudAnswersFalse) {
    // With the client removed and the pointer cleared, writing answers false and reading answers
    // Failed, not Missing.
    installSteamClient(nullptr);
    steam = nullptr;
    std::string text;
    EXPECT_FALSE(device->writeCloudSave("x"));
    EXPECT_EQ(device->readCloudSave(text), CloudFileRead::Failed);
}

} // namespace
