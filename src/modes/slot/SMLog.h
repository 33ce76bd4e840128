#pragma once
// The slot machine's log of winning lines: the last 200 records, oldest
// first, kept in "slots_log_save.txt" in the player's folder, one record a
// line: left, middle and right symbol, multiplier and win, joined by ":"
// ("Greed:Demon:Greed:15:150"). One process-wide log, made and read on first
// use and kept until exit, and read again when the player's folder is
// replaced from the cloud; it is rewritten whole after every record through
// the background writer, and each record is announced as "e_sm_log_change"
// (sender the log, no parameter). Main thread only.

#include <cstdint>
#include <deque>
#include <string>

#include "core/IReload.h"

struct SMLogRecord {
    std::string left;
    std::string middle;
    std::string right;
    int32_t multiplier = 0;
    int32_t win = 0;

    // A line cut at every ":", pieces trimmed and empty ones skipped; a
    // missing piece gives an empty symbol or 0, and a number is read as far
    // as it goes ("15x" is 15, "x" is 0).
    static SMLogRecord parse(const std::string& line);
    // The line without its line feed.
    std::string toString() const;

    bool operator==(const SMLogRecord& other) const;
};

class SMLog : public IReload {
public:
    static constexpr size_t kMostRecords = 200;
    // A line of the file is read this far: symbol names are short words.
    static constexpr size_t kLongestLine = 256;

    static SMLog& instance();

    // Appends, drops the oldest beyond 200, saves and announces.
    void add(const SMLogRecord& record);
    const std::deque<SMLogRecord>& records() const { return m_records; }

    // Reads the file again in place of the records (a missing or unreadable
    // one gives none): its last 200 non-blank lines, in file order. The first
    // use does it; a new player's folder needs it again.
    void load();
    // The file's whole text for the records.
    std::string text() const;
    // After the folder was replaced: the records of the file there, announced
    // as a change, so the next record is not written over it from memory.
    void reload() override;

private:
    SMLog() = default;
    void save() const;

    std::deque<SMLogRecord> m_records;
};
