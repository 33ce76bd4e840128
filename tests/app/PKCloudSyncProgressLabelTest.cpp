/*
 * Checks that the cloud sync progress label picks the plural form the shipped English and Russian
 * texts give each count, and that setCounts fills whichever child lines the layout has. The first
 * test installs the real localisation for each case through a scoped helper. The second runs with
 * no localisation, so the expected lines spell out the raw keys.
 */
#include "app/PKCloudSyncProgressLabel.h"

#include "core/Device.h"
#include "media/Localization.h"
#include "media/PictureDevice.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// The shipped texts of a language, read through the desktop device and
// published for the test.
class ShippedTexts {
public:
    // The Localization reads from the shipped data folder, but only after the desktop device is
    // installed, since reading the language list goes through the device.
    explicit ShippedTexts(const char* code) : m_texts(std::string(PK_DATA_DIR) + "/localization", code) {
        installDevice(std::make_unique<PictureDevice>());
        m_texts.getLanguages();
        std::set<std::string> characters;
        // The character set is only an output argument here; the test does not look at it.
        m_texts.setLanguage(code, characters);
        Localization::setInstance(&m_texts);
    }
    // Teardown runs in the reverse order of setup: the published instance is cleared before the
    // device it read through is removed.
    ~ShippedTexts() {
        Localization::setInstance(nullptr);
        installDevice(nullptr);
    }

private:
    Localization m_texts;
};

TEST(CloudSyncProgressLabel, CountsTakeTheFormsOfTheirLanguage) {
    const struct {
        const char* language;
        int32_t count;
        const char* line;
    } cases[] = {
        {"EN", 1, "1 element in the main game"},
        {"EN", 2, "2 elements in the main game"},
        {"EN", 5, "5 elements in the main game"},
        {"EN", 0, "0 elements in the main game"},
        {"EN", -1, "? elements in the main game"},
        {"RU", 1, "1 элемент в основной игре"},
        {"RU", 2, "2 элемента в основной игре"},
        {"RU", 5, "5 элементов в основной игре"},
        {"RU", 12, "12 элементов в основной игре"},
        {"RU", 22, "22 элемента в основной игре"},
    };
    // Each case builds its own ShippedTexts, so every language is loaded and published fresh. The
    // Russian counts exercise three forms: 1 takes the singular, 2 and 22 take the few form, and 5
    // and 12 take the many form, even though 12 ends in 2. In English a count of -1 is printed as
    // "?".
    for (const auto& c : cases) {
        ShippedTexts texts(c.language);
        // As it reads: the label drops the break marks it does not use.
        EXPECT_EQ(stripBreakMarks(PKCloudSyncProgressLabel::countText(c.count, "MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS")),
                  c.line)
            << c.language << " " << c.count;
    }
}

// A layout without "quests" still fills the other two lines; without any
// localisation the keys stand in.
TEST(CloudSyncProgressLabel, FillsTheLinesItHas) {
    PKCloudSyncProgressLabel label;
    auto* main = new Label();
    main->setName("main_game");
    auto* puzzles = new Label();
    puzzles->setName("puzzles");
    // The line starts hidden so the test can see that setCounts shows it again.
    main->setVisible(false);
    label.addChild(main);
    label.addChild(puzzles);
    // With no localisation installed, the -1 reaches the puzzles line as "?" followed by the keys.
    label.setCounts({3, 7, -1});
    EXPECT_EQ(main->getText(), "3 ELEMENTS MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS");
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(puzzles->getText(), "? MESSAGEBOX_CLOUD_ELEMENTS MESSAGEBOX_CLOUD_PUZZLES_ELEMENTS");

    // Entering the label leaves the text that setCounts already wrote.
    label.enter();
    EXPECT_EQ(main->getText(), "3 ELEMENTS MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS");
    delete main;
    delete puzzles;
}

} // namespace
