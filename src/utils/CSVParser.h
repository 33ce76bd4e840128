#pragma once
// Comma-separated tables (reaction tables, quotes, messages, lists held in one
// attribute) read into rows of cells by a two-state machine fed one byte at a
// time. The parser owns its table; the table owns its two states.

#include <map>
#include <memory>
#include <string>
#include <vector>

class CSVTable;

class CSVParser {
public:
    explicit CSVParser(char separator = ',', char quote = '"');
    ~CSVParser();
    CSVParser(const CSVParser&) = delete;
    CSVParser& operator=(const CSVParser&) = delete;

    // Replaces the rows of any earlier parse. Never fails.
    void parse(const std::string& text);
    // Reads a shipped file (readResourceText) and parses it. A file that
    // cannot be read, or that ends inside an open quote, leaves an empty table
    // and one log line naming the file; the answer says whether rows were kept.
    bool parseFile(const std::string& path);

    // A copy of the cell; "" when the row or the column is out of range.
    std::string cell(int row, int column) const;
    // Null until the first parse.
    CSVTable* table() const { return m_table.get(); }

    char separator() const { return m_separator; }
    char quote() const { return m_quote; }

private:
    char m_separator;
    char m_quote;
    std::unique_ptr<CSVTable> m_table;
};

// One state of the reader: takes a byte and answers the state for the next one.
class CSVParserState {
public:
    explicit CSVParserState(CSVTable* table) : m_table(table) {}
    virtual ~CSVParserState() = default;
    virtual void reset() {}
    virtual CSVParserState* onChar(char c) = 0;

protected:
    CSVTable* m_table;
};

// The rows of one parse and the machine that builds them.
class CSVTable {
public:
    enum StateId { STATE_OUTSIDE = 0, STATE_TEXT = 1 };

    CSVTable(char separator, char quote);
    ~CSVTable();
    CSVTable(const CSVTable&) = delete;
    CSVTable& operator=(const CSVTable&) = delete;

    int rowCount() const;
    // 0 when the row is out of range.
    int cellCount(int row) const;
    // The largest cell count of any row, cached after the first call.
    int columnCount() const;
    // Null when the row or the column is out of range.
    const std::string* cellAt(int row, int column) const;
    const std::vector<std::vector<std::string>>& rows() const { return m_rows; }

    // Used by the parser: empty the rows, feed bytes, close with a byte 0.
    void reset();
    void feed(char c);
    // True when the last parse ended while a quote was still open.
    bool endedInQuotes() const { return m_endedInQuotes; }

    // Used by the states.
    void newRow();
    void addCell(const std::string& text);
    void noteUnclosedQuote() { m_endedInQuotes = true; }
    CSVParserState* state(StateId id) const;
    char separator() const { return m_separator; }
    char quote() const { return m_quote; }

private:
    char m_separator;
    char m_quote;
    mutable int m_columnCount = 0;
    std::vector<std::vector<std::string>> m_rows;
    CSVParserState* m_current = nullptr;
    std::map<int, std::unique_ptr<CSVParserState>> m_states;
    bool m_endedInQuotes = false;
};
