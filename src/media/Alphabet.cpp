/*
 * Orders names for the current language. load maps each SortOrder text to its rank. compare ranks
 * the sort keys of two names and hands names that share a ranked letter to restLess. lessByText
 * runs compare on localised texts. Characters are taken as whole UTF-8 sequences, measured from
 * their lead byte.
 */
#include "media/Alphabet.h"

#include <tinyxml.h>

#include "media/Localization.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"
#include "utils/XmlHelpers.h"

namespace {

// Empty text gives empty; a cut-off sequence gives what remains of it.
std::string firstCharacter(const std::string& text)
{
    if (text.empty())
        return text;
    return text.substr(0, utf8SequenceLength(static_cast<unsigned char>(text[0])));
}

} // namespace

void Alphabet::reset()
{
    m_lexical = true;
    m_order.clear();
}

void Alphabet::load(const std::string& path)
{
    m_order.clear();
    TiXmlDocument document;
    if (!xmlLoadOptionalFile(&document, path))
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Alphabet")
        return;
    // Any value but "true" switches to whole-name order.
    m_lexical = xmlGetString(root, "lexical_order", "true") == "true";
    int rank = 0;
    for (const TiXmlElement* entry = root->FirstChildElement("SortOrder"); entry;
         entry = entry->NextSiblingElement("SortOrder"))
        m_order[xmlGetText(entry, std::string())] = rank++;
}

std::string Alphabet::sortKey(const std::string& name) const
{
    return toLower(m_lexical ? firstCharacter(name) : name);
}

bool Alphabet::compare(const std::string& a, const std::string& b) const
{
    auto rankA = m_order.find(sortKey(a));
    auto rankB = m_order.find(sortKey(b));
    bool knownA = rankA != m_order.end();
    bool knownB = rankB != m_order.end();
    // Same rank: lexical names go on to restLess, whole-name ones are equal. Ranked names precede
    // unranked ones. Two unranked names fall back to the byte order of the names as given, not
    // lower-cased.
    if (knownA && knownB) {
        if (rankA->second != rankB->second)
            return rankA->second < rankB->second;
        return m_lexical && restLess(a, b);
    }
    if (knownA != knownB)
        return knownA;
    return a < b;
}

// Names that share their first letter go on letter by letter, as a reader
// of the language expects ("Деньги" before "Дом"): letters in the
// alphabet's order; a character outside the alphabet (a blank, a hyphen, a
// digit) before any letter, and among such characters by their bytes; a
// name that ends first comes first.
bool Alphabet::restLess(const std::string& a, const std::string& b) const
{
    // Skips the first character of each name, which compare already found equal in rank.
    size_t i = utf8SequenceLength(static_cast<unsigned char>(a[0]));
    size_t j = utf8SequenceLength(static_cast<unsigned char>(b[0]));
    while (i < a.size() && j < b.size()) {
        const std::string charA = toLower(a.substr(i, utf8SequenceLength(static_cast<unsigned char>(a[i]))));
        const std::string charB = toLower(b.substr(j, utf8SequenceLength(static_cast<unsigned char>(b[j]))));
        i += charA.size();
        j += charB.size();
        auto rankA = m_order.find(charA);
        auto rankB = m_order.find(charB);
        const bool knownA = rankA != m_order.end();
        const bool knownB = rankB != m_order.end();
        // An unranked character sorts first, so a is less only when b's character is ranked:
        // "Ан-2" comes before "Анна" at the hyphen.
        if (knownA != knownB)
            return knownB;
        if (knownA && rankA->second != rankB->second)
            return rankA->second < rankB->second;
        if (!knownA && charA != charB)
            return charA < charB;
    }
    // With all shared characters equal, a is less only when it ran out while b had more, so equal
    // names give false.
    return i >= a.size() && j < b.size();
}

bool Alphabet::lessByText(const std::string& keyA, const std::string& keyB)
{
    Localization* localization = Localization::instance();
    if (!localization)
        return keyA < keyB;
    // Names sort as they read: a break mark is no letter.
    return localization->alphabet().compare(
        replaceLetters(localization->letters(), stripBreakMarks(localization->getText(keyA))),
        replaceLetters(localization->letters(), stripBreakMarks(localization->getText(keyB))));
}

std::string replaceLetters(const std::map<std::string, std::string>& letters, const std::string& text)
{
    std::string out;
    // Steps one UTF-8 sequence at a time; a sequence cut short at the end is looked up as it
    // stands, and unmapped characters are copied unchanged.
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8SequenceLength(static_cast<unsigned char>(text[i]));
        std::string character = text.substr(i, length);
        auto mapped = letters.find(character);
        out += mapped == letters.end() ? character : mapped->second;
        i += length;
    }
    return out;
}
