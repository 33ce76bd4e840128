/*
 * Fills one map from key to a list of text entries out of CSV files, and draws from it at random.
 * loadLanguageFolder runs loadQuotes and loadMessages over a folder's files in a set order. Both
 * parse through readRows, drop short rows, may empty the lists the file names, then append the
 * rows and collect every character into the caller's glyph set. randomQuote and pickRandomEntry
 * read the map only through getList.
 */
#include "core/QuoteTable.h"

#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "utils/CSVParser.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"

#include <algorithm>

namespace {

const QuoteList& emptyList() {
    static const QuoteList s_empty;
    return s_empty;
}

// Gives a shared empty string for a cell past the row's end, so a missing author or extra text is
// stored as empty.
const std::string& cellOr(const std::vector<std::string>& row, size_t index) {
    static const std::string s_none;
    return index < row.size() ? row[index] : s_none;
}

bool readRows(const std::string& path, std::vector<std::vector<std::string>>& rows) {
    CSVParser parser(',', '"');
    if (!parser.parseFile(path)) return false;
    rows = parser.table()->rows();
    return true;
}

// A file named exactly "_quotes.txt" has no name before the suffix and is
// no extra file.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool QuoteTable::loadQuotes(const std::string& path, std::set<std::string>& glyphs, bool replace) {
    std::vector<std::vector<std::string>> rows;
    if (!readRows(path, rows)) return false;
    // After this every kept row has cells 0 and 1, so the indexing below needs no check.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const std::vector<std::string>& row) { return row.size() < 2; }),
               rows.end());
    // Every list the file names is emptied before any row is added, so a file
    // may hold several rows of one key.
    if (replace) {
        for (const auto& row : rows) m_table[row[0]].clear();
    }
    for (const auto& row : rows) {
        StringTriple entry(row[0], unescapeLineBreaks(row[1]), cellOr(row, 2));
        utf8CharacterSet(glyphs, entry.second);
        utf8CharacterSet(glyphs, entry.third);
        m_table[row[0]].push_back(entry);
    }
    return true;
}

bool QuoteTable::loadMessages(const std::string& path, std::set<std::string>& glyphs, bool replace) {
    std::vector<std::vector<std::string>> rows;
    if (!readRows(path, rows)) return false;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const std::vector<std::string>& row) { return row.size() < 3; }),
               rows.end());
    if (replace) {
        for (const auto& row : rows) {
            // Row "ann","bob","hi" clears and fills both "annbob" and "bobann"; a row naming the
            // same name twice puts its entry into one list twice.
            m_table[row[0] + row[1]].clear();
            m_table[row[1] + row[0]].clear();
        }
    }
    for (const auto& row : rows) {
        std::string text = unescapeLineBreaks(row[2]);
        const std::string& extra = cellOr(row, 3);
        utf8CharacterSet(glyphs, text);
        utf8CharacterSet(glyphs, extra);
        m_table[row[0] + row[1]].push_back(StringTriple(row[0] + row[1], text, extra));
        m_table[row[1] + row[0]].push_back(StringTriple(row[1] + row[0], text, extra));
    }
    return true;
}

void QuoteTable::loadLanguageFolder(const std::string& folder, std::set<std::string>& glyphs) {
    // The two base files go in with replace off, so a later suffixed file replaces their lists; a
    // missing base file adds nothing and is not reported.
    loadQuotes(folder + "/quotes.txt", glyphs, false);
    loadMessages(folder + "/messages.txt", glyphs, false);

    Device* device = getDevice();
    std::vector<FolderEntry> entries;
    // Without a device or a listing, only the base files are loaded.
    if (!device || !device->listFiles(folder + "/", entries)) return;
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder) continue;
        if (endsWith(entry.name, ConfigFile::quotesSuffix)) {
            loadQuotes(entry.folder + entry.name, glyphs, true);
        } else if (endsWith(entry.name, ConfigFile::messagesSuffix)) {
            loadMessages(entry.folder + entry.name, glyphs, true);
        }
    }
}

const QuoteList& QuoteTable::getList(const std::string& key) const {
    auto it = m_table.find(key);
    return it == m_table.end() ? emptyList() : it->second;
}

StringTriple QuoteTable::randomQuote(const std::string& key) const {
    const QuoteList& list = getList(key);
    // The index is rand15() modulo the list size, so with three entries a draw of 7 picks index 1.
    if (!list.empty()) return list[static_cast<size_t>(rand15()) % list.size()];
    // Recurses at most once: the empty key ends at the triple of empty texts.
    if (!key.empty()) return randomQuote(std::string());
    return StringTriple();
}

StringTriple pickRandomEntry(const std::vector<std::string>& keys, const QuoteTable& table) {
    if (keys.empty()) return table.randomQuote(std::string());
    return table.randomQuote(keys[static_cast<size_t>(rand15()) % keys.size()]);
}
