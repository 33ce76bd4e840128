/*
 * Exercises Localization against an in-memory device: which subfolders of a root count as
 * languages, and how the default language comes from the device's first preferred language and a
 * substitution file. It also covers how several tables in one language folder override each other,
 * and text and link lookup with the characters they collect. The remaining tests cover language
 * switching, logging of broken tables, prefix and count keys, and the price-folder variant. The
 * fixture writes each language's interface.xml through addLanguage, and its TearDown withdraws the
 * process-wide instance that several tests publish from a local object.
 */
#include "media/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/MemoryDevice.h"
#include "utils/Random15.h"

namespace {

// Wraps entries in a Localization root; rootAttributes is pasted unescaped straight after the
// element name, so callers start it with a space, as in " platform='ios, linux'".
std::string table(const std::string& strings, const std::string& rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Localization" + rootAttributes + ">" + strings +
           "</Localization>";
}

// Neither name nor text is escaped, so tests can pass literal backslash-n pairs and rely on
// Localization to turn them into line breaks.
std::string entry(const std::string& name, const std::string& text)
{
    return "<String name=\"" + name + "\">" + text + "</String>";
}

// A localisation over an in-memory "loc" folder; the instance is published
// for the tests that need the process-wide one and withdrawn afterwards.
class LocalizationTest : public testing::Test {
protected:
    // Several tests publish an instance that lives on their own stack, so leaving the pointer set
    // would hand later tests a dead object.
    void TearDown() override { Localization::setInstance(nullptr); }

    // interface.xml is the marker file: a folder counts as a language only when it holds a
    // non-empty one. A second call for the same folder replaces the table.
    void addLanguage(const std::string& folder, const std::string& strings = entry("HELLO", "hello"))
    {
        device->files["loc/" + folder + "/interface.xml"] = table(strings);
    }

    MemoryDevice::Install device;
    std::set<std::string> characters;
};

TEST_F(LocalizationTest, OffersFoldersWithAMarkerFileAsLanguages)
{
    addLanguage("EN");
    addLanguage("de");
    // An empty marker does not make fr a language, and es lacks the marker altogether.
    device->files["loc/fr/interface.xml"] = "";
    device->files["loc/es/strings.xml"] = table(entry("A", "a"));
    // pt.old has a marker yet is left out of the expected set.
    addLanguage("pt.old");
    // readme.xml is a file directly under loc, not a folder, so it is no language.
    device->files["loc/readme.xml"] = table("");

    Localization localization("loc", "en");
    // Before the table is filled every code resolves to the default.
    EXPECT_EQ(localization.resolveLanguage("de"), "EN");
    // getLanguages scans the folders and reports codes in upper case, which is what lets the next
    // lookup find DE.
    EXPECT_EQ(localization.getLanguages(), (std::set<std::string>{"DE", "EN"}));
    EXPECT_EQ(localization.resolveLanguage("de"), "DE");
    EXPECT_EQ(localization.resolveLanguage("it"), "EN");
    // The code matches regardless of case but the folder keeps its on-disk spelling; an unknown
    // code gets the default's folder.
    EXPECT_EQ(localization.languageFolder("De"), "loc/de");
    EXPECT_EQ(localization.languageFolder("it"), "loc/EN");
}

TEST_F(LocalizationTest, DefaultLanguageFollowsOnlyTheFirstPreferredLanguage)
{
    addLanguage("EN");
    addLanguage("PT");
    addLanguage("DE");
    // Only the pt-br mapping is usable: the empty from and the missing to are expected to have no
    // effect, so xx still falls back to EN.
    device->files["loc/subst.xml"] = "<Substitutions><Substitution from='pt-br' to='pt'/>"
                                     "<Substitution from='' to='DE'/><Substitution from='xx'/></Substitutions>";
    struct Case {
        std::vector<std::string> preferred;
        const char* expected;
    };
    // The second and third cases show that only the first preferred language counts: it before de
    // gives EN, not DE.
    const Case cases[] = {
        {{"pt-br"}, "PT"},
        {{"de", "pt"}, "DE"},
        {{"it", "de"}, "EN"},
        {{"xx"}, "EN"},
        {{}, "EN"},
    };
    for (const Case& c : cases) {
        device->preferredLanguages = c.preferred;
        // Constructed per case because the default is cached on first use, as the second check
        // shows.
        Localization localization("loc", "en");
        EXPECT_EQ(localization.defaultLanguage(), c.expected) << (c.preferred.empty() ? "" : c.preferred[0]);
        // Fixed once computed.
        device->preferredLanguages = {"de"};
        EXPECT_EQ(localization.defaultLanguage(), c.expected);
    }
}

TEST_F(LocalizationTest, OverridingTablesWinWhateverTheirOrder)
{
    addLanguage("EN", entry("K", "interface") + entry("ONLY_I", "i"));
    // A file whose name contains the game name beats interface.xml, so K reads "by game name".
    device->files["loc/EN/a_PellixKavrin.xml"] = table(entry("K", "by game name") + entry("G", "game"));
    // G is in this generic table and in the game-named one; the game-named text wins.
    device->files["loc/EN/b.xml"] = table(entry("G", "generic") + entry("B", "b"));
    // B keeps b.xml's text although c.xml also defines it.
    device->files["loc/EN/c.xml"] = table(entry("B", "later generic") + entry("P", "generic"));
    // d.xml's comma-separated platform list is accepted here, and its P beats the generic one from
    // c.xml.
    device->files["loc/EN/d.xml"] = table(entry("P", "platform"), " platform='ios, linux'");
    // This platform list is rejected as a whole, so neither SKIPPED nor its B is loaded.
    device->files["loc/EN/e.xml"] = table(entry("SKIPPED", "x") + entry("B", "x"), " platform='ios;android'");
    // Only .xml files are read; TXT stays missing and getText with true gives an empty string.
    device->files["loc/EN/f.txt"] = table(entry("TXT", "x"));

    Localization localization("loc", "EN");
    // The lower-case code still reports as EN through currentLanguage.
    localization.setLanguage("en", characters);
    EXPECT_EQ(localization.getText("K"), "by game name");
    EXPECT_EQ(localization.getText("G"), "game");
    EXPECT_EQ(localization.getText("B"), "b");
    EXPECT_EQ(localization.getText("P"), "platform");
    EXPECT_EQ(localization.getText("ONLY_I"), "i");
    EXPECT_EQ(localization.getText("SKIPPED"), "SKIPPED");
    EXPECT_EQ(localization.getText("TXT", true), "");
    EXPECT_EQ(localization.currentLanguage(), "EN");
}

TEST_F(LocalizationTest, TheGameNameOverridesOnlyInTheFileName)
{
    // The game name appears only in the folders here, so more.xml is an ordinary table and
    // interface.xml's K is kept.
    device->files["PellixKavrin/loc/EN/interface.xml"] = table(entry("K", "first"));
    device->files["PellixKavrin/loc/EN/more.xml"] = table(entry("K", "second"));
    Localization localization("PellixKavrin/loc", "EN");
    localization.setLanguage("EN", characters);
    EXPECT_EQ(localization.getText("K"), "first");
}

TEST_F(LocalizationTest, ReadsTextsLinksAndTheirCharacters)
{
    // The key and text carry literal backslash-n pairs; the empty name is kept as a key of its
    // own.
    addLanguage("EN", entry("MULTI\\nKEY", "one\\ntwo") + entry("WORD", "a\xc3\xa9\xe2\x82\xac") + entry("", "nameless"));
    device->files["loc/EN/knowledge.xml"] = "<Links><String name='wiki'>https://example.org/a\\nb</String>"
                                            "<String name='wiki'>https://example.org/later</String></Links>";
    Localization localization("loc", "EN");
    localization.setLanguage("EN", characters);

    EXPECT_EQ(localization.getText("MULTI\nKEY"), "one\ntwo");
    EXPECT_EQ(localization.getText(""), "nameless");
    EXPECT_EQ(localization.getText("MISSING"), "MISSING");
    EXPECT_EQ(localization.getText("MISSING", true), "");
    EXPECT_EQ(localization.getLink("wiki"), "https://example.org/later");
    EXPECT_EQ(localization.getLink("none"), "");
    // Each multi-byte sequence is recorded as one entry, as is the newline produced from the
    // escape and every ASCII letter, e.g. o and w from "one\ntwo".
    for (const char* character : {"a", "\xc3\xa9", "\xe2\x82\xac", "\n", "o", "w"})
        EXPECT_EQ(characters.count(character), 1u) << character;
    // A lead byte on its own must not appear, so characters are split by code point rather than by
    // byte.
    EXPECT_EQ(characters.count("\xc3"), 0u);
}

TEST_F(LocalizationTest, SwitchingLanguagesReloadsAndFallsBackToTheDefault)
{
    addLanguage("EN", entry("HELLO", "hello"));
    addLanguage("DE", entry("HELLO", "hallo"));
    device->files["loc/DE/knowledge.xml"] = "<Links><String name='wiki'>de</String></Links>";
    Localization localization("loc", "EN");

    localization.setLanguage("de", characters);
    EXPECT_EQ(localization.getText("HELLO"), "hallo");
    EXPECT_EQ(localization.currentLanguageFolder(), "loc/DE");
    // The same code again reads nothing.
    addLanguage("DE", entry("HELLO", "changed"));
    localization.setLanguage("DE", characters);
    EXPECT_EQ(localization.getText("HELLO"), "hallo");

    // An unknown code is kept as the current language in upper case, while its texts come from the
    // default folder and DE's links are dropped.
    localization.setLanguage("it", characters);
    EXPECT_EQ(localization.currentLanguage(), "IT");
    EXPECT_EQ(localization.getText("HELLO"), "hello");
    EXPECT_EQ(localization.getLink("wiki"), "");
    EXPECT_EQ(localization.currentLanguageFolder(), "loc/EN");
}

TEST_F(LocalizationTest, ABrokenTableIsNamedInTheLogAndTheOthersStillLoad)
{
    addLanguage("EN", entry("GOOD", "good"));
    // The String element is never closed, so this table fails to parse.
    device->files["loc/EN/broken.xml"] = "<Localization><String name='X'>x</Localization>";
    Localization localization("loc", "EN");
    testing::internal::CaptureStdout();
    localization.setLanguage("EN", characters);
    // Exactly one log line, naming the broken file's path, is expected; the good table in the same
    // folder still loads.
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(localization.getText("GOOD"), "good");
    EXPECT_EQ(localization.getText("X"), "X");
    EXPECT_NE(log.find("loc/EN/broken.xml"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(LocalizationTest, RandomKeysComeFromThePrefixOnly)
{
    addLanguage("EN", entry("EXIT_1", "one") + entry("EXIT_2", "two") + entry("EXIT", "bare") +
                          entry("EXITS", "s") + entry("OTHER", "o"));
    Localization localization("loc", "EN");
    localization.setLanguage("EN", characters);

    // Only the instance's keys are considered, and no match yields an empty string.
    EXPECT_EQ(localization.randomKeyWithPrefix("NOPE"), "");
    // With no published instance the static form gives an empty string.
    EXPECT_EQ(Localization::randomTextWithPrefix("EXIT_"), "");

    Localization::setInstance(&localization);
    EXPECT_EQ(Localization::randomTextWithPrefix("NOPE"), "");
    // A fixed seed keeps the 100 draws repeatable; EXIT and EXITS lack the underscore, so only
    // EXIT_1 and EXIT_2 can come out.
    srand15(11);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(Localization::randomTextWithPrefix("EXIT_"));
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two"}));
}

TEST_F(LocalizationTest, CountTextsTryTheirKeysInOrder)
{
    struct Case {
        int count;
        std::vector<std::string> keys;
    };
    // Each row lists the keys countText tries, most specific first. Worked: 21 tries x1K, then 1K,
    // then 1xK, then K; 11 skips 1K and goes x1K, 1xK, K; 112 starts at x2K and 14 at x4K; -3 is
    // tried as 3K.
    const Case cases[] = {
        {1, {"1K", "K"}},
        {2, {"2K", "K"}},
        {5, {"5K", "1xK", "K"}},
        {0, {"0K", "1xK", "K"}},
        {11, {"x1K", "1xK", "K"}},
        {14, {"x4K", "1xK", "K"}},
        {21, {"x1K", "1K", "1xK", "K"}},
        {112, {"x2K", "1xK", "K"}},
        {-3, {"3K", "1xK", "K"}},
    };
    // Without a published instance both statics return the key unchanged.
    EXPECT_EQ(Localization::countText(5, "K"), "K");
    EXPECT_EQ(Localization::textFor("K"), "K") << "no instance: the key itself";
    for (const Case& c : cases) {
        // With the keys from position i on present, the text of key i wins.
        for (size_t i = 0; i < c.keys.size(); ++i) {
            std::string strings;
            for (size_t j = i; j < c.keys.size(); ++j)
                strings += entry(c.keys[j], "text of " + c.keys[j]);
            // Rewriting the marker each pass removes the keys before i, so key i is the first one
            // present.
            device->files["loc/EN/interface.xml"] = table(strings);
            Localization localization("loc", "EN");
            localization.setLanguage("EN", characters);
            Localization::setInstance(&localization);
            EXPECT_EQ(Localization::countText(c.count, "K"), "text of " + c.keys[i]) << c.count;
            EXPECT_EQ(Localization::textFor(c.keys[i]), "text of " + c.keys[i]);
            // Withdrawn before the local object is destroyed at the end of the pass.
            Localization::setInstance(nullptr);
        }
    }
}

TEST_F(LocalizationTest, ThePriceInstanceListsItsOwnFolder)
{
    device->files["prices/RU/prices.xml"] = table(entry("P", "1"));
    device->files["prices/EN/interface.xml"] = table(entry("P", "2"));
    // The RU folder at the filesystem root is not found through the empty root.
    device->files["/RU/prices.xml"] = table(entry("P", "root"));
    Localization prices("", "EN");
    // From here a folder counts only if it holds prices.xml, and none is listed until
    // setPriceFormat names a folder.
    prices.setMarkerFileName("prices.xml");
    EXPECT_TRUE(prices.getLanguages().empty());
    prices.setPriceFormat("prices");
    // EN has interface.xml but no prices.xml, so only RU is listed.
    EXPECT_EQ(prices.getLanguages(), (std::set<std::string>{"RU"}));
    EXPECT_EQ(prices.languageFolder("ru"), "prices/RU");
}

// The shell's loader thread makes and fills the instance; the main thread
// sees it complete as soon as it sees the pointer (ThreadSanitizer checks).
TEST_F(LocalizationTest, AnInstancePublishedByTheLoaderThreadIsSeenFilled)
{
    addLanguage("EN", entry("HELLO", "hello"));
    std::thread loader([] {
        // Static so the object outlives the thread, since its address stays published until
        // TearDown.
        static Localization published("loc", "EN");
        std::set<std::string> glyphs;
        published.setLanguage("EN", glyphs);
        // Published only after setLanguage has filled it.
        Localization::setInstance(&published);
    });
    Localization* seen = nullptr;
    // Spins until the loader publishes; the text read right after must already be there.
    while (!(seen = Localization::instance()))
        std::this_thread::yield();
    EXPECT_EQ(seen->getText("HELLO"), "hello");
    loader.join();
}

TEST(StripBreakMarks, RemovesEveryBar)
{
    // Every bar is removed, including adjacent ones, and a string without bars is returned
    // unchanged.
    EXPECT_EQ(stripBreakMarks("Zeit|schrift|en"), "Zeitschriften");
    EXPECT_EQ(stripBreakMarks("||"), "");
    EXPECT_EQ(stripBreakMarks("plain"), "plain");
}

} // namespace
