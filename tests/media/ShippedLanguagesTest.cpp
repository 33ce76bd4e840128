// The languages shipped in data/localization, read the way the game reads
// them: every language holds the same keys, no key is defined twice within a
// language, and every text key that the shipped layouts, achievements and
// world name exists in every language. Names come from whatever data is
// shipped, never from a list kept here.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ScriptableDevice.h"
#include "media/Alphabet.h"
#include "media/Localization.h"
#include "media/PictureDevice.h"
#include "utils/Placeholders.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/ShellOutput.h"
#include "utils/ofUtils.h"

namespace fs = std::filesystem;

namespace {

// Reads the shipped localization both through Localization, as the game does, and as raw XML
// tables, so each key can be traced to the file that defines it. The fixture installs a
// PictureDevice for the whole suite, and languages() and load() each build a fresh Localization
// with EN as default. keysByFile, collectAttribute and worldElementNames gather keys from the
// tables, the layouts, the achievements and the world's game list, episode and element files.
// expectEveryLanguageHas then requires a non-empty text for every gathered key in every language.
// The sorting test checks the game's alphabet order against a Python script run through the shell.
const std::string kRoot = PK_DATA_DIR;
const std::string kLocalization = kRoot + "/localization";

// Every key of one language: the table file that defines it.
using KeyFiles = std::multimap<std::string, std::string>;

class ShippedLanguages : public testing::Test {
protected:
    // Installed once before any test builds a Localization, and removed after the last test.
    static void SetUpTestSuite() { installDevice(std::make_unique<PictureDevice>()); }
    static void TearDownTestSuite() { installDevice(nullptr); }

    static std::set<std::string> languages() {
        Localization localization(kLocalization, "EN");
        // The result is a std::set, so languages come in sorted order and begin() names the same
        // language on every run.
        return localization.getLanguages();
    }

    // The texts of a language as the game loads them.
    static std::unique_ptr<Localization> load(const std::string& code) {
        auto localization = std::make_unique<Localization>(kLocalization, "EN");
        std::set<std::string> characters;
        // setLanguage also fills the characters set, which is discarded here.
        localization->setLanguage(code, characters);
        return localization;
    }

    // Parses each .xml table directly in the language folder, except alphabet.xml and
    // knowledge.xml, and records each String element's name with its file. The multimap keeps
    // duplicates, so a key found twice, in one file or in two, has count 2. A missing name
    // attribute is stored as an empty key.
    static KeyFiles keysByFile(const std::string& code) {
        KeyFiles keys;
        for (const auto& entry : fs::directory_iterator(kLocalization + "/" + code)) {
            const std::string name = entry.path().filename().string();
            if (name == "alphabet.xml" || name == "knowledge.xml" || entry.path().extension() != ".xml") continue;
            TiXmlDocument document;
            // Failures here are EXPECTs, so one bad file is reported and the remaining files are
            // still read.
            EXPECT_TRUE(xmlLoadFile(&document, entry.path().string())) << entry.path();
            const TiXmlElement* root = document.RootElement();
            EXPECT_TRUE(root && root->ValueStr() == "Localization") << entry.path();
            for (const TiXmlElement* s = root ? root->FirstChildElement("String") : nullptr; s;
                 s = s->NextSiblingElement("String"))
                keys.emplace(xmlGetString(s, "name", std::string()), name);
        }
        return keys;
    }

    // Values of an attribute on every element of a document, at any depth.
    static void collectAttribute(const TiXmlElement* element, const char* attribute, std::set<std::string>& out) {
        // Loops over siblings and recurses into children, so every element at any depth is
        // visited. Empty attribute values are skipped.
        for (; element; element = element->NextSiblingElement()) {
            if (const char* value = element->Attribute(attribute))
                if (*value) out.insert(value);
            collectAttribute(element->FirstChildElement(), attribute, out);
        }
    }

    // The element names of the world shipped in data/data (the keys of its
    // name tables), with its group names, episode titles and unlock messages
    // when asked.
    static std::set<std::string> worldElementNames(bool withOtherNames) {
        // Follows the game list to each Package's episode file, then that episode's Elements text
        // to its elements file. Each path is resolved against the file that named it.
        std::set<std::string> names;
        const std::string gamesList = kRoot + "/data/pellix_morv.xml";
        TiXmlDocument games;
        // A missing or rootless game list fails the test and returns the empty set.
        if (!xmlLoadFile(&games, gamesList) || !games.RootElement()) {
            ADD_FAILURE() << gamesList;
            return names;
        }
        for (const TiXmlElement* package = games.RootElement()->FirstChildElement("Package"); package;
             package = package->NextSiblingElement("Package")) {
            const std::string episodeFile = resolveRelativePath(gamesList, xmlGetString(package, "file", std::string()));
            TiXmlDocument episode;
            const TiXmlElement* root = xmlLoadFile(&episode, episodeFile) ? episode.RootElement() : nullptr;
            // An unreadable episode is reported and skipped, and the other packages are still
            // read.
            if (!root) {
                ADD_FAILURE() << episodeFile;
                continue;
            }
            for (const TiXmlElement* property = root->FirstChildElement("Properties")
                                                    ? root->FirstChildElement("Properties")->FirstChildElement("Property")
                                                    : nullptr;
                 property; property = property->NextSiblingElement("Property")) {
                const std::string key = xmlGetString(property, "key", std::string());
                // Keeps only the texts of gameName and unlockNotificationMsg properties, and only
                // when withOtherNames is set.
                if (withOtherNames && (key == "gameName" || key == "unlockNotificationMsg"))
                    names.insert(xmlGetText(property, std::string()));
            }
            const std::string elementsFile =
                resolveRelativePath(episodeFile, xmlGetText(root->FirstChildElement("Elements"), std::string()));
            TiXmlDocument elements;
            if (!xmlLoadFile(&elements, elementsFile) || !elements.RootElement()) {
                ADD_FAILURE() << elementsFile;
                continue;
            }
            for (const TiXmlElement* element = elements.RootElement()->FirstChildElement("Element"); element;
                 element = element->NextSiblingElement("Element")) {
                names.insert(xmlGetText(element, std::string()));
                // Each element's text is always added, and its group attribute only when asked.
                if (withOtherNames) names.insert(xmlGetString(element, "group", std::string()));
            }
        }
        // Drops the empty name that a missing text or group would add.
        names.erase(std::string());
        return names;
    }

    // Loads each language afresh and checks every key in it. Misses are EXPECTs, so all of them
    // are listed rather than stopping at the first.
    static void expectEveryLanguageHas(const std::set<std::string>& keys, const char* what) {
        for (const std::string& code : languages()) {
            auto localization = load(code);
            for (const std::string& key : keys)
                EXPECT_FALSE(localization->getText(key, true).empty()) << code << " lacks the " << what << " " << key;
        }
    }
};

}  // namespace

TEST_F(ShippedLanguages, EnglishAndRussianAreShippedAndEnglishIsTheDefault) {
    // The expected set is exact, so a new language folder makes this test fail until the set is
    // updated.
    EXPECT_EQ(languages(), (std::set<std::string>{"EN", "RU"}));
    Localization localization(kLocalization, "EN");
    EXPECT_EQ(localization.defaultLanguage(), "EN");
    EXPECT_EQ(localization.resolveLanguage("ru-RU"), "EN") << "aliases count only for the system's language";
}

TEST_F(ShippedLanguages, EveryLanguageHoldsTheSameKeysEachDefinedOnce) {
    std::map<std::string, std::set<std::string>> keysOf;
    for (const std::string& code : languages()) {
        const KeyFiles keys = keysByFile(code);
        ASSERT_FALSE(keys.empty()) << code;
        for (const auto& entry : keys) {
            // count catches a key defined twice, whether in one file or across two. A key defined
            // n times is reported n times.
            EXPECT_EQ(keys.count(entry.first), 1u)
                << code << ": " << entry.first << " is defined in more than one place";
            EXPECT_FALSE(entry.first.empty()) << code << ": a text without a key in " << entry.second;
            keysOf[code].insert(entry.first);
        }
    }
    // Compares each language's key set with that of the first language in sorted order. A key
    // missing on either side fails.
    for (const auto& language : keysOf)
        EXPECT_EQ(language.second, keysOf.begin()->second)
            << language.first << " and " << keysOf.begin()->first << " hold different keys";
}

TEST_F(ShippedLanguages, EveryTextKeyOfEveryLayoutExistsInEveryLanguage) {
    std::set<std::string> keys;
    const fs::path aspect = kRoot + "/aspect";
    // Without an aspect folder no layout keys are collected.
    if (fs::exists(aspect))
        for (const auto& entry : fs::recursive_directory_iterator(aspect)) {
            if (entry.path().extension() != ".xml") continue;
            TiXmlDocument document;
            ASSERT_TRUE(xmlLoadFile(&document, entry.path().string())) << entry.path();
            collectAttribute(document.RootElement(), "text", keys);
        }
    expectEveryLanguageHas(keys, "layout text");
}

TEST_F(ShippedLanguages, EveryAchievementHasItsNameAndDescriptionInEveryLanguage) {
    TiXmlDocument document;
    ASSERT_TRUE(xmlLoadFile(&document, kRoot + "/data/achievements.xml"));
    std::set<std::string> keys;
    collectAttribute(document.RootElement(), "name", keys);
    collectAttribute(document.RootElement(), "desc", keys);
    // Requires more than 10 keys, so an achievements file that parses but yields almost none
    // fails.
    EXPECT_GT(keys.size(), 10u);
    expectEveryLanguageHas(keys, "achievement text");
}

// Element and group names, episode titles and unlock messages of the world
// shipped in data/data; the world's own name tables ("elements.xml",
// written by tools/world/generate.py) hold them.
TEST_F(ShippedLanguages, EveryNameOfTheShippedWorldExistsInEveryLanguage) {
    bool namesShipped = false;
    for (const std::string& code : languages())
        namesShipped = namesShipped || fs::exists(kLocalization + "/" + code + "/elements.xml");
    // Skips unless at least one language ships an elements.xml table.
    if (!namesShipped) GTEST_SKIP() << "the shipped world carries no name tables (localization/*/elements.xml) yet";

    std::set<std::string> names = worldElementNames(true);
    names.erase(std::string());
    EXPECT_GT(names.size(), 20u);
    expectEveryLanguageHas(names, "world name");
}

TEST_F(ShippedLanguages, NamesSortInTheAlphabetOfTheirLanguage) {
    struct Case {
        const char* language;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"EN", "apple", "Banana"},                           // ASCII capitals are lower-cased
        {"EN", "\xC3\xA9" "clair", "fig"},                   // é folds onto e
        {"RU", "\xD0\x92\xD0\xBE\xD0\xB4\xD0\xB0", "\xD1\x8F\xD0\xB4"},  // Вода before яд
        {"RU", "\xD0\x81\xD0\xB6", "\xD0\xB6\xD1\x83\xD0\xBA"},          // Ёж (with е) before жук
        {"RU", "\xD1\x8F", "zebra"},                          // known letters first
        {"EN", "Ant", "apple"},                               // then the following letters
        {"EN", "fire truck", "firework"},                     // a blank before any letter
        {"EN", "fire", "Fireman"},                            // a prefix first
        {"RU", "Деньги", "Дом"},
        {"RU", "Ёлка", "енот"},                               // ё is е further on too
        {"RU", "Тюрьма", "Тяжесть"},
        {"RU", "Вор в законе", "Ворота"},
    };
    for (const Case& c : cases) {
        auto localization = load(c.language);
        const auto folded = [&](const char* name) { return replaceLetters(localization->letters(), name); };
        const Alphabet& alphabet = localization->alphabet();
        // Both names first go through replaceLetters with the language's letter map. Checking both
        // directions makes names that rank as equal fail, as well as names in the wrong order.
        EXPECT_TRUE(alphabet.compare(folded(c.before), folded(c.after))) << c.language << " " << c.before;
        EXPECT_FALSE(alphabet.compare(folded(c.after), folded(c.before))) << c.language << " " << c.after;
    }
}

// Every language's element names, sorted as the game sorts them (localised,
// letter-folded, in the language's alphabet), come out in the order Python's
// Unicode lower-casing and the language's alphabet give: capitals that the
// game's ASCII-only lower-casing leaves alone must be folded by the shipped
// letter map.
TEST_F(ShippedLanguages, ElementNamesSortByTextAsTheLanguageReadsThem) {
    // Element names only, without groups, titles or messages.
    const std::set<std::string> keys = worldElementNames(false);
    ASSERT_GT(keys.size(), 20u);
    for (const std::string& code : languages()) {
        auto localization = load(code);
        // The loaded language is made the current instance only while the sort runs.
        Localization::setInstance(localization.get());
        std::vector<std::string> sortedKeys(keys.begin(), keys.end());
        // stable_sort leaves keys that compare equal in their std::set order.
        std::stable_sort(sortedKeys.begin(), sortedKeys.end(), &Alphabet::lessByText);
        Localization::setInstance(nullptr);

        std::string texts;
        std::string expected;
        // Names sort as they read, without their break marks.
        for (const std::string& key : keys) texts += stripBreakMarks(localization->getText(key)) + "\n";
        std::vector<std::string> got;
        for (const std::string& key : sortedKeys) got.push_back(stripBreakMarks(localization->getText(key)));

        // Each language gets its own input file in the test temporary directory.
        const std::string input = testing::TempDir() + "alphabet_names_" + code + ".txt";
        {
            std::ofstream out(input);
            out << texts;
        }
        // The script is given the language code and the file path. Its output, split on newlines,
        // must match got entry for entry.
        std::vector<std::string> oracle =
            ofSplitString(shellOutput("/usr/bin/python3 " + std::string(PK_TESTS_DIR) +
                                    "/media/fixtures/alphabet_oracle.py " + code + " " + input),
                          "\n");
        // Sizes are compared first so the index loop below stays in range.
        ASSERT_EQ(oracle.size(), got.size()) << code;
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], oracle[i]) << code << " at " << i;
    }
}

TEST_F(ShippedLanguages, NoTextFilledWithAnEpisodeTitleDoublesItsEndMark) {
    std::set<std::string> titleKeys;
    TiXmlDocument games;
    // Reads the gameName property of every episode, the same way worldElementNames does, to gather
    // the title keys.
    ASSERT_TRUE(xmlLoadFile(&games, kRoot + "/data/pellix_morv.xml") && games.RootElement());
    for (const TiXmlElement* package = games.RootElement()->FirstChildElement("Package"); package;
         package = package->NextSiblingElement("Package")) {
        TiXmlDocument episode;
        const std::string file =
            resolveRelativePath(kRoot + "/data/pellix_morv.xml", xmlGetString(package, "file", std::string()));
        const TiXmlElement* root = xmlLoadFile(&episode, file) ? episode.RootElement() : nullptr;
        const TiXmlElement* properties = root ? root->FirstChildElement("Properties") : nullptr;
        for (const TiXmlElement* property = properties ? properties->FirstChildElement("Property") : nullptr; property;
             property = property->NextSiblingElement("Property"))
            if (xmlGetString(property, "key", std::string()) == "gameName")
                titleKeys.insert(xmlGetText(property, std::string()));
    }
    // Requires more than 5 titles, so a game list that yields almost none fails.
    ASSERT_GT(titleKeys.size(), 5u);

    // Two end marks in a row, or the same one on both sides of the quotes
    // round a title.
    std::vector<std::string> doubled = {"?!", "!?", "!.", "?.", ".!", ".?", "!!", "??"};
    // Adds mark, quote, mark for each of the four quote characters and both marks.
    for (const char* quote : {"»", "”", "\"", "“"})
        for (const char* mark : {"?", "!"}) doubled.push_back(std::string(mark) + quote + mark);
    for (const std::string& code : languages()) {
        auto localization = load(code);
        for (const auto& keyFile : keysByFile(code)) {
            const std::string format = stripBreakMarks(localization->getText(keyFile.first));
            // Only texts that contain a %s placeholder are filled.
            if (format.find("%s") == std::string::npos) continue;
            for (const std::string& titleKey : titleKeys) {
                const std::string title = stripBreakMarks(localization->getText(titleKey));
                // The title is passed four times, so each of up to four placeholders receives it.
                const std::string filled = formatPrintfPlaceholders(format, std::vector<std::string>(4, title));
                for (const std::string& pair : doubled)
                    EXPECT_EQ(filled.find(pair), std::string::npos)
                        << code << " " << keyFile.first << " with " << titleKey << ": " << filled;
            }
        }
    }
}
