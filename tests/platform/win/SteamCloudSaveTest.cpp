// The Steam cloud file carries the same properties as a table upload and
// reads back through the same entity reader.

#include "platform/win/SteamDevice.h"

#include "online/cloud/CloudPayload.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/PlatformWorld.h"

#include <gtest/gtest.h>

namespace {

// Installs a fresh offline Steam client with an empty set as the process's client before each
// test. `steam` keeps a raw pointer to it, so the test can read the stored file through the client
// directly while installSteamClient owns it.
class SteamCloudSave : public PlatformWorld<SteamDevice> {
protected:
    void SetUp() override {
        PlatformWorld<SteamDevice>::SetUp();
        auto made = std::make_unique<OfflineSteamClient>(std::set<std::string>{});
        steam = made.get();
        installSteamClient(std::move(made));
    }
    // The client is removed before the base tear-down, so nothing built after this test still sees
    // this client or its stored file.
    void TearDown() override {
        installSteamClient(nullptr);
        PlatformWorld<SteamDevice>::TearDown();
    }
    OfflineSteamClient* steam = nullptr;
};

TEST_F(SteamCloudSave, TheFileHoldsTheUploadsPropertiesAndReadsBack) {
    // The payload is five characters longer than kCloudSaveSliceLength, so it does not fit within
    // one slice length.
    const std::string payload(kCloudSaveSliceLength + 5, 'Q');
    const std::string properties = makeSaveEntityProperties("", "a<b", CloudProgress{15, 2, -1},
                                                            makeSaveProperties(payload));
    ASSERT_TRUE(device->writeCloudSave(properties));
    std::string stored;
    ASSERT_TRUE(steam->fileRead("savedata.dat", stored, steam->getFileSize("savedata.dat")) > 0);
    EXPECT_NE(stored.find("<m:properties>" + properties + "</m:properties>"), std::string::npos);
    // The row key "a<b" must appear escaped in the stored text, which keeps the file well-formed
    // XML.
    EXPECT_NE(stored.find("<d:RowKey>a&lt;b</d:RowKey>"), std::string::npos);

    std::string text;
    ASSERT_TRUE(device->readCloudSave(text));
    const CloudEntity entity = readCloudEntity(text);
    ASSERT_EQ(entity.outcome, CloudEntityOutcome::Copy);
    EXPECT_EQ(entity.progress.main, 15);
    EXPECT_EQ(entity.progress.quests, 2);
    // A -1 progress value must survive the write and the read unchanged.
    EXPECT_EQ(entity.progress.puzzles, -1);
    EXPECT_EQ(entity.payload, payload);
}

}  // namespace
