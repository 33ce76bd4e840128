#pragma once
// The sort order of the current language's names ("alphabet.xml"): either by
// letters (lexical order: the first letter decides, then the following ones)
// or by whole names listed in order. Names whose key the order knows come
// before the rest, which follow in byte order.
// Owned by the Localization that loads it with its language.

#include <map>
#include <string>

class Alphabet {
public:
    // Lexical order, nothing ranked.
    void reset();
    // Empties the order and reads it from the file; a file without an
    // "Alphabet" root leaves the lexical flag as it was.
    void load(const std::string& path);

    // Lexical: the first UTF-8 character, ASCII lower-cased; else the whole
    // name lower-cased.
    std::string sortKey(const std::string& name) const;
    // True when a comes before b.
    bool compare(const std::string& a, const std::string& b) const;
    // compare of the localised, letter-folded texts of two keys, through the
    // process-wide Localization (byte order of the keys while there is none).
    static bool lessByText(const std::string& keyA, const std::string& keyB);

    bool isLexical() const { return m_lexical; }

private:
    // The letters after the first of two names that share it.
    bool restLess(const std::string& a, const std::string& b) const;

    bool m_lexical = true;
    std::map<std::string, int> m_order;
};

// Replaces every UTF-8 character of text that the map holds by its mapped text.
std::string replaceLetters(const std::map<std::string, std::string>& letters, const std::string& text);
