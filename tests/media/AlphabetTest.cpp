/*
 * Checks Alphabet ordering over texts placed in an in-memory device. It covers a lexical order
 * that ranks names letter by letter from listed letters, a whole-name order that ranks only listed
 * names, and folding of letters through the localisation's letter table before texts are compared.
 * The sorted helper runs std::stable_sort with compare as the less-than.
 */
#include "media/Alphabet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "media/Localization.h"
#include "core/MemoryDevice.h"

namespace {

// Takes the names by value and returns them reordered; names that compare equal both ways keep
// their given order.
std::vector<std::string> sorted(const Alphabet& alphabet, std::vector<std::string> names)
{
    std::stable_sort(names.begin(), names.end(),
                     [&alphabet](const std::string& a, const std::string& b) { return alphabet.compare(a, b); });
    return names;
}

class AlphabetTest : public testing::Test {
protected:
    // One test installs a Localization that lives on its stack, so the instance is cleared here
    // before that object is gone.
    void TearDown() override { Localization::setInstance(nullptr); }
    // Files put in device->files are the texts that load and Localization read in these tests.
    MemoryDevice::Install device;
};

TEST_F(AlphabetTest, LexicalOrderRanksFirstLettersAndPutsUnknownOnesLast)
{
    device->files["abc.xml"] = "<Alphabet><SortOrder>c</SortOrder><SortOrder>a</SortOrder><SortOrder>b</SortOrder>"
                               "<SortOrder>c</SortOrder></Alphabet>";
    Alphabet alphabet;
    alphabet.load("abc.xml");
    // Without a lexical_order attribute the order is lexical.
    EXPECT_TRUE(alphabet.isLexical());
    // A repeated key takes its later place: c ranks after b. Names that share
    // a first letter go on by the next ones.
    EXPECT_EQ(sorted(alphabet, {"zeta", "cat", "Bee", "apple", "\xc3\x89t\xc3\xa9", "beta", "yak", "ant"}),
              (std::vector<std::string>{"ant", "apple", "Bee", "beta", "cat", "yak", "zeta", "\xc3\x89t\xc3\xa9"}));
    // Each pair must rank strictly one way: the loop checks both directions.
    struct Case {
        const char* before;
        const char* after;
    };
    // Within the known letters their rank decides; a character outside them
    // comes before any letter; a prefix comes first.
    const Case cases[] = {{"aab", "acb"}, {"abz", "ac"}, {"aa", "aab"}, {"a b", "ab"}, {"a-x", "aa"},
                          {"ant", "apple"}, {"Ab", "ac"}, {"ca", "cab"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(alphabet.compare(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(alphabet.compare(c.after, c.before)) << c.after << " !< " << c.before;
    }
    // Equal names are not less than each other.
    EXPECT_FALSE(alphabet.compare("abc", "abc"));
    // The key is the whole first character, both bytes of the two-byte letter.
    EXPECT_EQ(alphabet.sortKey("\xc3\x89t\xc3\xa9"), "\xc3\x89");
    // The key is lower case, which is why "Bee" sorts among the b names.
    EXPECT_EQ(alphabet.sortKey("Bee"), "b");
}

TEST_F(AlphabetTest, WholeNameOrderRanksOnlyListedNames)
{
    // lexical_order='false' ranks whole names. Listed ones come first, in their listed order and
    // regardless of case, and unlisted ones follow: Water, Fire, then air before wind.
    device->files["names.xml"] = "<Alphabet lexical_order='false'><SortOrder>water</SortOrder>"
                                 "<SortOrder>fire</SortOrder></Alphabet>";
    Alphabet alphabet;
    alphabet.load("names.xml");
    EXPECT_FALSE(alphabet.isLexical());
    EXPECT_EQ(sorted(alphabet, {"wind", "Fire", "air", "Water"}),
              (std::vector<std::string>{"Water", "Fire", "air", "wind"}));

    // A file without the root empties the order and keeps the flag.
    device->files["other.xml"] = "<Letters/>";
    alphabet.load("other.xml");
    EXPECT_FALSE(alphabet.isLexical());
    // With the order emptied, names fall back to plain order.
    EXPECT_EQ(sorted(alphabet, {"b", "a"}), (std::vector<std::string>{"a", "b"}));
    // reset brings back the lexical default.
    alphabet.reset();
    EXPECT_TRUE(alphabet.isLexical());
}

TEST_F(AlphabetTest, LettersFoldBeforeTextsAreCompared)
{
    device->files["loc/EN/interface.xml"] =
        "<Localization><String name='E1'>\xc3\xa1gua</String><String name='E2'>bar</String>"
        "<String name='E3'>azul</String></Localization>";
    // The Letter entry maps the two-byte á to a before ranking.
    device->files["loc/EN/alphabet.xml"] =
        "<Alphabet><Letter name='\xc3\xa1'>a</Letter><SortOrder>a</SortOrder><SortOrder>b</SortOrder></Alphabet>";
    Localization localization("loc", "EN");
    std::set<std::string> characters;
    // Reads both files for EN and fills the characters set.
    localization.setLanguage("EN", characters);
    // Every á is folded, wherever it stands.
    EXPECT_EQ(replaceLetters(localization.letters(), "\xc3\xa1gua \xc3\xa1"), "agua a");

    // lessByText looks texts up by key through this instance.
    Localization::setInstance(&localization);
    // "água" folds to "agua", and a ranks under b.
    EXPECT_TRUE(Alphabet::lessByText("E1", "E2"));
    EXPECT_FALSE(Alphabet::lessByText("E2", "E1"));
    // Same first letter once folded: the next letters decide.
    EXPECT_TRUE(Alphabet::lessByText("E1", "E3"));
    EXPECT_FALSE(Alphabet::lessByText("E3", "E1"));
}

TEST(ReplaceLetters, WalksWholeCharactersAndKeepsStrayBytes)
{
    std::map<std::string, std::string> letters{{"\xc3\xa9", "e"}, {"\xe2\x82\xac", "EUR"}, {"x", ""}};
    // "x" maps to an empty string, so it is removed while the spaces stay.
    EXPECT_EQ(replaceLetters(letters, "caf\xc3\xa9 5\xe2\x82\xac x"), "cafe 5EUR ");
    // A lone continuation byte and a trailing lead byte are copied unchanged.
    EXPECT_EQ(replaceLetters(letters, "\xa9\xc3"), "\xa9\xc3");
    EXPECT_EQ(replaceLetters({}, ""), "");
}

} // namespace
