/*
 * Covers NotificationMng, the log of notification records saved to one XML file, and the layouts
 * dictionary that turns screen names into short keys. A fixture installs an in-memory device that
 * counts resource reads and can refuse to write ".broken" copies, plus test services rooted at
 * "res" and "save"; the cached dictionary is forgotten before and after each test so each reads
 * its own file. Tests add records, parse the saved file with TinyXML to check child order and
 * values, build a second log that reads the file back, and cover popup waiting, batch adding,
 * damaged files, reload, localised text and dictionary caching.
 */
#include "game/NotificationMng.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <vector>

#include "core/IReload.h"
#include "game/LayoutsDictionary.h"
#include "core/FixedTexts.h"
#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"
#include "core/ScriptableDevice.h"
#include "core/FileText.h"
#include "core/MemoryDevice.h"

namespace {

// The log's save file under the services' "save" root; each test reads it back from the device.
const char kSave[] = "save/notifications_save.xml";
// Dictionary path under the "res" root; switching the root to "other" moves it to
// "other/data/layouts_dictionary.xml".
const char kDictionary[] = "res/data/layouts_dictionary.xml";

// Counts the reads of shipped resources, to see how often the dictionary is
// parsed; can refuse to write the copies of damaged files.
class CountingDevice : public MemoryDevice {
public:
    bool readResource(const std::string& path, std::string& text) override
    {
        // Counted per path, so a test can assert the dictionary was parsed once per resource root.
        ++resourceReads[path];
        return MemoryDevice::readResource(path, text);
    }
    bool writeDocument(const std::string& path, const std::string& text) override
    {
        // True for paths ending in ".broken"; the length check keeps compare within the string,
        // and a path that is just ".broken" does not match.
        const bool copy = path.size() > 7 && path.compare(path.size() - 7, 7, ".broken") == 0;
        // When refusing, the write reports failure without storing anything, so the log must leave
        // the damaged file where it is.
        return !(copy && refuseBrokenCopies) && MemoryDevice::writeDocument(path, text);
    }
    std::map<std::string, int> resourceReads;
    bool refuseBrokenCopies = false;
};

// An in-memory device, the program's services over "res" and "save", and the
// dictionary forgotten before and after each test.
class NotificationMngTest : public testing::Test {
protected:
    NotificationMngTest()
    {
        // Ownership passes to installDevice through the unique_ptr; the raw member is kept only to
        // inspect the device.
        installDevice(std::unique_ptr<Device>(device));
        services = std::make_unique<TestServices>("res", "save");
        // Maps key achievements to Achievements and shop to Shop; saved click parameters use these
        // keys.
        device->file(kDictionary) = "<Dict><achievements>Achievements</achievements><shop>Shop</shop></Dict>";
        // Drops any cached table so the first lookup reads this device's file.
        layoutsDictionaryForget();
    }
    ~NotificationMngTest() override
    {
        // Forgets the table before the services and device it was read from go away.
        layoutsDictionaryForget();
        services.reset();
        installDevice(nullptr);
    }

    // Element names of the saved root's children, in order.
    std::vector<std::string> savedChildren(const std::string& parentName = "", int index = 0)
    {
        // Reads the file exactly as the log last wrote it.
        TiXmlDocument document;
        document.Parse(device->file(kSave).c_str());
        const TiXmlElement* parent = document.RootElement();
        if (!parentName.empty()) {
            // Walks to the index-th sibling of that name; parent becomes null when there are
            // fewer, and the result is empty.
            parent = parent->FirstChildElement(parentName.c_str());
            for (int i = 0; i < index && parent; ++i)
                parent = parent->NextSiblingElement(parentName.c_str());
        }
        std::vector<std::string> names;
        for (const TiXmlElement* child = parent ? parent->FirstChildElement() : nullptr; child;
             child = child->NextSiblingElement())
            names.push_back(child->ValueStr() + (child->GetText() ? "=" + std::string(child->GetText()) : ""));
        return names;
    }

    CountingDevice* device = new CountingDevice;
    std::unique_ptr<TestServices> services;
};

TEST_F(NotificationMngTest, OnlyTheThreeOldestUnseenRecordsWaitForAPopup)
{
    NotificationMng log;
    std::vector<NotificationInfo*> added;
    for (int i = 0; i < 5; ++i) {
        // The log takes the raw pointer; the test keeps it only to compare against
        // findFirstUnshown.
        added.push_back(new NotificationInfo("MSG" + std::to_string(i), "", "", ""));
        log.addNotification(added.back());
    }
    ASSERT_EQ(log.notifications().size(), 5u);
    EXPECT_EQ(log.newInLogCount(), 5);
    std::vector<bool> shown;
    for (const auto& record : log.notifications())
        shown.push_back(record->shown);
    // At most three records wait unshown; the fourth and fifth are marked shown as they arrive.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, true}));
    // Time is the clock value the test services give as now.
    EXPECT_EQ(savedChildren("Notification", 3), (std::vector<std::string>{"Msg=MSG3", "Icon", "Shown=1", "Time=1700000000"}));
    EXPECT_EQ(savedChildren()[0], "NewInLogCount=5");

    // Once the oldest popup has been shown, the next addition may wait again.
    EXPECT_EQ(log.findFirstUnshown(), added[0]);
    log.markShown(added[0]);
    EXPECT_EQ(log.findFirstUnshown(), added[1]);
    // Marking one shown leaves two waiting, so MSG5 waits and MSG6, the fourth, does not.
    log.addNotification(new NotificationInfo("MSG5", "", "", ""));
    EXPECT_FALSE(log.notifications().back()->shown);
    log.addNotification(new NotificationInfo("MSG6", "", "", ""));
    EXPECT_TRUE(log.notifications().back()->shown);

    // A pointer that is not in the log is ignored.
    NotificationInfo stranger;
    log.markShown(&stranger);
    EXPECT_FALSE(stranger.shown);
}

TEST_F(NotificationMngTest, AddingTheSameRecordTwiceOrNullChangesNothing)
{
    NotificationMng log;
    auto* record = new NotificationInfo("A", "", "", "");
    log.addNotification(record);
    std::string saved = device->file(kSave);
    // The same pointer again and a null are both ignored, and nothing is written.
    log.addNotification(record);
    log.addNotification(nullptr);
    EXPECT_EQ(log.notifications().size(), 1u);
    EXPECT_EQ(log.newInLogCount(), 1);
    EXPECT_EQ(device->file(kSave), saved);
}

TEST_F(NotificationMngTest, AddingSeveralAtOnceLeavesTheLogAndFileAsAddingThemOneByOne)
{
    // What one addition after the other leaves, over logs that hold no
    // record, one seen record, and a seen one before two that wait.
    struct Outcome {
        std::vector<bool> shown;
        int newInLog = 0;
        std::string file;
    };
    // The constructor reads the file left by the previous run, so clear() and a zero count start
    // each run from nothing.
    auto addNew = [this](int earlier, bool atOnce) {
        NotificationMng log;
        log.clear();
        log.setNewInLogCount(0);
        for (int i = 0; i < earlier; ++i)
            log.addNotification(new NotificationInfo("OLD" + std::to_string(i), "", "", ""));
        // With three earlier records and the first shown, two still wait and only one new record
        // may wait too.
        if (earlier > 0)
            log.markShown(log.notifications().front().get());
        std::vector<std::unique_ptr<NotificationInfo>> records;
        for (int i = 0; i < 5; ++i) {
            records.push_back(std::make_unique<NotificationInfo>("NEW" + std::to_string(i), "", "layout", "Shop"));
            // A null in the middle must be skipped without breaking the waiting count.
            if (i == 2)
                records.push_back(nullptr);
        }
        if (atOnce) {
            log.addNotifications(std::move(records));
        } else {
            for (auto& record : records)
                log.addNotification(std::move(record));
        }
        // Saving may be deferred, so it is flushed before the file is read.
        flushSavedDocuments();
        Outcome outcome;
        for (const auto& record : log.notifications())
            outcome.shown.push_back(record->shown);
        outcome.newInLog = log.newInLogCount();
        outcome.file = device->file(kSave);
        log.clear();
        return outcome;
    };
    for (int earlier : {0, 1, 3}) {
        SCOPED_TRACE(earlier);
        const Outcome oneByOne = addNew(earlier, false);
        const Outcome atOnce = addNew(earlier, true);
        // Five new records plus the earlier ones: the null is never stored.
        ASSERT_EQ(atOnce.shown.size(), static_cast<size_t>(earlier + 5));
        EXPECT_EQ(atOnce.shown, oneByOne.shown);
        EXPECT_EQ(atOnce.newInLog, oneByOne.newInLog);
        EXPECT_EQ(atOnce.file, oneByOne.file);
    }

    // Nothing to take changes nothing, the file included.
    NotificationMng log;
    log.clear();
    log.setNewInLogCount(0);
    log.addNotification(new NotificationInfo("A", "", "", ""));
    flushSavedDocuments();
    const std::string saved = device->file(kSave);
    std::vector<std::unique_ptr<NotificationInfo>> none;
    none.push_back(nullptr);
    log.addNotifications(std::move(none));
    log.addNotifications({});
    flushSavedDocuments();
    EXPECT_EQ(log.notifications().size(), 1u);
    EXPECT_EQ(log.newInLogCount(), 1);
    EXPECT_EQ(device->file(kSave), saved);
}

TEST_F(NotificationMngTest, SavesEveryKindInTheFileOrderAndReadsItBack)
{
    {
        NotificationMng log;
        auto* plain = new NotificationInfo("ACHI", "/achievements/a.png", "layout", "Achievements");
        plain->clickHandler = "cur_layout";
        log.addNotification(plain);
        log.addNotification(new NotificationInfo("LOOSE", "", "layout", "Somewhere"));
        log.addNotification(new NotificationInfo("SILENT", "", "", "Achievements"));
        // Fourth record, so it is shown at once; its time is set by hand to -5 and must survive
        // saving.
        auto* two = new NotificationInfo2("UNLOCKED %s", "EPISODE_2", "icons/e2.png");
        two->setTime(-5);
        log.addNotification(two);
    }
    // The parameter goes to the file under its dictionary key; without a
    // command, no click children at all.
    EXPECT_EQ(savedChildren("Notification", 0),
              (std::vector<std::string>{"Msg=ACHI", "Icon=/achievements/a.png", "Shown=0", "ClickCmd=layout",
                                        "ClickParam=achievements", "ClickHandler=cur_layout", "Time=1700000000"}));
    // Somewhere is in no dictionary entry, so it is saved as it is.
    EXPECT_EQ(savedChildren("Notification", 1),
              (std::vector<std::string>{"Msg=LOOSE", "Icon", "Shown=0", "ClickCmd=layout", "ClickParam=Somewhere",
                                        "Time=1700000000"}));
    EXPECT_EQ(savedChildren("Notification", 2),
              (std::vector<std::string>{"Msg=SILENT", "Icon", "Shown=0", "Time=1700000000"}));
    EXPECT_EQ(savedChildren("Notification2", 0),
              (std::vector<std::string>{"Val1=EPISODE_2", "Msg=UNLOCKED %s", "Icon=icons/e2.png", "Shown=1",
                                        "Time=-5"}));
    // Children are written one per line with tab indent.
    EXPECT_NE(device->file(kSave).find("\n\t<NewInLogCount>"), std::string::npos);

    NotificationMng again;
    ASSERT_EQ(again.notifications().size(), 4u);
    EXPECT_EQ(again.newInLogCount(), 4);
    const NotificationInfo& first = *again.notifications()[0];
    // Reading turns the saved key back into the screen name and keeps the key in layoutKey; for an
    // unmapped parameter the key stays empty.
    EXPECT_EQ(first.clickParam, "Achievements");
    EXPECT_EQ(first.layoutKey, "achievements");
    EXPECT_EQ(first.clickHandler, "cur_layout");
    EXPECT_EQ(again.notifications()[1]->clickParam, "Somewhere");
    EXPECT_EQ(again.notifications()[1]->layoutKey, "");
    auto* two = dynamic_cast<NotificationInfo2*>(again.notifications()[3].get());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->val1, "EPISODE_2");
    EXPECT_EQ(two->getTime(), -5);
    EXPECT_TRUE(two->shown);
}

TEST_F(NotificationMngTest, LoadingSkipsWhatItDoesNotKnowAndFillsDefaults)
{
    // Unknown children are skipped, a count that is not a number reads as 0, any non-zero Shown
    // counts as shown, and "no" as not.
    device->file(kSave) =
        "<Notifications><Stray/><NewInLogCount>many</NewInLogCount>"
        "<Notification4><Val1>a</Val1><Val2>b</Val2><Val3>c</Val3><Msg>M</Msg><Shown>7</Shown>"
        "<Time>4294967295</Time></Notification4>"
        "<Notification3><Val2>y</Val2><Msg>N</Msg><Shown>no</Shown></Notification3>"
        "<Notification><ClickParam>shop</ClickParam></Notification></Notifications>";
    NotificationMng log;
    ASSERT_EQ(log.notifications().size(), 3u);
    EXPECT_EQ(log.newInLogCount(), 0);
    auto* four = dynamic_cast<NotificationInfo4*>(log.notifications()[0].get());
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->val1 + four->val2 + four->val3, "abc");
    EXPECT_TRUE(four->shown);
    auto* three = dynamic_cast<NotificationInfo3*>(log.notifications()[1].get());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->val1, "");
    EXPECT_EQ(three->val2, "y");
    EXPECT_FALSE(three->shown);
    // A missing time is now; the dictionary turns a saved key into its value.
    EXPECT_EQ(three->getTime(), 1700000000);
    EXPECT_EQ(log.notifications()[2]->clickParam, "Shop");
    EXPECT_EQ(log.notifications()[2]->layoutKey, "shop");
}

TEST_F(NotificationMngTest, AMissingFileKeepsTheCountAndABrokenOneIsKeptAsideThenReplaced)
{
    NotificationMng log;
    // The record is saved, then the file is removed behind the log's back.
    log.addNotification(new NotificationInfo("A", "", "", ""));
    flushSavedDocuments();
    device->files.erase(kSave);
    log.load();
    EXPECT_TRUE(log.notifications().empty());
    // With no file the records empty but the count is kept.
    EXPECT_EQ(log.newInLogCount(), 1);

    for (const std::string& broken :
         {std::string("<Notifications><NewInLogCount>3</NewInLog"), deeplyNestedXml("Notifications", 50000)}) {
        for (const bool keepsCopy : {true, false}) {
            // Each damaged file is tried once with the copy allowed and once with it refused.
            device->refuseBrokenCopies = !keepsCopy;
            device->file(kSave) = broken;
            log.load();
            EXPECT_TRUE(log.notifications().empty());
            if (keepsCopy) {
                EXPECT_EQ(device->file(std::string(kSave) + ".broken"), broken);
                EXPECT_EQ(savedChildren(), (std::vector<std::string>{"NewInLogCount=1"}))
                    << "once aside, the empty log takes its place";
            } else {
                EXPECT_EQ(device->file(kSave), broken) << "not written over while no copy of it is kept";
            }
        }
    }
}

TEST_F(NotificationMngTest, ReloadingReadsTheReplacedFile)
{
    NotificationMng log;
    log.addNotification(new NotificationInfo("A", "", "", ""));
    // Nine in the count and two records, unlike the one record the live log holds.
    device->file(kSave) = "<Notifications><NewInLogCount>9</NewInLogCount>"
                           "<Notification><Msg>B</Msg></Notification><Notification><Msg>C</Msg></Notification>"
                           "</Notifications>";
    // The live log must drop its own record and take the file's two and its count.
    IReload::reloadAll();
    ASSERT_EQ(log.notifications().size(), 2u);
    EXPECT_EQ(log.notifications()[1]->msg, "C");
    EXPECT_EQ(log.newInLogCount(), 9);
}

TEST_F(NotificationMngTest, TranslatedFormatsAreFilledNotRunThroughPrintf)
{
    NotificationInfo2 two("EP_UNLOCKED", "EP_NAME", "");
    NotificationInfo3 three("REWARD", "GOOD", "5", "");
    NotificationInfo plain("PLAIN %s", "", "", "");
    // Without a localisation the message shows as it is, values unfilled.
    EXPECT_EQ(two.text(), "EP_UNLOCKED");

    // While this object lives its texts are used as the translations for the lookups below.
    FixedTexts texts(std::map<std::string, std::string>{{"EP_UNLOCKED", "Episode %s is open"},
                      {"EP_NAME", "Deep Woods"},
                      {"REWARD", "%s x%d for you %n %s %s"},
                      {"PLAIN %s", "Plain"}});

    // The value is itself translated before it fills %s, so EP_NAME becomes "Deep Woods".
    EXPECT_EQ(two.text(), "Episode Deep Woods is open");
    EXPECT_EQ(two.toString(), two.text());
    // Places without a value, and conversions that are not text places, stay.
    EXPECT_EQ(three.text(), "GOOD x5 for you %n %s %s");
    EXPECT_EQ(plain.text(), "Plain");
}

TEST_F(NotificationMngTest, DictionaryIsReadOncePerResourceRoot)
{
    // A repeated key keeps its first value (a is Shop, not Other), and a value listed twice
    // reverse-maps to its first key (Shop to a, not c).
    device->file(kDictionary) = "<Anything><a>Shop</a><b>Achievements</b><a>Other</a><c>Shop</c><d/></Anything>";
    EXPECT_EQ(layoutsDictionaryLookup("a"), "Shop");
    EXPECT_EQ(layoutsDictionaryLookup("b"), "Achievements");
    EXPECT_EQ(layoutsDictionaryLookup("zzz"), "");
    EXPECT_EQ(layoutsDictionaryLookup(""), "");
    EXPECT_EQ(layoutsDictionaryReverseLookup("Shop"), "a");
    EXPECT_EQ(layoutsDictionaryReverseLookup("Nowhere"), "");
    EXPECT_EQ(layoutsDictionaryReverseLookup(""), "");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(NotificationInfo("M", "", "layout", "Shop").layoutKey, "a");
    // Twenty constructions and several lookups cost a single read of the file.
    EXPECT_EQ(device->resourceReads[kDictionary], 1);

    // Another resource root has its own file; an unreadable one is an empty table.
    services->resourceFolder = "other";
    // The "other" root has no such file, so its table is empty and read only once.
    EXPECT_EQ(layoutsDictionaryLookup("a"), "");
    EXPECT_EQ(layoutsDictionaryReverseLookup("Shop"), "");
    EXPECT_EQ(device->resourceReads["other/data/layouts_dictionary.xml"], 1);
    NotificationInfo kept("M", "", "layout", "Shop");
    EXPECT_EQ(kept.layoutKey, "");
}

TEST(LayoutsDictionary, ShippedFileMapsTheScreensNotificationsOpen)
{
    // Reads the real data directory, so the shipped dictionary must map every screen named below
    // both ways.
    installDevice(std::make_unique<LocalFilesDevice>());
    TestServices services(PK_DATA_DIR);
    layoutsDictionaryForget();
    for (const char* screen : {"Achievements", "Shop", "ShopMoney", "MainMenu"}) {
        std::string key = layoutsDictionaryReverseLookup(screen);
        EXPECT_FALSE(key.empty()) << screen;
        EXPECT_EQ(layoutsDictionaryLookup(key), screen);
    }
    layoutsDictionaryForget();
    installDevice(nullptr);
}

} // namespace
