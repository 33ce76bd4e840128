/*
 * Checks how loading settings, with the old-edition check set to convertSaveOfEdition, sets aside
 * the user text of two older editions and how applyOldConfig hands that text to a SaveConverter.
 * Each load installs a ScriptableDevice whose "getGameID" text names the edition and whose file at
 * kUser holds the user text. A claimed text adds none of its keys and stays readable through
 * getRawUserText until a conversion succeeds. After that the text is gone, and a second conversion
 * returns false without calling the converter.
 */
#include "online/convert/SaveConverter.h"

#include "core/Config.h"
#include "core/ScriptableDevice.h"

#include <gtest/gtest.h>

namespace {

const char kUser[] = "/home/config.txt";

// Counts calls, keeps the old "max_episode", and copies the old "sound" to "options_sound" only
// when answer is true; it returns answer.
class RecordingConverter : public SaveConverter {
public:
    bool answer = true;
    int calls = 0;
    std::string oldMaxEpisode;
    bool convert(Config& current, const Config& old) override {
        ++calls;
        oldMaxEpisode = old.getString("max_episode");
        if (answer) current.setString("options_sound", old.getString("sound"));
        return answer;
    }
};

class OldSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any load. TearDown clears it and the installed device, so later tests load
        // without either.
        Config::setOldEditionCheck(&convertSaveOfEdition);
        m_config.setUserFile(kUser);
    }
    void TearDown() override {
        Config::setOldEditionCheck(nullptr);
        installDevice(nullptr);
    }

    void loadAs(const std::string& gameId, const std::string& userText) {
        auto device = std::make_unique<ScriptableDevice>();
        device->texts["getGameID"] = gameId;
        device->files[kUser] = userText;
        installDevice(std::move(device));
        m_config.load();
    }

    Config m_config;
};

TEST_F(OldSettings, OnlyTheTwoOlderEditionsClaimTheirOwnKind) {
    // "pm" carries the princess-save keys; "pc" carries only "max_episode" and "sound".
    const std::string pm = "max_episode 3\nhas_save_princess 1\npassed_save_princess 0\nsound 1\n";
    const std::string pc = "max_episode 3\nsound 1\n";
    struct Case {
        const char* gameId;
        std::string text;
        bool claimed;
    } cases[] = {
        {"PellixMorv", pm, true},
        {"PellixMorv", pc, false},
        {"PellixMorv", pm + "version 2.0\n", false},
        {"PellixCastr", pc, true},
        {"PellixCastr", pm, true},
        {"PellixCastr", pc + "version 2.0\n", false},
        {"PellixCastr", "sound 1\n", false},
        {"PellixKavrin", pm, false},
        {"PellixMorvPlanet", pm, false},
    };
    for (const Case& c : cases) {
        // A fresh Config for each case, so no kept text carries over between cases.
        Config config;
        config.setUserFile(kUser);
        auto device = std::make_unique<ScriptableDevice>();
        device->texts["getGameID"] = c.gameId;
        device->files[kUser] = c.text;
        installDevice(std::move(device));
        config.load();
        // A claimed text is kept aside, not taken over.
        EXPECT_EQ(config.hasKey("sound"), !c.claimed) << c.gameId << " / " << c.text;
        EXPECT_EQ(config.getRawUserText(), c.claimed ? c.text : "") << c.gameId;
    }
}

TEST_F(OldSettings, ConversionTakesTheKeptTextOnce) {
    // The "\r\n" ending: the expected "4" shows the carriage return does not reach the old value.
    loadAs("PellixCastr", "max_episode 4\r\nsound 0\n");
    RecordingConverter converter;
    ASSERT_TRUE(applyOldConfig(&m_config, converter));
    EXPECT_EQ(converter.oldMaxEpisode, "4");
    EXPECT_EQ(m_config.getString("options_sound"), "0");
    EXPECT_EQ(m_config.getRawUserText(), "");
    EXPECT_EQ(m_config.createFromText(), nullptr);

    // The text was taken by the first conversion, so the second returns false and convert is not
    // called again.
    EXPECT_FALSE(applyOldConfig(&m_config, converter));
    EXPECT_EQ(converter.calls, 1);
}

TEST_F(OldSettings, FailedConversionKeepsTheText) {
    loadAs("PellixCastr", "max_episode 4\n");
    RecordingConverter converter;
    converter.answer = false;
    // A false answer leaves the kept text in place. A null config returns false without calling
    // the converter, so calls stays 1.
    EXPECT_FALSE(applyOldConfig(&m_config, converter));
    EXPECT_EQ(m_config.getRawUserText(), "max_episode 4\n");
    EXPECT_FALSE(applyOldConfig(nullptr, converter));
    EXPECT_EQ(converter.calls, 1);
    EXPECT_EQ(converter.version(), "1.0");
}

} // namespace
