#pragma once
// A zip archive that lives entirely in memory: the save folder is packed into
// one before it goes to the cloud, and one that came back is unpacked entry by
// entry. A MemoryZip is either a writer (create) or a reader (open); whoever
// makes it owns it. Entry names are plain relative names, sizes are capped, and
// a reader hands out entries only when the whole archive checked out.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class MemoryZip {
public:
    // Largest entry accepted when writing or reading, and largest total of a
    // read archive's entries.
    static constexpr size_t kMaxEntrySize = 32u * 1024 * 1024;
    static constexpr size_t kMaxTotalSize = 128u * 1024 * 1024;

    // A new, empty archive to write into. Never null; when the zip writer
    // cannot start, the archive is ended and every later call fails.
    static std::unique_ptr<MemoryZip> create();

    // A reader over a copy of the bytes. Every entry is inflated, size-checked
    // and CRC-checked here; when any of that fails, or a name is not a plain
    // relative name, the archive is ended and yields no entry at all.
    static std::unique_ptr<MemoryZip> open(const void* bytes, size_t size);

    ~MemoryZip();
    MemoryZip(const MemoryZip&) = delete;
    MemoryZip& operator=(const MemoryZip&) = delete;

    // Writer only: adds one deflated entry stamped with the application's
    // current time. False when ended, when the name is not a plain relative
    // name or the entry is too large, or when the zip writer fails (which ends
    // the archive).
    bool addEntry(const std::string& name, const void* bytes, size_t size);

    // Reader only: the next entry's bytes (its size and name through the
    // arguments), or null after the last one or for an archive that failed.
    std::unique_ptr<unsigned char[]> readEntry(size_t& size, std::string& name);

    // Writer only: closes the archive and hands its bytes over. Null with size
    // 0 for a reader, a second call, or an archive whose writing failed.
    std::unique_ptr<unsigned char[]> finish(size_t& size);

    // Accepted entry names: not empty, no "\" or ":", no leading "/", and no
    // empty, "." or ".." path part (so no trailing "/" either).
    static bool isPlainEntryName(const std::string& name);

private:
    struct Entry {
        std::string name;
        std::unique_ptr<unsigned char[]> bytes;
        size_t size = 0;
    };

    MemoryZip();
    bool readAllEntries();
    void endWriter();

    std::string m_name;       // key of this archive's memory file
    bool m_ended = false;
    void* m_writer = nullptr; // minizip zipFile
    std::deque<Entry> m_entries;
};
