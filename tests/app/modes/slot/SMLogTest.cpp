// The slot machine's log: its line format both ways, reading the file,
// keeping the last 200 records, and writing the whole file through the
// background writer after each record.

#include "modes/slot/SMLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/BackgroundWriter.h"
#include "app/modes/slot/SlotWorld.h"

namespace {

// Reads the whole file into a string for exact comparison, line breaks included.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream truncates the file, writes, and closes at the end of the statement, before
// the code under test reads it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Records differ by left and by the last number (2 * i), so comparisons show both order and which
// records were kept.
SMLogRecord record(int i) { return {"l" + std::to_string(i), "m", "r", 2, 2 * i}; }

// Refuses every write while told to, keeping the files as they are.
class RefusingDevice : public SlotDevice {
public:
    bool writeDocument(const std::string& path, const std::string& text) override {
        // While refuse is set, nothing reaches the file and false is returned.
        return !refuse && LocalFileDevice::writeDocument(path, text);
    }
    bool refuse = false;
};

}  // namespace

TEST(SMLogRecord, ALineReadsAsItsPiecesWithMissingOnesEmptyOrZero) {
    struct Case {
        const char* line;
        SMLogRecord record;
    };
    // As the cases show, pieces split on colons and lose surrounding spaces and tabs; empty pieces
    // are skipped, numbers take their leading sign and digits or else 0, and pieces past the fifth
    // are dropped.
    const Case cases[] = {
        {"Greed:Demon:Greed:15:150", {"Greed", "Demon", "Greed", 15, 150}},
        {"Lust:Lust", {"Lust", "Lust", "", 0, 0}},
        {"  Lust : Envy :\tGreed : 3 : 30  ", {"Lust", "Envy", "Greed", 3, 30}},
        {"Lust::Envy:Greed:3:30", {"Lust", "Envy", "Greed", 3, 30}},
        {"a:b:c:x:15x", {"a", "b", "c", 0, 15}},
        {"a:b:c:-3:7:extra", {"a", "b", "c", -3, 7}},
        {"", {"", "", "", 0, 0}},
    };
    for (const Case& c : cases) {
        const SMLogRecord read = SMLogRecord::parse(c.line);
        EXPECT_EQ(read, c.record) << c.line << " gave " << read.toString();
    }
    const SMLogRecord full{"Greed", "Demon", "Greed", 15, 150};
    EXPECT_EQ(full.toString(), "Greed:Demon:Greed:15:150");
    // toString and parse undo each other for a full record.
    EXPECT_EQ(SMLogRecord::parse(full.toString()), full);
}

TEST(SMLog, LoadingReadsTheNonBlankLinesOfTheFileInOrder) {
    SlotWorld world;
    // CRLF endings and blank or space-only lines are skipped, and the last line is read without a
    // final newline.
    const std::string text = "\r\nGreed:Demon:Greed:15:150\r\n   \n\nLust:Lust\n" + record(0).toString() + "\n";
    writeFile(world.dataFile("slots_log_save.txt"), text + "Pride:Pride:Pride:100:500");
    SMLog& log = SMLog::instance();
    log.load();
    ASSERT_EQ(log.records().size(), 4u);
    EXPECT_EQ(log.records()[0], (SMLogRecord{"Greed", "Demon", "Greed", 15, 150}));
    EXPECT_EQ(log.records()[1], (SMLogRecord{"Lust", "Lust", "", 0, 0}));
    EXPECT_EQ(log.records()[2], record(0));
    EXPECT_EQ(log.records().back(), (SMLogRecord{"Pride", "Pride", "Pride", 100, 500}));
}

// A log grown past its cap (or planted: millions of lines, or one endless
// line) keeps its newest 200 records and reads no further back.
TEST(SMLog, ALongLogKeepsItsNewest200RecordsAndAnEndlessLineIsCut) {
    SlotWorld world;
    // A 3 MiB line of colons comes first, then 100000 records each followed by a blank line, then
    // an unterminated line of 1 MiB.
    std::string text = std::string(3u << 20, ':') + "\n";
    for (int i = 0; i < 100000; ++i) text += record(i).toString() + "\n\n";
    text += "Pride:" + std::string(1u << 20, 'x');
    writeFile(world.dataFile("slots_log_save.txt"), text);
    SMLog& log = SMLog::instance();
    log.load();
    ASSERT_EQ(log.records().size(), SMLog::kMostRecords);
    // The newest 200 are records 99801 to 99999 (199 of them) and the Pride line.
    EXPECT_EQ(log.records()[0], record(100000 - 199));
    EXPECT_EQ(log.records()[198], record(99999));
    EXPECT_EQ(log.records().back().left, "Pride");
    // The Pride line is cut to kLongestLine characters; its first 6, "Pride:", give the left piece
    // and the rest the middle.
    EXPECT_EQ(log.records().back().middle.size(), SMLog::kLongestLine - 6);
}

TEST(SMLog, AMissingFileGivesAnEmptyLog) {
    SlotWorld world;
    EXPECT_TRUE(SMLog::instance().records().empty());
}

TEST(SMLog, The201stRecordDropsTheOldestAndTheFileHolds200LinesEachTimeWhole) {
    SlotWorld world;
    JournalListener changes(world.journal, {e_sm_log_change});
    SMLog& log = SMLog::instance();
    for (int i = 0; i < 200; ++i) log.add(record(i));
    EXPECT_EQ(log.records().size(), 200u);
    EXPECT_EQ(world.journal.size(), 200u) << "one announcement per record";
    log.add(record(200));
    ASSERT_EQ(log.records().size(), 200u);
    EXPECT_EQ(log.records().front(), record(1));
    EXPECT_EQ(log.records().back(), record(200));
    EXPECT_EQ(changes.senders.back(), &log);

    // Flushing lets the background writer's pending writes land before the file is read.
    flushSavedDocuments();
    std::string expected;
    for (int i = 1; i <= 200; ++i) expected += record(i).toString() + "\n";
    EXPECT_EQ(readFile(world.dataFile("slots_log_save.txt")), expected);

    // A new run of the program reads what was written.
    log.load();
    EXPECT_EQ(log.records().size(), 200u);
    EXPECT_EQ(log.records().front(), record(1));
}

TEST(SMLog, AWriteThatFailsKeepsTheOldFile) {
    SlotWorld world;
    // Flushed first so that no earlier write lands after the refusing device is installed.
    flushSavedDocuments();
    auto device = std::make_unique<RefusingDevice>();
    // The raw pointer is kept to flip refuse after ownership moves into installDevice.
    RefusingDevice* refusing = device.get();
    installDevice(std::move(device));
    SMLog& log = SMLog::instance();
    log.add(record(1));
    flushSavedDocuments();
    const std::string before = readFile(world.dataFile("slots_log_save.txt"));
    ASSERT_EQ(before, record(1).toString() + "\n");

    refusing->refuse = true;
    log.add(record(2));
    flushSavedDocuments();
    // The refused write leaves the file holding only record(1).
    EXPECT_EQ(readFile(world.dataFile("slots_log_save.txt")), before);
    EXPECT_EQ(log.records().size(), 2u) << "the log itself keeps the record";

    refusing->refuse = false;
    log.add(record(3));
    flushSavedDocuments();
    // Each write carries the whole log, so the next accepted one also brings back the refused
    // record(2).
    EXPECT_EQ(readFile(world.dataFile("slots_log_save.txt")),
              record(1).toString() + "\n" + record(2).toString() + "\n" + record(3).toString() + "\n");
}

// The folder replaced from the cloud brings its own log: the records follow
// the file there, and the next record is added to it rather than to the log
// the program held before.
TEST(SMLog, AReplacedFolderIsReadAgainAndTheNextRecordJoinsIt) {
    SlotWorld world;
    JournalListener changes(world.journal, {e_sm_log_change});
    SMLog& log = SMLog::instance();
    log.add(record(1));
    flushSavedDocuments();
    // The file now differs from the held log, as a folder replaced from outside would.
    writeFile(world.dataFile("slots_log_save.txt"), record(7).toString() + "\n");

    // reloadAll drops the held record(1) in favour of the file's record(7) and announces the
    // change with the log as sender.
    IReload::reloadAll();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0], record(7));
    EXPECT_EQ(changes.senders.back(), &log) << "an open log view shows the file's records";
    log.add(record(8));
    flushSavedDocuments();
    EXPECT_EQ(readFile(world.dataFile("slots_log_save.txt")), record(7).toString() + "\n" + record(8).toString() + "\n");
}
