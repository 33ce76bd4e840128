/*
 * Turns delimited text into rows of cells. parse sends every byte, then one closing zero byte, to
 * CSVTable::feed, which passes each byte to the current state and keeps the state that state
 * answers. The outside state skips blanks between cells and resets the text state before handing
 * it the first byte of a cell. The text state collects the cell and answers the outside state once
 * a separator, line break or zero byte ends it.
 */
#include "utils/CSVParser.h"

#include "utils/ResourceReader.h"
#include "utils/ofLog.h"

namespace {

// Only these count as blanks between cells; the locale plays no part.
bool isCellBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

class CSVParserStateText : public CSVParserState {
public:
    using CSVParserState::CSVParserState;

    void reset() override
    {
        m_previous = 0;
        m_inQuotes = false;
        m_text.clear();
    }

    CSVParserState* onChar(char c) override
    {
        CSVParserState* next = this;
        if (c == m_table->quote()) {
            // A quote right after a quote reopens the quotes and stands for
            // itself, so "" inside quotes is one quote and "" alone is empty.
            bool doubled = m_previous == m_table->quote();
            // Example: the six bytes quote, a, quote, quote, b, quote give the cell a"b. The first
            // quote opens and the second closes. The third follows a quote, so it reopens and adds
            // one quote; the fourth closes again.
            m_inQuotes = !m_inQuotes;
            if (doubled && m_inQuotes)
                m_text += c;
        } else if (c == m_table->separator()) {
            if (m_inQuotes) {
                m_text += c;
            } else {
                m_table->addCell(m_text);
                next = m_table->state(CSVTable::STATE_OUTSIDE);
            }
        } else if (c == '\r') {
            // Dropped everywhere, so CR LF files read like LF files.
        } else if (c == '\n') {
            if (m_inQuotes) {
                m_text += c;
            } else {
                m_table->addCell(m_text);
                // The new row opens as soon as the line ends, so "a\n" leaves two rows: [a], then
                // a last row with no cells.
                m_table->newRow();
                next = m_table->state(CSVTable::STATE_OUTSIDE);
            }
        } else if (c == 0) {
            // A zero byte ends the cell whether or not a quote is open. parse sends one after the
            // text so that the last cell is stored. A zero byte inside the text ends a cell the
            // same way.
            if (m_inQuotes)
                m_table->noteUnclosedQuote();
            m_table->addCell(m_text);
            next = m_table->state(CSVTable::STATE_OUTSIDE);
        } else {
            m_text += c;
        }
        m_previous = c;
        return next;
    }

private:
    char m_previous = 0;
    bool m_inQuotes = false;
    std::string m_text;
};

class CSVParserStateOutside : public CSVParserState {
public:
    using CSVParserState::CSVParserState;

    CSVParserState* onChar(char c) override
    {
        if (c == '\n') {
            m_table->newRow();
            return this;
        }
        // Blanks before a cell are dropped here, but the text state keeps them, so " a ,b" reads
        // as "a " and "b". A zero byte after a separator adds nothing, so "a," gives one cell.
        if (c == 0 || isCellBlank(c))
            return this;
        // A separator outside a cell stands for an empty cell: "a,,b" gives a, "" and b.
        if (c == m_table->separator()) {
            m_table->addCell(std::string());
            return this;
        }
        CSVParserState* text = m_table->state(CSVTable::STATE_TEXT);
        // Resetting clears the previous cell's bytes, quote flag and previous byte, so a quote
        // arriving here counts as opening, not as doubled.
        text->reset();
        return text->onChar(c);
    }
};

} // namespace

CSVParser::CSVParser(char separator, char quote) : m_separator(separator), m_quote(quote) {}

CSVParser::~CSVParser() = default;

void CSVParser::parse(const std::string& text)
{
    // The table is created only on the first parse; every later parse reuses it after reset.
    if (!m_table)
        m_table = std::make_unique<CSVTable>(m_separator, m_quote);
    m_table->reset();
    for (char c : text)
        m_table->feed(c);
    m_table->feed(0);
}

bool CSVParser::parseFile(const std::string& path)
{
    std::string text;
    if (!readResourceText(path, text)) {
        logMessage(OF_ERROR, "CSVParser: cannot read \"%s\"", path.c_str());
        parse(std::string());
        return false;
    }
    parse(text);
    if (m_table->endedInQuotes()) {
        // The rest of the file after a lone quote would be one cell: a table
        // half read is worse than none.
        logMessage(OF_ERROR, "CSVParser: unclosed quote in \"%s\"", path.c_str());
        parse(std::string());
        return false;
    }
    return true;
}

std::string CSVParser::cell(int row, int column) const
{
    if (!m_table)
        return std::string();
    const std::string* found = m_table->cellAt(row, column);
    return found ? *found : std::string();
}

CSVTable::CSVTable(char separator, char quote) : m_separator(separator), m_quote(quote)
{
    m_states[STATE_OUTSIDE] = std::make_unique<CSVParserStateOutside>(this);
    m_states[STATE_TEXT] = std::make_unique<CSVParserStateText>(this);
    m_current = m_states[STATE_OUTSIDE].get();
}

CSVTable::~CSVTable() = default;

int CSVTable::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

int CSVTable::cellCount(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return static_cast<int>(m_rows[row].size());
}

int CSVTable::columnCount() const
{
    // Zero means not yet counted. reset sets it back to zero, and a table with no cells is counted
    // again on each call.
    if (m_columnCount == 0) {
        for (const auto& row : m_rows)
            if (static_cast<int>(row.size()) > m_columnCount)
                m_columnCount = static_cast<int>(row.size());
    }
    return m_columnCount;
}

const std::string* CSVTable::cellAt(int row, int column) const
{
    // cellCount answers 0 for a row out of range, so this single test covers both the row and the
    // column.
    if (column < 0 || column >= cellCount(row))
        return nullptr;
    return &m_rows[row][column];
}

void CSVTable::reset()
{
    m_columnCount = 0;
    m_rows.clear();
    m_current = state(STATE_OUTSIDE);
    m_endedInQuotes = false;
}

void CSVTable::feed(char c)
{
    m_current = m_current->onChar(c);
}

void CSVTable::newRow()
{
    m_rows.emplace_back();
}

void CSVTable::addCell(const std::string& text)
{
    if (m_rows.empty())
        m_rows.emplace_back();
    m_rows.back().push_back(text);
}

CSVParserState* CSVTable::state(StateId id) const
{
    auto it = m_states.find(id);
    return it == m_states.end() ? nullptr : it->second.get();
}
