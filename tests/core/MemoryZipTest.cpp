/*
 * Checks MemoryZip, which builds zip archives in memory through create, addEntry and finish and
 * reads them back one entry at a time through open and readEntry. Archives the writer makes are
 * handed to unzip, zipinfo and a Python oracle script through a shell pipe in run. Archives made
 * by the zip tool and by Python's zipfile are read back through unpack. Temporary files live under
 * a TempDir that is removed on destruction, and the clock and time zone are fixed for the
 * timestamp checks. The damage and truncation tests patch or cut bytes at known header offsets and
 * expect the reader to hand out no entry at all.
 */
#include "core/MemoryZip.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/TestServices.h"
#include "core/FileText.h"

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Command prefix for the oracle script, whose first argument picks write or inspect. PK_TESTS_DIR
// must expand to a string literal, because it is joined to the path at compile time.
const std::string kOracle = std::string("/usr/bin/python3 ") + PK_TESTS_DIR "/core/fixtures/zip_oracle.py";

// A fresh directory from mkdtemp, whose XXXXXX tail is replaced by a unique name. The whole tree
// goes with the object, so each test's files vanish when the test ends.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/memory_zip_XXXXXX";
        // mkdtemp rewrites pattern in place and returns it, so m_path takes a copy of the name
        // before the local buffer goes away.
        m_path = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Exit status and standard output of a shell command the test itself built.
std::pair<int, std::string> run(const std::string& command) {
    // 2>&1 folds standard error into the captured text, so the tools' failure messages show up in
    // assertion output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // pclose yields a wait status. The exit code is taken only for a normal exit; a signal or any
    // other ending gives -1.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Splits on newlines. A trailing newline adds no empty last line, so "OK\n" gives a single row.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Unlike lines, a trailing separator yields a final empty field, which getline alone would drop:
// "a\tb\t" gives three fields, the last one empty. This keeps the six-field count of an inspect
// row even when its last column is empty.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) out.push_back(field);
    if (!line.empty() && line.back() == separator) out.push_back("");
    return out;
}

// Lowercase hex of the SHA-256 digest, compared with the oracle's per-entry hash column.
// EVP_Digest sets n to the digest length, 32 bytes for SHA-256, which gives 64 characters.
std::string sha256Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_sha256(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned i = 0; i < n; ++i) {
        // hex has room for two digits plus the terminator that snprintf writes.
        snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

// Deterministic filler: the same size and seed always give the same bytes, so tests can rebuild
// the expected content. Each byte is the low 8 bits of one mt19937 output.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = char(rng());
    return out;
}

// Writes every entry through one writer and returns the finished archive as a string. A refused
// entry or a failed finish is recorded as a non-fatal test failure, and a null result becomes an
// empty string.
std::string pack(const Entries& entries) {
    std::unique_ptr<MemoryZip> zip = MemoryZip::create();
    for (const auto& e : entries) EXPECT_TRUE(zip->addEntry(e.first, e.second.data(), e.second.size())) << e.first;
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = zip->finish(size);
    EXPECT_TRUE(bytes);
    return bytes ? std::string(reinterpret_cast<char*>(bytes.get()), size) : std::string();
}

// Every entry a reader hands out, in order, until it answers null.
Entries unpack(const std::string& archive) {
    std::unique_ptr<MemoryZip> zip = MemoryZip::open(archive.data(), archive.size());
    Entries out;
    size_t size = 0;
    std::string name;
    while (std::unique_ptr<unsigned char[]> bytes = zip->readEntry(size, name)) {
        out.emplace_back(name, std::string(reinterpret_cast<char*>(bytes.get()), size));
        // A cap of 101 entries ends the loop even if the reader never answers null, so a runaway
        // reader fails the test instead of hanging it.
        if (out.size() > 100) break;
    }
    return out;
}

// Makes an archive with Python's zipfile from the entries (names taken as given).
std::string pythonArchive(const TempDir& dir, const std::string& method, const Entries& entries) {
    // The oracle gets the output path, the method and one 'name=source' argument per entry. The
    // single quotes keep names such as a\b.xml from being altered by the shell.
    std::string command = kOracle + " write " + dir.file("py.zip") + " " + method;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string source = dir.file("src" + std::to_string(i));
        // Each content goes to its own file (src0, src1, ...), so binary data never passes through
        // the command line.
        writeFileText(source, entries[i].second);
        command += " '" + entries[i].first + "=" + source + "'";
    }
    auto result = run(command);
    EXPECT_EQ(result.first, 0) << result.second;
    return readFileText(dir.file("py.zip"));
}

// Installs services whose clock reads the given time, for one test.
class ApplicationClock {
public:
    // Sets the clock field of the owned TestServices. The writer stamps entries with this time, in
    // seconds, while the object lives.
    explicit ApplicationClock(int64_t now) { m_services.now = now; }

private:
    TestServices m_services;
};

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
public:
    // The old TZ is copied before setenv, because the pointer getenv returned may not survive the
    // change. tzset makes local-time conversion pick up the new zone at once.
    explicit TimeZone(const char* zone) {
        const char* old = getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A TZ that was unset before is unset again, not set to an empty string, which is not the same
    // as having none.
    ~TimeZone() {
        if (m_had) setenv("TZ", m_old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Overwrites four bytes at offset with value in little-endian order, the byte order of zip header
// fields; 30 becomes 1e 00 00 00. The string must already hold offset + 4 bytes.
void writeLE(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = char(value >> (8 * i));
}

// Covers a short XML text, an empty entry and a 200000-byte random blob. The order matters,
// because tests compare the read-back order and the oracle rows by index.
const Entries kThree = {
    {"opened_elements_save.xml", "<opened><e name=\"fire\"/></opened>"},
    {"notes.json", ""},
    {"game/blob.xml", randomBytes(200000, 3)},  // larger than minizip's 64 KiB write buffer
};

}  // namespace

TEST(MemoryZip, EntriesReadBackInTheOrderWritten) {
    std::string archive = pack(kThree);
    EXPECT_EQ(unpack(archive), kThree);

    std::unique_ptr<MemoryZip> zip = MemoryZip::open(archive.data(), archive.size());
    // size starts at 99, so the check below shows that the reader writes 0 on its final null
    // answer rather than leaving the value alone.
    size_t size = 99;
    std::string name;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(zip->readEntry(size, name));
    EXPECT_FALSE(zip->readEntry(size, name));
    EXPECT_FALSE(zip->readEntry(size, name));
    EXPECT_EQ(size, 0u);
}

// The outside tools accept what the writer makes, and see the entries deflated,
// stamped with the application's time in local time, each local header
// carrying the Zip64 extra field (id 1).
TEST(MemoryZip, WrittenArchivePassesUnzipZipinfoAndPython) {
    TimeZone zone("XYZ-3");  // three hours east of UTC, no zone files needed
    ApplicationClock clock(1700000000);  // 2023-11-14 22:13:20 UTC
    TempDir dir;
    // The archive goes to disk because the outside tools read files.
    writeFileText(dir.file("out.zip"), pack(kThree));

    auto test = run("unzip -t " + dir.file("out.zip"));
    EXPECT_EQ(test.first, 0) << test.second;
    EXPECT_NE(test.second.find("No errors detected"), std::string::npos) << test.second;

    auto info = run("zipinfo " + dir.file("out.zip"));
    EXPECT_EQ(info.first, 0) << info.second;
    for (const auto& e : kThree) EXPECT_NE(info.second.find(e.first), std::string::npos) << info.second;
    // zipinfo's summary line counts the entries, and exactly three are expected.
    EXPECT_NE(info.second.find("3 files"), std::string::npos) << info.second;

    auto inspected = run(kOracle + " inspect " + dir.file("out.zip"));
    ASSERT_EQ(inspected.first, 0) << inspected.second;
    // The oracle prints OK and then one tab-separated row per entry: name, local modification
    // time, method, uncompressed size, SHA-256, and the comma-joined extra-field ids of the local
    // header.
    std::vector<std::string> rows = lines(inspected.second);
    ASSERT_EQ(rows.size(), 4u) << inspected.second;
    EXPECT_EQ(rows[0], "OK");
    for (size_t i = 0; i < kThree.size(); ++i) {
        std::vector<std::string> f = split(rows[i + 1], '\t');
        ASSERT_EQ(f.size(), 6u) << rows[i + 1];
        EXPECT_EQ(f[0], kThree[i].first);
        // 22:13:20 UTC shifted three hours east is 01:13:20 on the next day. The oracle's format
        // prints the hour without a leading zero.
        EXPECT_EQ(f[1], "2023-11-15 1:13:20");
        // Method 8 is deflate, expected for every entry, the empty one included.
        EXPECT_EQ(f[2], "8");
        EXPECT_EQ(f[3], std::to_string(kThree[i].second.size()));
        EXPECT_EQ(f[4], sha256Hex(kThree[i].second));
        // Commas on both sides make the search match id 1 as a whole item, so ids such as 11 or 21
        // do not count.
        EXPECT_NE(("," + f[5] + ",").find(",1,"), std::string::npos) << "local extra ids: " << f[5];
    }
}

TEST(MemoryZip, WriterWithoutEntriesYieldsAValidEmptyArchive) {
    std::unique_ptr<MemoryZip> zip = MemoryZip::create();
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = zip->finish(size);
    ASSERT_TRUE(bytes);
    std::string archive(reinterpret_cast<char*>(bytes.get()), size);
    EXPECT_EQ(archive.size(), 22u);  // the end-of-directory record alone
    EXPECT_EQ(archive.substr(0, 4), std::string("PK\x05\x06", 4));

    TempDir dir;
    writeFileText(dir.file("empty.zip"), archive);
    auto inspected = run(kOracle + " inspect " + dir.file("empty.zip"));
    // For an archive without entries, inspect prints OK and no rows.
    EXPECT_EQ(inspected.second, "OK\n");
    EXPECT_TRUE(unpack(archive).empty());

    // Finished once: nothing more to add or hand over.
    EXPECT_FALSE(zip->addEntry("late.xml", "x", 1));
    // A second finish answers null and sets size to 0.
    EXPECT_FALSE(zip->finish(size));
    EXPECT_EQ(size, 0u);
}

// Archives made by the zip tool (deflated, stored, and streamed from a pipe) and by Python's
// zipfile in three methods must all unpack to the same names and bytes.
TEST(MemoryZip, ReadsArchivesMadeByZipAndPython) {
    TempDir dir;
    const Entries files = {
        {"a.xml", "<a>" + std::string(3000, 'a') + "</a>"},
        {"b.json", randomBytes(70000, 9)},
        {"empty.txt", ""},
    };
    for (const auto& f : files) writeFileText(dir.file(f.first), f.second);
    const std::string list = dir.file("a.xml") + " " + dir.file("b.json") + " " + dir.file("empty.txt");

    // -j drops the folder part so entry names are the bare file names, -X leaves out extra file
    // attributes, and -0 stores without compression.
    const struct { const char* label; std::string command; } tools[] = {
        {"zip deflated", "zip -q -X -j " + dir.file("t.zip") + " " + list},
        {"zip stored", "zip -q -X -0 -j " + dir.file("t.zip") + " " + list},
    };
    for (const auto& t : tools) {
        // The old archive is removed first because zip adds to an existing archive instead of
        // replacing it.
        fs::remove(dir.file("t.zip"));
        auto made = run(t.command);
        ASSERT_EQ(made.first, 0) << made.second;
        EXPECT_EQ(unpack(readFileText(dir.file("t.zip"))), files) << t.label;
    }

    // Streamed from a pipe, zip writes sizes in a data descriptor after the data.
    auto streamed = run("cat " + dir.file("a.xml") + " | zip -q - - > " + dir.file("s.zip"));
    ASSERT_EQ(streamed.first, 0) << streamed.second;
    // zip names the entry it reads from standard input "-".
    EXPECT_EQ(unpack(readFileText(dir.file("s.zip"))), (Entries{{"-", files[0].second}}));

    for (const char* method : {"stored", "deflated", "zip64"}) {
        Entries named = files;
        // A name with a folder part is also read back as given.
        named[2].first = "saves/empty.txt";
        EXPECT_EQ(unpack(pythonArchive(dir, method, named)), named) << method;
    }
}

// Not an archive, no bytes, and an archive without entries all answer null at once.
TEST(MemoryZip, ReaderOfNoEntriesAnswersNullAtOnce) {
    // An archive holding only the end record, as the writer makes it when given no entries.
    const std::string empty = pack({});
    // The zero-length case points at real bytes but passes size 0, so only the size tells the
    // reader there is nothing.
    const struct { const char* label; const void* bytes; size_t size; } cases[] = {
        {"text", "hello, this is no zip archive", 29},
        {"null", nullptr, 0},
        {"zero length", "PK", 0},
        {"empty archive", empty.data(), empty.size()},
    };
    for (const auto& c : cases) {
        std::unique_ptr<MemoryZip> zip = MemoryZip::open(c.bytes, c.size);
        // size and name start non-empty. size must come back 0; name is not checked.
        size_t size = 5;
        std::string name = "kept";
        EXPECT_FALSE(zip->readEntry(size, name)) << c.label;
        EXPECT_EQ(size, 0u) << c.label;
        // A reader refuses the writer's calls as well.
        EXPECT_FALSE(zip->addEntry("x.xml", "x", 1)) << c.label;
        EXPECT_FALSE(zip->finish(size)) << c.label;
    }
}

// One damaged entry fails the whole archive: not even the good entries before
// it come out.
TEST(MemoryZip, DamagedEntryFailsTheWholeArchive) {
    TempDir dir;
    const Entries entries = {{"first.xml", "FIRST-ENTRY-CONTENT"}, {"second.xml", "SECOND-ENTRY-CONTENT"}};
    const std::string stored = pythonArchive(dir, "stored", entries);
    ASSERT_EQ(unpack(stored), entries);
    // A stored entry's data lies in the archive as is, so its text can be found directly.
    const size_t data = stored.find("SECOND-ENTRY-CONTENT");
    ASSERT_NE(data, std::string::npos);
    // The size fields sit at 22 (local header) and 24 (central header) bytes
    // past each signature; the second of each kind is the second entry's.
    const size_t local = stored.rfind(std::string("PK\x03\x04", 4), data);
    const size_t central = stored.rfind(std::string("PK\x01\x02", 4));

    std::string crc = stored;
    // data + 3 is the 'O' of SECOND, which becomes 'o'. The length stays the same, so only the CRC
    // check can catch the change.
    crc[data + 3] ^= 0x20;  // stored bytes changed, CRC kept

    std::string longer = stored;  // declares ten bytes more than the data holds
    // The content is 20 bytes, so 30 claims ten bytes too many. Both headers are patched so that
    // they still agree with each other.
    writeLE(longer, local + 22, 30);
    writeLE(longer, central + 24, 30);

    std::string huge = stored;  // declares far more than any save file
    writeLE(huge, local + 22, 0xfffffff0u);
    writeLE(huge, central + 24, 0xfffffff0u);

    std::string deflated = pack(entries);
    const size_t lastHeader = deflated.rfind(std::string("PK\x03\x04", 4));
    // A local header is 30 fixed bytes, then the name (its length at offset 26), then the extra
    // field (its length at 28). Only the low byte of each 16-bit length is read, which covers
    // lengths under 256.
    const size_t dataStart = lastHeader + 30 + uint8_t(deflated[lastHeader + 26]) +
                             uint8_t(deflated[lastHeader + 28]);
    deflated[dataStart + 2] ^= 0xff;  // inside the second entry's deflate stream

    const struct { const char* label; std::string archive; } cases[] = {
        {"crc mismatch", crc},
        {"shorter than declared", longer},
        {"declared size over the cap", huge},
        {"broken deflate data", deflated},
    };
    // Each damaged copy must unpack to nothing, including the intact first entry.
    for (const auto& c : cases) EXPECT_TRUE(unpack(c.archive).empty()) << c.label;
}

TEST(MemoryZip, TruncatedArchiveYieldsNothing) {
    const std::string archive = pack(kThree);
    // The step grows with the cut (1 + cut / 3), so cut runs 0, 1, 2, 3, 5, 7, 10, 14, 19, ... and
    // tries short prefixes densely and long ones sparsely.
    for (size_t cut = 0; cut < archive.size(); cut += 1 + cut / 3) {
        EXPECT_TRUE(unpack(archive.substr(0, cut)).empty()) << "cut at " << cut;
    }
    // The loop may skip size - 1, so the prefix missing only its last byte is checked on its own.
    EXPECT_TRUE(unpack(archive.substr(0, archive.size() - 1)).empty());
}

TEST(MemoryZip, EntryNamesMustBePlainRelativeNames) {
    // Going by these cases, a name is refused when it is empty, absolute, has an empty, '.' or
    // '..' part, uses a backslash, or has a drive-style colon. A name that merely starts with two
    // dots is still plain.
    const struct { const char* name; bool plain; } cases[] = {
        {"save.xml", true},       {"game/save.json", true}, {"a.b.c.txt", true},  {"..hidden.xml", true},
        {"", false},              {"/etc/passwd", false},   {"../up.xml", false}, {"a/../../b.xml", false},
        {"a/..", false},          {"dir/", false},          {"a//b.xml", false},  {"./a.xml", false},
        {"a\\b.xml", false},      {"c:save.xml", false},    {"..", false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(MemoryZip::isPlainEntryName(c.name), c.plain) << c.name;
        // The empty name is checked only by the predicate, and plain names need no archive check.
        if (c.plain || !*c.name) continue;
        // An archive holding the name next to a good entry is refused whole.
        Entries entries = {{"good.xml", "good"}, {c.name, "payload"}};
        EXPECT_TRUE(unpack(pythonArchive(dir, "deflated", entries)).empty()) << c.name;
    }

    // A refused name on writing leaves the archive usable.
    std::unique_ptr<MemoryZip> zip = MemoryZip::create();
    EXPECT_FALSE(zip->addEntry("../escape.xml", "x", 1));
    EXPECT_TRUE(zip->addEntry("kept.xml", "y", 1));
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = zip->finish(size);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(unpack(std::string(reinterpret_cast<char*>(bytes.get()), size)), (Entries{{"kept.xml", "y"}}));
}

// Archives alive together keep apart even when an older one went first (a name
// taken from the count of live archives would repeat here).
TEST(MemoryZip, ArchivesAliveTogetherNeverShareBytes) {
    // Destroying first while second lives and then making third is the order the comment above
    // describes. The reader from open(nullptr, 0) is one more live instance.
    std::unique_ptr<MemoryZip> first = MemoryZip::create();
    std::unique_ptr<MemoryZip> second = MemoryZip::create();
    first.reset();
    std::unique_ptr<MemoryZip> third = MemoryZip::create();
    std::unique_ptr<MemoryZip> reader = MemoryZip::open(nullptr, 0);

    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        ASSERT_TRUE(second->addEntry("second" + n + ".xml", n.data(), n.size()));
        // Writes to the two archives alternate entry by entry, so any shared state would mix their
        // contents.
        ASSERT_TRUE(third->addEntry("third" + n + ".xml", randomBytes(5000, unsigned(i)).data(), 5000));
    }
    size_t size = 0;
    std::unique_ptr<unsigned char[]> a = second->finish(size);
    Entries fromSecond = unpack(std::string(reinterpret_cast<char*>(a.get()), size));
    std::unique_ptr<unsigned char[]> b = third->finish(size);
    Entries fromThird = unpack(std::string(reinterpret_cast<char*>(b.get()), size));

    ASSERT_EQ(fromSecond.size(), 3u);
    ASSERT_EQ(fromThird.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fromSecond[size_t(i)], (std::pair<std::string, std::string>("second" + std::to_string(i) + ".xml",
                                                                             std::to_string(i))));
        EXPECT_EQ(fromThird[size_t(i)].second, randomBytes(5000, unsigned(i)));
    }
}
