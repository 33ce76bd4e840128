#pragma once
// Short texts by key, read from the current language's CSV files: quotes
// under one key each, messages under a pair of names in both orders. Screens
// ask for a random text of a key and fall back to the texts kept under the
// empty key. The application owns the one table and fills it on the main
// thread while loading; screens read it afterwards.

#include "utils/StringTriple.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Each entry: the key it was stored under, the text, and the author (for
// messages, the extra text).
using QuoteList = std::vector<StringTriple>;

class QuoteTable {
public:
    // Rows of key, text and an optional author; rows of fewer than two cells
    // are skipped. With replace, the lists of every key the file names are
    // emptied before its rows are added. "\n" in a text becomes a line break.
    // Every character of the texts and authors kept goes into glyphs (one
    // UTF-8 character per string). False when the file cannot be read, which
    // adds nothing.
    bool loadQuotes(const std::string& path, std::set<std::string>& glyphs, bool replace);
    // Rows of two names, text and an optional extra text; rows of fewer than
    // three cells are skipped. Each row goes under name1+name2 and under
    // name2+name1 (joined without a separator); the rest as loadQuotes.
    bool loadMessages(const std::string& path, std::set<std::string>& glyphs, bool replace);
    // The loading order of a language folder: "/quotes.txt" and
    // "/messages.txt" added, then every "*_quotes.txt" and "*_messages.txt"
    // of the folder replacing the lists of the keys it names.
    void loadLanguageFolder(const std::string& folder, std::set<std::string>& glyphs);

    // The list under the key; a shared empty list for a key not in the table.
    const QuoteList& getList(const std::string& key) const;
    // A copy of one entry of the key's list, each equally likely (drawn with
    // the 15-bit random source). For a key without entries, the same for the
    // empty key; when that has none either, an entry of three empty texts.
    StringTriple randomQuote(const std::string& key) const;

private:
    std::map<std::string, QuoteList> m_table;
};

// One key of the list, each equally likely, then QuoteTable::randomQuote for
// it. An empty list of keys is asked as the empty key.
StringTriple pickRandomEntry(const std::vector<std::string>& keys, const QuoteTable& table);
