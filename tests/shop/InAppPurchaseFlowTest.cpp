// Purchases from the store's answer to the granted goods: recorded, granted
// once and only when the device confirms the order, finished afterwards;
// the purchase store file as Python's XML reader sees it.

#include "shop/InAppManager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/BackgroundWriter.h"
#include "core/ConfigKeys.h"
#include "media/PictureDevice.h"
#include "shop/RewardWorld.h"

namespace {

// Fixture for the purchase tests. It pairs a RewardWorld with the test device and records the
// purchase events in the order they are sent, so each test can check the exact sequence.
class InAppFlowWorld : public testing::Test {
protected:
    // Every test starts with in-app buying enabled and allowed on the device; tests that need a
    // refusal clear "buyInApp" themselves.
    void SetUp() override {
        device().flags["isInAppEnabled"] = true;
        device().flags["buyInApp"] = true;
        // A product whose pack names no existing pack, used by the restart test to show that a
        // confirmed purchase of it stays at status 1.
        world.config().setString("inapp_nopack", R"({"id": "nopack", "what": "no_such_pack"})");
    }
    // The app owns the manager, so clearing it here destroys the manager before the world it
    // refers to.
    void TearDown() override { world.app().setInAppManager(nullptr); }

    PictureDevice& device() { return *static_cast<PictureDevice*>(getDevice()); }
    std::string storePath() { return world.app().dataPath("purchases.xml"); }
    // Builds a manager that reads and writes the fixture's purchases file and hands ownership to
    // the app. The store path is set before start() so that start loads that file. The returned
    // reference stays valid until TearDown clears the manager.
    InAppManager& start() {
        auto made = std::make_unique<InAppManager>();
        made->setStorePath(storePath());
        InAppManager& manager = *made;
        world.app().setInAppManager(std::move(made));
        manager.start();
        return manager;
    }
    // Each call is one 16 ms frame of the manager, the steps in which granting and finishing move
    // on.
    void frames(InAppManager& manager, int count = 3) {
        for (int i = 0; i < count; ++i) manager.update(16.0);
    }
    uint32_t mana() { return world.good("mana").count(); }
    // Status of the record held under a key, or -1 when there is none. The key is the receipt, or
    // "_" plus the product name when the receipt is empty.
    int status(InAppManager& manager, const std::string& key) {
        auto found = manager.purchases().find(key);
        return found == manager.purchases().end() ? -1 : found->second.status;
    }
    // The file as Python's xml.etree reads it: "name|receipt|status" lines.
    std::string readByPython() {
        // Saved documents may still be queued in the background writer; flushing first makes
        // Python read what the manager last wrote.
        flushSavedDocuments();
        // Prints one line per child of the root element, in file order. A missing attribute gives
        // None in Python, so the script fails and the output comes back short.
        const std::string command = "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as E; "
                                    "[print(p.get('name') + '|' + p.get('receipt') + '|' + p.get('status')) "
                                    "for p in E.parse(sys.argv[1]).getroot()]\" '" +
                                    storePath() + "'";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    }

    RewardWorld world;
    // The names of these events are appended to events.names as they are sent; tests clear the
    // list before the step they check.
    EventRecorder events{"event_inapp_buy", "event_inapp_bought", "event_inapp_given", "e_update_inapp_widget",
                         "event_inapp_error"};
};

TEST_F(InAppFlowWorld, APurchaseIsRecordedGrantedOnceAndFinished) {
    InAppManager& manager = start();
    device().completedOrders.insert({"mana200", "T-0001"});
    const uint32_t before = mana();

    ASSERT_TRUE(manager.buy("mana200"));
    // A second buy while the first waits for the store's answer is refused.
    EXPECT_FALSE(manager.buy("mana450")) << "one purchase at a time";
    device().purchaseAnswer("mana200", "T-0001", true, "Ok");
    // The answer alone only records the order as status 1 on disk; the mana comes in the next
    // frame.
    EXPECT_EQ(readByPython(), "mana200|T-0001|1\n") << "bought is on disk before anything is granted";
    EXPECT_EQ(mana(), before);

    events.names.clear();
    frames(manager, 1);
    EXPECT_EQ(mana(), before + 200);
    EXPECT_EQ(readByPython(), "mana200|T-0001|2\n");
    // The receipt goes into the granted-keys setting together with the grant, which is what keeps
    // a restart from granting it again.
    EXPECT_NE(world.config().getString(InAppManager::kGrantedKeys).find("T-0001"), std::string::npos);
    EXPECT_EQ(events.names, (std::vector<std::string>{"event_inapp_given", "e_update_inapp_widget"}));
    world.showNext();
    EXPECT_NE(world.shownBox(), nullptr) << "the reward box";

    // The frame after the grant asks the store to finish the order: status 3 in memory, while the
    // file still shows 2.
    frames(manager, 1);
    EXPECT_EQ(status(manager, "T-0001"), 3);
    EXPECT_EQ(readByPython(), "mana200|T-0001|2\n") << "the finish with the store is written as 2";
    ASSERT_TRUE(device().finishAnswer);
    device().finishAnswer("mana200", "T-0001", true, "");
    // The store's confirmation of the finish is the only step that writes 4.
    EXPECT_EQ(readByPython(), "mana200|T-0001|4\n");

    // The same answer again, and a restore: recorded already, nothing more.
    events.names.clear();
    ASSERT_TRUE(manager.buy("mana200"));
    device().purchaseAnswer("mana200", "T-0001", true, "Ok");
    // A repeated answer for a known receipt and a restore of the same order both find it recorded,
    // so no event other than the buy and no mana follow.
    manager.retrievePurchases();
    frames(manager);
    EXPECT_EQ(mana(), before + 200);
    EXPECT_EQ(events.names, std::vector<std::string>{"event_inapp_buy"});
}

// The store refusing a consumable as owned holds a purchase of it that may
// never have been given: it is restored and granted, once, before it is
// finished.
TEST_F(InAppFlowWorld, AConsumableAnsweredAsOwnedIsRestoredAndGrantedOnceBeforeItIsFinished) {
    InAppManager& manager = start();
    device().completedOrders.insert({"mana200", "T-owned"});
    const uint32_t before = mana();
    // Cleared so that the count below sees only the restore this refusal starts.
    device().calls.clear();

    ASSERT_TRUE(manager.buy("mana200"));
    // An "already_owned" refusal carries no receipt; the manager asks the store for its orders and
    // so learns of T-owned from the device's completed orders.
    device().purchaseAnswer("mana200", "", false, "already_owned");
    EXPECT_FALSE(manager.isPurchaseInFlight());
    EXPECT_EQ(std::count(device().calls.begin(), device().calls.end(), "retrievePurchases"), 1);
    EXPECT_EQ(status(manager, "T-owned"), 1) << "restored from the store";
    EXPECT_EQ(mana(), before);
    // An owned refusal is not reported as an error.
    EXPECT_TRUE(std::find(events.names.begin(), events.names.end(), "event_inapp_error") == events.names.end());

    frames(manager, 1);
    EXPECT_EQ(mana(), before + 200);
    EXPECT_EQ(status(manager, "T-owned"), 2);
    // The grant and the request to finish fall in separate frames; finishAnswer is still empty
    // after the first.
    EXPECT_FALSE(device().finishAnswer) << "granted before it is finished";
    frames(manager, 1);
    EXPECT_EQ(status(manager, "T-owned"), 3);
    ASSERT_TRUE(device().finishAnswer);
    device().finishAnswer("mana200", "T-owned", true, "");
    EXPECT_EQ(readByPython(), "mana200|T-owned|4\n");

    // Owned again: the restore finds it known and gives nothing more.
    ASSERT_TRUE(manager.buy("mana200"));
    device().purchaseAnswer("mana200", "", false, "already_owned");
    frames(manager);
    EXPECT_EQ(mana(), before + 200);
    EXPECT_EQ(status(manager, "T-owned"), 4);
}

TEST_F(InAppFlowWorld, UnlimitedManaIsMarkedAnnouncedAndNeverFinished) {
    InAppManager& manager = start();
    // Recorder for the widget event that announces unlimited mana.
    EventRecorder manaWidget{"update_mana_widget"};
    device().completedOrders.insert({"mana_unlimited", "U-1"});
    ASSERT_TRUE(manager.buy("mana_unlimited"));
    device().purchaseAnswer("mana_unlimited", "U-1", true, "Ok");
    frames(manager);
    EXPECT_TRUE(world.config().getBool(ConfigKey::mana_unlimited_purchased));
    EXPECT_EQ(manaWidget.names, std::vector<std::string>{"update_mana_widget"});
    // A non-consumable is marked in the settings instead of being counted, and it is never sent to
    // the store to be finished.
    EXPECT_EQ(status(manager, "U-1"), 2) << "not consumable: stays granted";
    EXPECT_FALSE(device().finishAnswer);
}

// Starts from a hand-written file. Only mana450/paid is confirmed by the device, absent from the
// granted keys, and backed by a pack, so only it adds 450 mana.
TEST_F(InAppFlowWorld, ARestartGrantsOnlyConfirmedUnmarkedPurchasesAndKeepsTheRest) {
    {
        std::ofstream file(storePath());
        file << "<Purchases>\n"
                "\t<Purchase name=\"mana200\" receipt=\"marked\" status=\"1\"/>\n"
                "\t<Purchase name=\"mana450\" receipt=\"paid\" status=\"1\"/>\n"
                "\t<Purchase name=\"mana30000\" receipt=\"x\" status=\"1\"/>\n"
                "\t<Purchase name=\"nopack\" receipt=\"np\" status=\"1\"/>\n"
                "\t<Purchase receipt=\"nameless\" status=\"1\"/>\n"
                "\t<Purchase name=\"mana1000\" receipt=\"seven\" status=\"7\"/>\n"
                "\t<Purchase name=\"mana1000\" receipt=\"minus\" status=\"-1\"/>\n"
                "\t<Purchase name=\"mana3000\" status=\"2 trailing\"/>\n"
                "</Purchases>\n";
    }
    // "x" is absent here and stays unconfirmed at status 1; "np" is confirmed but its pack is
    // missing, so it also stays at 1.
    device().completedOrders = {{"mana200", "marked"}, {"mana450", "paid"}, {"nopack", "np"}};
    // "marked" counts as granted already, so it moves on to finishing without new mana.
    world.config().setString(InAppManager::kGrantedKeys, R"(["marked"])");
    const uint32_t before = mana();

    InAppManager& manager = start();
    frames(manager);
    EXPECT_EQ(mana(), before + 450) << "only the confirmed purchase not granted before";
    struct Case {
        const char* key;
        int status;
    };
    // Statuses 7 and -1 are out of range and read back as 0. The receiptless mana3000 is keyed
    // "_mana3000", and its "2 trailing" reads as 2, so it moves on to 3.
    const Case cases[] = {{"marked", 3},  {"paid", 3},  {"x", 1},           {"np", 1},
                          {"seven", 0},   {"minus", 0}, {"_mana3000", 3}};
    for (const Case& c : cases) EXPECT_EQ(status(manager, c.key), c.status) << c.key;
    // A purchase without a name is dropped on load.
    EXPECT_EQ(manager.purchases().count("nameless"), 0u);
    // Records are written in key order, and '_' sorts before lowercase letters: "_mana3000",
    // "marked", "minus", "np", "paid", "seven", "x". Status 3 is written as 2 and the empty
    // receipt as "".
    EXPECT_EQ(readByPython(), "mana3000||2\n"
                              "mana200|marked|2\n"
                              "mana1000|minus|0\n"
                              "nopack|np|1\n"
                              "mana450|paid|2\n"
                              "mana1000|seven|0\n"
                              "mana30000|x|1\n");
}

TEST_F(InAppFlowWorld, AGrantWhoseSettingsCannotBeWrittenFinishesNothingAndIsNotGivenTwice) {
    InAppManager& manager = start();
    device().completedOrders.insert({"mana200", "T-disk"});
    const uint32_t before = mana();
    // A folder where the settings file goes: no write of it can land.
    const std::string settings = world.app().dataPath("config.txt");
    // Pending writes are flushed first, so none lands on the path after it has become a folder.
    flushSavedDocuments();
    std::filesystem::remove(settings);
    std::filesystem::create_directories(settings + "/held");

    ASSERT_TRUE(manager.buy("mana200"));
    device().purchaseAnswer("mana200", "T-disk", true, "Ok");
    frames(manager);
    EXPECT_EQ(mana(), before + 200) << "given, and kept in memory with its mark";
    // The grant whose settings write failed keeps status 1 and its mark in memory, so later passes
    // retry the write instead of granting again.
    EXPECT_EQ(status(manager, "T-disk"), 1);
    EXPECT_FALSE(device().finishAnswer) << "nothing is finished before the grant is on disk";

    std::filesystem::remove_all(settings);
    // Frames of 1000 ms give the manager time enough for another attempt at the settings write.
    for (int i = 0; i < 3; ++i) manager.update(1000.0);
    EXPECT_EQ(mana(), before + 200) << "the marked purchase moves on without a second grant";
    EXPECT_EQ(status(manager, "T-disk"), 3);
    EXPECT_TRUE(device().finishAnswer);
}

// A table that cannot be written is written again by the next passes, and
// the purchase is finished only once it has landed.
TEST_F(InAppFlowWorld, APurchaseTableThatCannotBeWrittenIsWrittenAgainUntilItLands) {
    InAppManager& manager = start();
    device().completedOrders.insert({"mana200", "T-full"});
    const uint32_t before = mana();
    // Flushed before the file is swapped for a folder, as with the settings above.
    flushSavedDocuments();
    std::filesystem::remove(storePath());
    std::filesystem::create_directories(storePath() + "/held");

    ASSERT_TRUE(manager.buy("mana200"));
    device().purchaseAnswer("mana200", "T-full", true, "Ok");
    // While the table cannot be written, the mana is given but the order is held back from the
    // store.
    for (int i = 0; i < 3; ++i) manager.update(1000.0);
    EXPECT_EQ(mana(), before + 200);
    EXPECT_FALSE(device().finishAnswer) << "nothing is finished before the table is on disk";

    std::filesystem::remove_all(storePath());
    // Once the path is free again, the next passes rewrite the table and only then ask the store
    // to finish.
    for (int i = 0; i < 3; ++i) manager.update(1000.0);
    EXPECT_EQ(mana(), before + 200);
    EXPECT_TRUE(device().finishAnswer);
    EXPECT_EQ(readByPython(), "mana200|T-full|2\n");
}

TEST_F(InAppFlowWorld, TheFileKeepsKeyOrderAndABrokenOneIsKeptAsideAndRebuilt) {
    // A table built by hand, so that purchasesText and parsePurchases can be checked without the
    // device.
    std::map<std::string, InAppPurchase> table;
    table.emplace("b", InAppPurchase("mana450", "b", 3));
    table.emplace("_mana200", InAppPurchase("mana200", "", 1));
    table.emplace("a", InAppPurchase("mana1000", "a", 4));
    const std::string text = InAppManager::purchasesText(table);
    // Key order is "_mana200", "a", "b", so mana200 comes first. The receipt "b" with status 3 is
    // written with status 2.
    EXPECT_EQ(text, "<Purchases>\n"
                    "\t<Purchase name=\"mana200\" receipt=\"\" status=\"1\" />\n"
                    "\t<Purchase name=\"mana1000\" receipt=\"a\" status=\"4\" />\n"
                    "\t<Purchase name=\"mana450\" receipt=\"b\" status=\"2\" />\n"
                    "</Purchases>\n");
    std::map<std::string, InAppPurchase> back;
    ASSERT_TRUE(InAppManager::parsePurchases(text, back));
    EXPECT_EQ(back.size(), 3u);
    // A round trip keeps the written 2, not the 3 held in memory before.
    EXPECT_EQ(back["b"].status, 2);

    { std::ofstream(storePath()) << "<Purchases><Purchase name="; }
    device().completedOrders = {{"mana200", "R1"}};
    const uint32_t before = mana();
    InAppManager& manager = start();
    frames(manager);
    // The unreadable text is kept unchanged beside the store under a ".broken" suffix.
    std::ifstream broken(storePath() + ".broken");
    std::stringstream kept;
    kept << broken.rdbuf();
    EXPECT_EQ(kept.str(), "<Purchases><Purchase name=");
    // The rebuilt table takes its single record from the device's completed orders and grants it
    // once.
    EXPECT_EQ(mana(), before + 200) << "rebuilt from the device's completed orders";
    EXPECT_EQ(readByPython(), "mana200|R1|2\n");
}

// Kept aside, a broken file does not stay in place to be found again at
// every start: the rebuilt table (here empty) takes its place at once.
TEST_F(InAppFlowWorld, ABrokenFileWithNothingToRebuildIsReplacedByTheEmptyTable) {
    { std::ofstream(storePath()) << "<Purchases><Purchase name=\"mana200\" rec"; }
    InAppManager& manager = start();
    frames(manager);
    flushSavedDocuments();
    std::stringstream inPlace;
    inPlace << std::ifstream(storePath()).rdbuf();
    // The file in place is exactly the text of an empty table.
    EXPECT_EQ(inPlace.str(), InAppManager::purchasesText({}));
    std::stringstream kept;
    kept << std::ifstream(storePath() + ".broken").rdbuf();
    EXPECT_EQ(kept.str(), "<Purchases><Purchase name=\"mana200\" rec");
}

TEST_F(InAppFlowWorld, FailedPurchasesTellThePlayerAsTheirErrorAsks) {
    InAppManager& manager = start();
    struct Case {
        const char* error;
        bool box;
        bool event;
    };
    // Each error asks for its own reply: a cancel sends the error event with no dialog, a pending
    // answer queues a dialog but sends no event, and any other error, including one with no text
    // of its own, does both.
    const Case cases[] = {{"inapp_user_cancelled", false, true},
                          {"inapp_pending", true, false},
                          {"connection_error", true, true},
                          {"no_text_for_this", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        events.names.clear();
        // Dialogs are counted before each case, so only the one this failure queues is seen.
        const size_t boxesBefore = world.app().getDialogManager().queued();
        ASSERT_TRUE(manager.buy("mana200"));
        device().purchaseAnswer("mana200", "", false, c.error);
        EXPECT_FALSE(manager.isPurchaseInFlight());
        EXPECT_EQ(world.app().getDialogManager().queued() > boxesBefore, c.box);
        EXPECT_EQ(!events.names.empty() && events.names.back() == "event_inapp_error", c.event);
    }
    // No failed answer leaves a record behind.
    EXPECT_TRUE(manager.purchases().empty());

    // Refused by the device: nothing in flight, the error box.
    device().flags["buyInApp"] = false;
    // When the device refuses to start a purchase, buy returns false and nothing waits for an
    // answer.
    EXPECT_FALSE(manager.buy("mana200"));
    EXPECT_FALSE(manager.isPurchaseInFlight());
}

TEST_F(InAppFlowWorld, ProductLookups) {
    InAppManager& manager = start();
    // Before any prices arrive, the cheapest mana product is mana200.
    EXPECT_EQ(cheapestManaProductId, "mana200") << "until the prices are in";
    // In the order of the product keys, as the store's list is.
    manager.setProducts({StringTriple("mana200", "1.99 USD", ""), StringTriple("mana1000", "7.99 USD", ""),
                         StringTriple("mana_unlimited", "0.10 USD", "")});
    // A price-list state of 2 leaves the choice unchanged, so it is made again on a later call.
    device().numbers["isPriceListRetrived"] = 2;
    manager.onPricesReceived();
    EXPECT_EQ(cheapestManaProductId, "mana200") << "prices not in: asked again later";
    device().numbers["isPriceListRetrived"] = 0;
    // Emptied first, so the next call has to choose it again.
    cheapestManaProductId = "";
    manager.onPricesReceived();
    // mana_unlimited has the lowest price but is not plain mana, and mana200 at 1.99 beats
    // mana1000 at 7.99.
    EXPECT_EQ(cheapestManaProductId, "mana200") << "mana1000 is longer; mana_ is no plain mana";

    // Store ids are looked up in the product table; an empty or unknown id gives null.
    const StringTriple* entry = manager.findEntryByStoreId("mana450");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(*entry, StringTriple("mana450", "inapp2", "mana450"));
    EXPECT_EQ(manager.findEntryByStoreId(""), nullptr);
    EXPECT_EQ(manager.findEntryByStoreId("unknown"), nullptr);
    EXPECT_TRUE(manager.isConsumableProduct("mana200"));
    EXPECT_FALSE(manager.isConsumableProduct("mana_unlimited"));
    EXPECT_FALSE(manager.isConsumableProduct("unknown"));

    // Only the digits count, read in order: "4.99 USD" gives 499, "1 234,50" gives 123450, and
    // text without digits gives 0.
    const std::pair<const char*, uint64_t> prices[] = {{"4.99 USD", 499}, {"1 234,50", 123450}, {"USD", 0}};
    for (const auto& p : prices) EXPECT_EQ(InAppManager::priceDigits(p.first), p.second) << p.first;
}

// Writes documents as the test device does and ends the process, as a crash
// would, right after the given number of writes.
class CrashingDevice : public PictureDevice {
public:
    // The number of writes still allowed before the process ends.
    explicit CrashingDevice(int writesBeforeCrash) : m_left(writesBeforeCrash) {}
    bool writeDocument(const std::string& path, const std::string& text) override {
        const bool written = PictureDevice::writeDocument(path, text);
        // _exit skips destructors and atexit handlers, so nothing more is flushed or saved.
        // Starting from 0, the count goes negative and never exits here, so the test ends that
        // child itself.
        if (--m_left == 0) _exit(0);
        return written;
    }

private:
    int m_left;
};

// A purchase of 200 mana whose process dies after each write in turn (0:
// the store's order is recorded and nothing else); a restart on the same
// folder always ends exactly 200 mana richer.
TEST(InAppCrashRestart, EndsExactly200ManaRicherWhereverTheProcessDied) {
    // Writes 0 through 8 each end the child at a different point of the purchase, from before the
    // store answers to after the finish.
    for (int writes = 0; writes <= 8; ++writes) {
        SCOPED_TRACE(writes);
        RewardWorld world;
        auto* device = static_cast<PictureDevice*>(getDevice());
        device->flags["isInAppEnabled"] = true;
        device->flags["buyInApp"] = true;
        device->completedOrders = {{"mana200", "T-crash"}};
        const std::string store = world.app().dataPath("purchases.xml");
        // The settings must be on disk before the fork, since the restart reloads them from the
        // disk.
        ASSERT_TRUE(world.config().saveAndWait());
        const uint32_t before = world.good("mana").count();
        // Flushed so that no write queued in the parent is pending when the child copies its
        // memory.
        flushSavedDocuments();

        // The purchase runs in a child process, so that its abrupt end leaves only what it wrote
        // in the shared folder.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Nothing of the parent's threads lives here: writes go at once.
            setBackgroundWriter(nullptr);
            auto crashing = std::make_unique<CrashingDevice>(writes);
            // The child device copies the parent's flags, but starts with no completed orders, so
            // the start and the buy see none.
            crashing->flags = device->flags;
            crashing->completedOrders.clear();
            PictureDevice* live = crashing.get();
            // From here the manager's document writes go through the crashing device.
            installDevice(std::move(crashing));
            auto made = std::make_unique<InAppManager>();
            made->setStorePath(store);
            InAppManager& manager = *made;
            world.app().setInAppManager(std::move(made));
            manager.start();
            manager.buy("mana200");
            // The store completes the order and records it, then reports it.
            live->completedOrders = {{"mana200", "T-crash"}};
            // With no writes allowed, the child dies after the store has recorded the order but
            // before the app hears of it.
            if (writes == 0) _exit(0);
            live->purchaseAnswer("mana200", "T-crash", true, "Ok");
            for (int i = 0; i < 4; ++i) manager.update(16.0);
            // The store confirms the finish only if the manager asked for one within those frames.
            if (live->finishAnswer) live->finishAnswer("mana200", "T-crash", true, "");
            for (int i = 0; i < 4; ++i) manager.update(16.0);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have ended through _exit and not by a signal or an assertion.
        ASSERT_TRUE(WIFEXITED(status));

        // The restart: the settings and goods as the disk holds them.
        world.config().reload();
        // A new manager on the same folder, with the parent's device still holding T-crash as
        // completed, plays the restart.
        auto made = std::make_unique<InAppManager>();
        made->setStorePath(store);
        InAppManager& manager = *made;
        world.app().setInAppManager(std::move(made));
        manager.start();
        for (int i = 0; i < 4; ++i) manager.update(16.0);
        EXPECT_EQ(world.good("mana").count(), before + 200);
        auto record = manager.purchases().find("T-crash");
        ASSERT_NE(record, manager.purchases().end());
        // At least status 2: the order is granted, and may be further on.
        EXPECT_GE(record->second.status, 2);
        // Destroyed before the world goes out of scope at the end of this pass.
        world.app().setInAppManager(nullptr);
    }
}

} // namespace
