// The featured banner list: its rotation, rests after a click, the cache
// file, the picture names it accepts and its downloads from a real static
// file server on 127.0.0.1.

#include "promo/FeaturedManager.h"
#include "promo/RemotePicture.h"

#include "core/FileText.h"
#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"
#include "core/ofxHttpUtils.h"
#include "promo/PictureServer.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that does not open yields an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, so fixtures can write into res/featured or served/ without
// preparing them.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets its own folder under /tmp, with res and data beneath it, a LocalFilesDevice and
// TestServices rooted there. TearDown destroys the services before removing the device, the
// reverse of SetUp, and then deletes the folder.
class FeaturedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/featured_test_XXXXXX";
        // mkdtemp rewrites the XXXXXX in place with a unique name; if it fails, the assertion ends
        // SetUp and the test body does not run.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        installDevice(std::unique_ptr<Device>(new LocalFilesDevice));
        services = std::make_unique<TestServices>((root / "res").string(), (root / "data").string());
        // The data folder must exist because the cache file and the downloaded pictures are
        // written there.
        fs::create_directories(root / "data");
    }
    void TearDown() override {
        services.reset();
        installDevice(nullptr);
        fs::remove_all(root);
    }

    // Every banner handed out, by id, until an empty record.
    static std::vector<std::string> rotation(FeaturedManager& manager, int count) {
        std::vector<std::string> ids;
        // Makes exactly count calls; a call that hands out no banner adds an empty id instead of
        // ending the list.
        for (int i = 0; i < count; ++i) ids.push_back(manager.nextBanner().id);
        return ids;
    }

    fs::path root;
    std::unique_ptr<TestServices> services;
};

// Lower priority numbers come first: b (1) leads, then a and c (both 5) in document order.
const char* const kThreeBanners =
    "<Banners>"
    "<banner id=\"a\" priority=\"5\" url=\"u_a\" image=\"a.png\"/>"
    "<banner id=\"b\" priority=\"1\" url=\"u_b\" image=\"b.png\"/>"
    "<banner id=\"c\" priority=\"5\" url=\"u_c\" image=\"c.png\"/>"
    "</Banners>";

TEST_F(FeaturedListTest, RotatesByPriorityKeepingDocumentOrderAmongEquals) {
    FeaturedManager manager;
    manager.parseBanners(kThreeBanners, false);
    // Four calls on b, a, c wrap around to b.
    EXPECT_EQ(rotation(manager, 4), (std::vector<std::string>{"b", "a", "c", "b"}));

    // An id twice is rotated twice and holds the values of its last element.
    manager.parseBanners("<banner id=\"x\" url=\"first\" priority=\"2\"/><banner id=\"y\" priority=\"3\"/>"
                         "<banner id=\"x\" url=\"last\" priority=\"4\"/>",
                         false);
    // The sorted order keeps both x entries at their priorities 2 and 4, so y (3) sits between
    // them.
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"x", "y", "x"}));
    // The first x handed out already carries url "last", so both x slots share the last element's
    // values.
    FeaturedBanner x = manager.nextBanner();
    EXPECT_EQ(x.url, "last");
}

TEST_F(FeaturedListTest, ReadsEveryReplyShapeAndEmptiesOnAReplyWithoutBanners) {
    // Each case starts from b, a, c; an empty order means the reply emptied the list, and b, a, c
    // means it was ignored.
    const struct {
        const char* text;
        std::vector<std::string> order;
    } cases[] = {
        {"<Banners><banner id=\"p\"/></Banners>", {"p"}},
        {"<banner id=\"q\"/><banner id=\"\"/><banner id=\"r\"/>", {"q", "r"}},
        {"<result><code>0</code><banner id=\"s\"/></result>", {"s"}},
        {"<result><code>0</code></result>", {}},
        // A text that does not parse is no reply: it changes nothing.
        {"<Banners><banner id=\"t\"", {"b", "a", "c"}},
        {"", {"b", "a", "c"}},
        {"{\"promo\": []}", {"b", "a", "c"}},
    };
    for (const auto& c : cases) {
        FeaturedManager manager;
        manager.parseBanners(kThreeBanners, false);
        const std::vector<std::string> before{"b", "a", "c"};
        // parseBanners is expected to report true exactly when the order differs from b, a, c.
        EXPECT_EQ(manager.parseBanners(c.text, false), c.order != before) << c.text;
        EXPECT_EQ(manager.order(), c.order) << c.text;
        FeaturedBanner kept;
        // The record for a is still found after a reply that drops it from the rotation; only a
        // reply that empties the list forgets it.
        EXPECT_EQ(manager.findBanner("a", kept), !c.order.empty()) << c.text;
    }
}

TEST_F(FeaturedListTest, AClickedBannerRestsADayAndWhenAllRestThePositionStays) {
    FeaturedManager manager;
    manager.parseBanners(kThreeBanners, false);
    // With a cache path set, each click is saved.
    manager.setCachePath((root / "data" / "feature.xml").string());

    ASSERT_EQ(manager.nextBanner().id, "b");
    // The click goes to the banner last handed out, here b.
    manager.registerClick();
    // With b resting, the rotation cycles through a, c, a.
    EXPECT_EQ(rotation(manager, 3), (std::vector<std::string>{"a", "c", "a"}));
    manager.registerClick();  // a
    EXPECT_EQ(manager.nextBanner().id, "c");
    manager.registerClick();  // c
    // All three rest, so nothing is handed out, and the position after c is kept rather than
    // reset.
    EXPECT_EQ(manager.nextBanner().id, "");
    EXPECT_EQ(manager.nextBanner().id, "");

    // A day later, to the second, they still rest; one second on, the
    // rotation goes on where it stood (after c).
    services->now += FeaturedManager::kRestSeconds;
    // At exactly kRestSeconds the rest has not ended; it ends only once more time has passed.
    EXPECT_EQ(manager.nextBanner().id, "");
    services->now += 1;
    EXPECT_EQ(rotation(manager, 3), (std::vector<std::string>{"b", "a", "c"}));

    FeaturedBanner b;
    ASSERT_TRUE(manager.findBanner("b", b));
    // The click time stored is the services clock at the click, TestServices::kNow, narrowed to
    // uint32_t.
    EXPECT_EQ(b.click, static_cast<uint32_t>(TestServices::kNow));
}

TEST_F(FeaturedListTest, AMissingPictureIsSkippedUntilItsDownloadLands) {
    FeaturedManager manager;
    manager.parseBanners(kThreeBanners, false);
    ASSERT_EQ(manager.nextBanner().id, "b");
    // Like a click, this applies to the banner last handed out, so b is left out of the rotation.
    manager.markImageMissing();
    EXPECT_EQ(rotation(manager, 3), (std::vector<std::string>{"a", "c", "a"}));
}

TEST_F(FeaturedListTest, TheCacheIsOneEscapedElementALineAndReadsBackAtTheNextStart) {
    const fs::path cache = root / "data" / "feature.xml";
    {
        FeaturedManager manager;
        // q's url holds quotes, a click="9" text and an escaped ampersand inside single quotes, so
        // the cache must escape values instead of writing them raw.
        manager.parseBanners("<Banners><banner id=\"q\" priority=\"3\" url='http://h/?a=\"x\" click=\"9\"&amp;b' "
                             "image=\"q.png\" target=\"t\" reward=\"7\"/>"
                             "<banner id=\"p\" priority=\"1\" url=\"u\" image=\"p.png\" click=\"55\"/></Banners>",
                             false);
        manager.setCachePath(cache.string());
        manager.nextBanner();
        // p is handed out first because its priority 1 is lower than q's 3.
        manager.registerClick();  // p, the first one handed out
        // Saves are written by flushSavedDocuments, so the file is read only after this call and
        // after the manager is gone.
        flushSavedDocuments();
    }
    const std::string text = readFile(cache);
    // Two lines, each a whole element that TinyXML reads on its own.
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> ids;
    // Each line is parsed alone and must be one element with no sibling; the priority attribute is
    // not written to the cache.
    while (std::getline(lines, line)) {
        TiXmlDocument document;
        document.Parse(line.c_str());
        ASSERT_FALSE(document.Error()) << line;
        const TiXmlElement* element = document.RootElement();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->NextSiblingElement(), nullptr);
        ids.push_back(element->Attribute("id"));
        EXPECT_EQ(element->Attribute("priority"), nullptr);
    }
    // Lines follow the rotation order, p before q.
    EXPECT_EQ(ids, (std::vector<std::string>{"p", "q"}));

    FeaturedManager next;
    next.setCachePath(cache.string());
    next.loadCachedBanners();
    // The reloaded order is the file's line order, since the cache holds no priorities.
    EXPECT_EQ(next.order(), (std::vector<std::string>{"p", "q"}));
    FeaturedBanner q, p;
    ASSERT_TRUE(next.findBanner("q", q));
    ASSERT_TRUE(next.findBanner("p", p));
    // The quotes and &amp; come back as the reply meant them, and the click="9" text inside the
    // url is not read as an attribute.
    EXPECT_EQ(q.url, "http://h/?a=\"x\" click=\"9\"&b");
    EXPECT_EQ(q.click, 0u);
    EXPECT_EQ(q.target, "t");
    EXPECT_EQ(q.reward, 7);
    // A server never sets the click time; the player's click does.
    EXPECT_EQ(p.click, static_cast<uint32_t>(TestServices::kNow));
}

// A cache that does not read is kept beside and replaced by the list held,
// so that the next start neither reads nor logs the damage again; nor does
// the empty cache of an empty list.
TEST_F(FeaturedListTest, ADamagedCacheIsSetAsideOnceAndReplaced) {
    // The damaged cache is moved beside the cache under this name, byte for byte.
    const fs::path cache = root / "data" / "feature.xml";
    const fs::path aside = root / "data" / "feature.xml.broken";
    // Three damages: a truncated element, 50000 nested Banners levels from deeplyNestedXml, and a
    // banner closed by the wrong tag.
    for (const std::string& damaged : {std::string("<banner id=\"a\" url="), deeplyNestedXml("Banners", 50000),
                                       std::string("<Banners><banner id=\"a\"></Banners>")}) {
        // Tags any failure with the first 24 characters of the damaged text.
        SCOPED_TRACE(damaged.substr(0, 24));
        writeFile(cache, damaged);
        {
            FeaturedManager manager;
            manager.setCachePath(cache.string());
            manager.loadCachedBanners();
            // A cache that does not read leaves the manager with no banners.
            EXPECT_FALSE(manager.hasBanners());
            flushSavedDocuments();
        }
        // EXPECT_TRUE on the comparison prints no operands on failure, which keeps the nested text
        // out of the log.
        EXPECT_TRUE(readFile(aside) == damaged);
        EXPECT_TRUE(readFile(cache) != damaged) << "left in place to be read at every start";

        // Overwriting the aside copy shows whether the second start sets anything aside again.
        writeFile(aside, "kept");
        testing::internal::CaptureStdout();
        FeaturedManager next;
        next.setCachePath(cache.string());
        next.loadCachedBanners();
        // The second start reads the replacement cache and must log nothing that names
        // feature.xml.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("feature.xml"), std::string::npos) << log;
        EXPECT_EQ(readFile(aside), "kept");
    }
}

TEST_F(FeaturedListTest, TheShippedListIsAResourceAndClicksOnItAreSavedToThePlayersFolder) {
    // The shipped list lives under res, apart from the player's cache in data.
    writeFile(root / "res" / "featured" / "feature.xml", "<Banners><banner id=\"s\" image=\"s.png\"/></Banners>");
    const fs::path cache = root / "data" / "feature.xml";
    FeaturedManager manager;
    manager.setCachePath(cache.string());
    manager.loadCachedBanners();
    // loadCachedBanners reads only the cache, which does not exist yet, so the shipped list gives
    // no banners here.
    EXPECT_FALSE(manager.hasBanners());
    manager.loadShippedBanners((root / "res" / "featured" / "feature.xml").string());
    // The resolver turns a bare image name into the path handed out, here s.png into images/s.png.
    manager.setImagePathResolver([](const std::string& name) { return "images/" + name; });
    FeaturedBanner shown = manager.nextBanner();
    EXPECT_EQ(shown.id, "s");
    EXPECT_EQ(shown.image, "images/s.png");
    manager.registerClick();
    flushSavedDocuments();
    // The click is saved to the data cache, while the shipped resource gains no click attribute.
    EXPECT_NE(readFile(cache).find("id=\"s\""), std::string::npos);
    EXPECT_EQ(readFile(root / "res" / "featured" / "feature.xml").find("click"), std::string::npos);
}

TEST(FeaturedPictureNames, ScaleMarksAndPlainNames) {
    const struct {
        const char* text;
        double scale;
        const char* scaled;
    } marks[] = {
        {"http://h/a.png", 1.0, "http://h/a.png"},  {"http://h/a.png", 1.5, "http://h/a@1x.png"},
        {"http://h/a.png", 2.0, "http://h/a@2x.png"}, {"http://h/a.b/c.jpg", 2.0, "http://h/a.b/c@2x.jpg"},
        {"noextension", 2.0, "noextension"},
    };
    // Scale 1.0 keeps the name; 1.5 gets @1x and 2.0 gets @2x, placed before the last extension
    // even when a folder name holds a dot; a name without an extension is left as is.
    for (const auto& m : marks) EXPECT_EQ(scaledPictureName(m.text, m.scale), m.scaled) << m.text << " " << m.scale;

    const struct {
        const char* address;
        const char* name;
    } names[] = {
        {"http://h/pic/a.png", "a.png"},         {"b@2x.JPG", "b@2x.JPG"},
        {"http://h/planet_save.xml", ""},        {"http://h/config.txt", ""},
        {"http://h/.png", ""},                   {"http://h/a b.png", ""},
        {"http://h/", ""},                       {"http://h/x.png?y=/etc/passwd", ""},
        {"http://h/a%2F..%2Fb.png", ""},         {"http://h/..png", ""},
    };
    // Only the last path segment is kept, and only when it is a plain picture name; another
    // extension, an empty stem, a space, a query, percent escapes or "..png" give an empty name.
    for (const auto& n : names) EXPECT_EQ(pictureFileName(n.address), n.name) << n.address;
    EXPECT_TRUE(isRemotePicture("https://h/a.png"));
    EXPECT_FALSE(isRemotePicture("banners/a.png"));
    // A scheme needs both slashes to count as remote.
    EXPECT_FALSE(isRemotePicture("http:/h/a.png"));
}

TEST_F(FeaturedListTest, DownloadsFallBackToThePlainNameAndRefuseNamesThatAreNoPictures) {
    // plain.png is served only under its plain name, both.png under both names, and config.txt is
    // no picture name.
    const fs::path served = root / "served";
    writeFile(served / "plain.png", "PLAIN");
    writeFile(served / "both.png", "BOTH1");
    writeFile(served / "both@2x.png", "BOTH2");
    writeFile(served / "config.txt", "evil 1");
    promotest::PictureServer server(served.string());
    ASSERT_TRUE(server.ok());

    ofxHttpUtils client;
    FeaturedManager manager;
    manager.setHttpClient(&client);
    // At scale 2.0 the @2x name is asked for first.
    manager.setContentScale(2.0);
    const fs::path pictures = root / "data" / "banners";
    manager.setPictureFolder(pictures.string());
    manager.parseBanners("<Banners><banner id=\"p\" image=\"" + server.url("plain.png") +
                             "\"/><banner id=\"b\" image=\"" + server.url("both.png") +
                             "\"/><banner id=\"e\" image=\"" + server.url("config.txt") + "\"/></Banners>",
                         false);
    // p is shown first and found missing before its picture arrives.
    FeaturedBanner p = manager.nextBanner();
    ASSERT_EQ(p.id, "p");
    // Before any download, the image path is the scaled name in the picture folder.
    EXPECT_EQ(p.image, (pictures / "plain@2x.png").string());
    manager.markImageMissing();

    manager.downloadImages();
    // Completions run as main-thread tasks, so the wait pumps them until no download is pending.
    ASSERT_TRUE(waiting::waitUntil(
        [&] {
            services->runMainThreadTasks();
            return manager.pendingDownloads() == 0;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(readFile(pictures / "plain.png"), "PLAIN");
    EXPECT_EQ(readFile(pictures / "both@2x.png"), "BOTH2");
    EXPECT_FALSE(fs::exists(pictures / "both.png"));
    // The refused name is never requested, and nothing is written under it in either folder.
    EXPECT_FALSE(fs::exists(pictures / "config.txt"));
    EXPECT_FALSE(fs::exists(root / "data" / "config.txt"));

    // The landing is handed to the main thread, which clears the flag.
    ASSERT_TRUE(waiting::waitUntil(
        [&] {
            services->runMainThreadTasks();
            FeaturedBanner record;
            return manager.findBanner("p", record) && !record.imageMissing;
        },
        std::chrono::seconds(30)));
    // The banner with the refused name is never offered.
    EXPECT_EQ(rotation(manager, 3), (std::vector<std::string>{"b", "p", "b"}));
}

// A picture the server has under neither name is one line, after the second
// refusal (the first only sends the plain name after the scaled one), with
// Python's own status text.
TEST_F(FeaturedListTest, APictureTheServerLacksIsLoggedOnceWithItsStatus) {
    const fs::path served = root / "served";
    fs::create_directories(served);
    promotest::PictureServer server(served.string());
    ASSERT_TRUE(server.ok());
    ofxHttpUtils client;
    FeaturedManager manager;
    manager.setHttpClient(&client);
    manager.setContentScale(2.0);
    manager.setPictureFolder((root / "data" / "banners").string());
    manager.parseBanners("<Banners><banner id=\"g\" image=\"" + server.url("gone.png") + "\"/></Banners>", false);

    testing::internal::CaptureStdout();
    manager.downloadImages();
    // This wait watches only the client's queue, and its lambda runs no main-thread tasks.
    const bool idle = waiting::waitUntil([&] { return client.queueIsIdle(); }, std::chrono::seconds(30));
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(idle);
    const std::string line = "OF_WARNING: featured banners: " + server.url("gone.png") +
                             " failed: HTTP status 404 (File not found)\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // find equals rfind only when the line appears once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_EQ(log.find("gone@2x.png"), std::string::npos) << "the fall-back is no failure\n" << log;
}

}  // namespace
