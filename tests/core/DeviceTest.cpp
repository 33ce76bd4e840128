/*
 * Checks what the Device base class answers when a platform overrides nothing, using
 * ScriptableDevice, whose flags, numbers and files maps supply the platform answers. It also
 * covers cache files sharing document storage, the social-network and appearance answers derived
 * from other operations, and video ads handed to an installed player. Further tests cover the
 * query table, links read from a plist under the services root, and ownership of the globally
 * installed device.
 */
#include "core/Device.h"

#include "core/TestServices.h"
#include "core/ScriptableDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(Device, BaseClassAnswersWhatNoPlatformOverrides) {
    ScriptableDevice device;
    EXPECT_EQ(device.getGameIDSuffix(), "");
    EXPECT_EQ(device.getShortGameIDSuffix(), "");
    EXPECT_TRUE(device.hasVideoAvail());
    EXPECT_TRUE(device.hasNeededAdsAvail());
    EXPECT_FALSE(device.spareQueryA("a", "b"));
    EXPECT_EQ(device.spareText(), "");
    EXPECT_FALSE(device.hasVibrationSupport());
    EXPECT_FALSE(device.hasNativeExit());
    EXPECT_EQ(device.getOSVersion(), "");

    // The bonus pointer is set to a dummy non-null value and endTime to 77, so the test can see
    // getProductInfo reset both and return the very object it was given.
    ProductInfo info;
    info.bonus = reinterpret_cast<BonusPack*>(&info);
    info.endTime = 77;
    ProductInfo& answer = device.getProductInfo(info, "mana_pack");
    EXPECT_EQ(&answer, &info);
    EXPECT_EQ(info.bonus, nullptr);
    EXPECT_EQ(info.endTime, 0);
}

TEST(Device, CacheOperationsActExactlyLikeDocuments) {
    ScriptableDevice device;
    EXPECT_FALSE(device.cacheFileExists("/d/banner.png"));
    std::string text = "kept";
    // A failed read leaves the output string untouched, so it still holds "kept".
    EXPECT_FALSE(device.readCacheFile("/d/banner.png", text));
    EXPECT_EQ(text, "kept");

    // The content is seven bytes with an embedded NUL, so the write must keep the whole length of
    // the string.
    EXPECT_TRUE(device.writeCacheFile("/d/banner.png", std::string("\x89PNG\0\r\n", 7)));
    EXPECT_TRUE(device.fileExists("/d/banner.png"));
    EXPECT_TRUE(device.cacheFileExists("/d/banner.png"));
    // viaCache starts as "x" and ends as "x" plus the content, so readCacheFile appends to the
    // string it is given.
    std::string viaDocument, viaCache = "x";
    EXPECT_TRUE(device.readDocument("/d/banner.png", viaDocument));
    EXPECT_TRUE(device.readCacheFile("/d/banner.png", viaCache));
    EXPECT_EQ(viaCache, "x" + viaDocument);

    // Deleting the cache file removes the document as well. A second delete of the now missing
    // file returns false.
    EXPECT_TRUE(device.deleteCacheFile("/d/banner.png"));
    EXPECT_FALSE(device.fileExists("/d/banner.png"));
    EXPECT_FALSE(device.deleteCacheFile("/d/banner.png"));
}

// The fourth flag also counts. Each device is fresh, so only one flag is set at a time.
TEST(Device, AnySocialNetworkSupportIsTrueWhenOneOfTheFourIs) {
    const char* networks[] = {"hasTwitterSupport", "hasFacebookSupport", "hasGooglePlusSupport",
                              "hasFourthSocialNetworkSupport"};
    ScriptableDevice none;
    EXPECT_FALSE(none.hasAnySocialNetworkSupport());
    for (const char* network : networks) {
        ScriptableDevice device;
        device.flags[network] = true;
        EXPECT_TRUE(device.hasAnySocialNetworkSupport()) << network;
    }
}

TEST(Device, AppearanceVariantFollowsTheCurrentVariant) {
    ScriptableDevice device;
    // With no game type set, the base reports 4, and once getGameType is set it reports that value
    // (32 here).
    EXPECT_EQ(device.getAppearanceVersionType(), 4);
    device.numbers["getGameType"] = 32;
    EXPECT_EQ(device.getAppearanceVersionType(), 32);
}

// Records its arguments through pointers into the test, so they stay readable after the device
// takes ownership of the player. It returns the chosen answer.
struct RecordingPlayer : VideoPlayer {
    std::string* path;
    VideoPlaybackDelegate** delegate;
    int* flag;
    bool answer;
    bool playVideo(const std::string& p, VideoPlaybackDelegate* d, int f) override {
        *path = p;
        *delegate = d;
        *flag = f;
        return answer;
    }
};

TEST(Device, VideoAdPlaysOnlyThroughAnInstalledPlayer) {
    ScriptableDevice device;
    auto* someDelegate = reinterpret_cast<VideoPlaybackDelegate*>(&device);
    // With no player installed, playVideoAd returns false.
    EXPECT_FALSE(device.playVideoAd("video/ad.ogv", someDelegate, 1));

    std::string path;
    VideoPlaybackDelegate* delegate = nullptr;
    int flag = -1;
    for (bool answer : {true, false}) {
        auto player = std::make_unique<RecordingPlayer>();
        player->path = &path;
        player->delegate = &delegate;
        player->flag = &flag;
        player->answer = answer;
        // Each iteration replaces the installed player. playVideoAd must pass path, delegate and
        // flag through unchanged and return the player's answer.
        device.setTestVideoPlayer(std::move(player));
        EXPECT_EQ(device.playVideoAd("video/promo.ogv", someDelegate, 0), answer);
        EXPECT_EQ(path, "video/promo.ogv");
        EXPECT_EQ(delegate, someDelegate);
        EXPECT_EQ(flag, 0);
    }
}

TEST(Device, QueryAnswersOnlyNamesInTheTableWithTheirExactCase) {
    ScriptableDevice device;
    device.addTestQuery("getStore", [](Device& d) { return d.getStore(); });
    // Even a test query answers only its exact name.
    EXPECT_EQ(device.query("getStore"), "steam");
    EXPECT_EQ(device.query("getstore"), "");
    EXPECT_EQ(device.query("GETSTORE"), "");
    EXPECT_EQ(device.query(""), "");
}

// readLinks follows a dotted key ("links.store") into data/links.plist under the services root. A
// missing file or a missing key both answer empty.
TEST(Device, ReadLinksTakesStringsFromTheShippedLinkTable) {
    ScriptableDevice::Install device;
    TestServices services("/game/");

    EXPECT_EQ(device->readLinks("links.store"), "");
    device->files["/game/data/links.plist"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>links</key><dict><key>store</key><string>https://example.org/store</string></dict>"
        "</dict></plist>";
    EXPECT_EQ(device->readLinks("links.store"), "https://example.org/store");
    EXPECT_EQ(device->readLinks("links.gift"), "");
}

// Counts destructions through a counter owned by the test, since installDevice deletes the object
// itself.
struct CountedDevice : ScriptableDevice {
    explicit CountedDevice(int* deaths) : m_deaths(deaths) {}
    ~CountedDevice() override { ++*m_deaths; }
    int* m_deaths;
};

// installDevice takes ownership. Installing a second device destroys the first, and installing
// null destroys the current one and leaves getDevice() null.
TEST(Device, InstallingADeviceDeletesTheOneBefore) {
    int deaths = 0;
    auto* first = new CountedDevice(&deaths);
    installDevice(std::unique_ptr<Device>(first));
    EXPECT_EQ(getDevice(), first);
    auto* second = new CountedDevice(&deaths);
    installDevice(std::unique_ptr<Device>(second));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(getDevice(), second);
    installDevice(nullptr);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(getDevice(), nullptr);
}

} // namespace
