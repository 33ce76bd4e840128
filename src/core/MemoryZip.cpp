#include "core/MemoryZip.h"

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "core/AppServices.h"
#include "utils/ofLog.h"

namespace {

// A growable byte buffer with a read/write position, the "file" minizip works
// on. Capacity grows geometrically; size is what the archive holds.
struct MemoryFile {
    std::unique_ptr<unsigned char[]> bytes;
    size_t capacity = 0;
    size_t size = 0;
    uint64_t position = 0;
    // Set by a read that met the end before its length, and kept, as a
    // stream's error flag is: minizip takes an end-of-file inside a header
    // field for success unless the error test says otherwise.
    bool shortRead = false;
};

// Memory files by name. Names come from a counter that never repeats, so two
// live archives can never meet in one file. The memoryZipTable outlives every archive:
// it is made on first use and never destroyed.
struct MemoryFileTable {
    std::mutex lock;
    uint64_t nextName = 0;
    std::map<std::string, std::unique_ptr<MemoryFile>> files;
};

MemoryFileTable& memoryZipTable() {
    static MemoryFileTable* instance = new MemoryFileTable;
    return *instance;
}

std::string registerFile(std::unique_ptr<MemoryFile> file) {
    MemoryFileTable& t = memoryZipTable();
    std::lock_guard<std::mutex> guard(t.lock);
    std::string name = std::to_string(t.nextName++);
    t.files[name] = std::move(file);
    return name;
}

MemoryFile* findFile(const std::string& name) {
    MemoryFileTable& t = memoryZipTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.files.find(name);
    return it == t.files.end() ? nullptr : it->second.get();
}

void unregisterFile(const std::string& name) {
    MemoryFileTable& t = memoryZipTable();
    std::lock_guard<std::mutex> guard(t.lock);
    t.files.erase(name);
}

// minizip's file functions over memory files. minizip hands the stream that
// open returned to every later call, so only open looks the name up.
voidpf ZCALLBACK memoryOpen(voidpf, const void* filename, int) {
    return filename ? findFile(static_cast<const char*>(filename)) : nullptr;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong length) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    if (!file || !buffer || length == 0) return 0;
    uint64_t available = file->position < file->size ? file->size - file->position : 0;
    uint64_t count = std::min<uint64_t>(length, available);
    if (count < length) file->shortRead = true;
    if (count == 0) return 0;
    std::memcpy(buffer, file->bytes.get() + file->position, size_t(count));
    file->position += count;
    return uLong(count);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf stream, const void* buffer, uLong length) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    if (!file || !buffer || length == 0) return 0;
    uint64_t end = file->position + length;
    if (end < file->position || end > SIZE_MAX / 2) return 0;
    if (end > file->capacity) {
        size_t capacity = std::max<size_t>({size_t(end), file->capacity * 2, 4096});
        std::unique_ptr<unsigned char[]> grown(new unsigned char[capacity]());
        if (file->size) std::memcpy(grown.get(), file->bytes.get(), file->size);
        file->bytes = std::move(grown);
        file->capacity = capacity;
    }
    // A write past the end after a seek leaves zero bytes in the gap.
    std::memcpy(file->bytes.get() + file->position, buffer, length);
    file->position = end;
    file->size = std::max(file->size, size_t(end));
    return length;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    return file ? file->position : 0;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    if (!file) return -1;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: file->position = offset; break;
    case ZLIB_FILEFUNC_SEEK_CUR: file->position += offset; break;
    case ZLIB_FILEFUNC_SEEK_END: file->position = file->size + offset; break;
    default: return -1;
    }
    return 0;
}

// Closing a memory file keeps its bytes: they belong to the archive until it
// is destroyed or finished.
int ZCALLBACK memoryClose(voidpf, voidpf) { return 0; }

int ZCALLBACK memoryError(voidpf, voidpf stream) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    return file && file->shortRead ? 1 : 0;
}

zlib_filefunc64_def memoryFunctions() {
    zlib_filefunc64_def functions;
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    functions.opaque = nullptr;
    return functions;
}

// The application's clock when there is an application, else the system's.
int64_t currentTime() { return appNow(); }

// The size of the name buffer handed to minizip; longer names are refused
// rather than cut short into some other name.
const size_t kNameBufferSize = 256;

}  // namespace

MemoryZip::MemoryZip() = default;

std::unique_ptr<MemoryZip> MemoryZip::create() {
    std::unique_ptr<MemoryZip> zip(new MemoryZip);
    zip->m_name = registerFile(std::make_unique<MemoryFile>());
    zlib_filefunc64_def functions = memoryFunctions();
    zip->m_writer = zipOpen2_64(zip->m_name.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip->m_writer) {
        logMessage(OF_ERROR, "MemoryZip: the zip writer could not start");
        zip->m_ended = true;
    }
    return zip;
}

std::unique_ptr<MemoryZip> MemoryZip::open(const void* bytes, size_t size) {
    std::unique_ptr<MemoryZip> zip(new MemoryZip);
    auto file = std::make_unique<MemoryFile>();
    if (bytes && size) {
        file->bytes.reset(new unsigned char[size]);
        std::memcpy(file->bytes.get(), bytes, size);
        file->capacity = file->size = size;
    }
    zip->m_name = registerFile(std::move(file));
    if (!zip->readAllEntries()) zip->m_entries.clear();
    // Everything is read: the archive's own bytes are no longer needed.
    zip->m_ended = true;
    unregisterFile(zip->m_name);
    return zip;
}

bool MemoryZip::readAllEntries() {
    zlib_filefunc64_def functions = memoryFunctions();
    unzFile reader = unzOpen2_64(m_name.c_str(), &functions);
    if (!reader) {
        logMessage(OF_WARNING, "MemoryZip: not a zip archive");
        return false;
    }
    // Closes the reader on every way out; each failure names the entry.
    struct ReaderGuard {
        unzFile reader;
        ~ReaderGuard() { unzClose(reader); }
    } guard{reader};
    auto refuse = [](size_t index, const char* why) {
        logMessage(OF_WARNING, "MemoryZip: archive refused, entry %zu %s", index, why);
        return false;
    };

    unz_global_info64 global;
    if (unzGetGlobalInfo64(reader, &global) != UNZ_OK) return refuse(0, "(directory unreadable)");
    if (global.number_entry == 0) return true;
    if (unzGoToFirstFile(reader) != UNZ_OK) return refuse(0, "(directory unreadable)");

    size_t total = 0;
    for (size_t index = 0;; ++index) {
        unz_file_info64 info;
        char nameBuffer[kNameBufferSize];
        if (unzGetCurrentFileInfo64(reader, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            return refuse(index, "has an unreadable header");
        }
        if (info.size_filename >= sizeof nameBuffer || std::strlen(nameBuffer) != info.size_filename) {
            return refuse(index, "has a name that is too long or holds a zero byte");
        }
        std::string name(nameBuffer);
        if (!isPlainEntryName(name)) return refuse(index, "has a name that is not a plain relative name");
        // The declared size decides the allocation, so it is checked first.
        if (info.uncompressed_size > kMaxEntrySize) return refuse(index, "is too large");
        size_t size = size_t(info.uncompressed_size);
        if (size > kMaxTotalSize - total) return refuse(index, "makes the archive too large");
        total += size;

        if (unzOpenCurrentFile(reader) != UNZ_OK) return refuse(index, "cannot be opened");
        std::unique_ptr<unsigned char[]> data(new unsigned char[size]);
        int read = unzReadCurrentFile(reader, data.get(), unsigned(size));
        int closed = unzCloseCurrentFile(reader);
        if (read < 0 || size_t(read) != size) return refuse(index, "is damaged or shorter than declared");
        // The CRC is only compared once all declared bytes were read.
        if (closed != UNZ_OK) return refuse(index, "fails its CRC check");
        m_entries.push_back(Entry{name, std::move(data), size});

        int next = unzGoToNextFile(reader);
        if (next == UNZ_END_OF_LIST_OF_FILE) break;
        if (next != UNZ_OK) return refuse(index + 1, "(directory unreadable)");
    }
    if (m_entries.size() != global.number_entry) return refuse(m_entries.size(), "(entry count mismatch)");
    return true;
}

MemoryZip::~MemoryZip() {
    if (m_writer) zipClose(m_writer, nullptr);
    unregisterFile(m_name);
}

bool MemoryZip::isPlainEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.find_first_of("\\:") != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool MemoryZip::addEntry(const std::string& name, const void* bytes, size_t size) {
    if (m_ended || !m_writer) return false;
    if (!isPlainEntryName(name)) {
        logMessage(OF_WARNING, "MemoryZip: entry name \"%s\" is not a plain relative name", name.c_str());
        return false;
    }
    if (size > kMaxEntrySize || (size && !bytes)) {
        logMessage(OF_WARNING, "MemoryZip: entry \"%s\" is too large or has no bytes", name.c_str());
        return false;
    }

    time_t now = time_t(currentTime());
    struct tm local;
    std::memset(&local, 0, sizeof local);
    localtime_r(&now, &local);
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    info.tmz_date.tm_sec = uInt(local.tm_sec);
    info.tmz_date.tm_min = uInt(local.tm_min);
    info.tmz_date.tm_hour = uInt(local.tm_hour);
    info.tmz_date.tm_mday = uInt(local.tm_mday);
    info.tmz_date.tm_mon = uInt(local.tm_mon);
    info.tmz_date.tm_year = uInt(local.tm_year + 1900);

    bool ok = zipOpenNewFileInZip3_64(m_writer, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                      1) == ZIP_OK;
    bool opened = ok;
    if (ok && size) ok = zipWriteInFileInZip(m_writer, bytes, unsigned(size)) == ZIP_OK;
    if (opened) ok = zipCloseFileInZip(m_writer) == ZIP_OK && ok;
    if (!ok) {
        logMessage(OF_ERROR, "MemoryZip: writing entry \"%s\" failed", name.c_str());
        endWriter();
    }
    return ok;
}

void MemoryZip::endWriter() {
    m_ended = true;
    if (m_writer) zipClose(m_writer, nullptr);
    m_writer = nullptr;
}

std::unique_ptr<unsigned char[]> MemoryZip::readEntry(size_t& size, std::string& name) {
    size = 0;
    if (m_entries.empty()) return nullptr;
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    size = entry.size;
    name = entry.name;
    return std::move(entry.bytes);
}

std::unique_ptr<unsigned char[]> MemoryZip::finish(size_t& size) {
    size = 0;
    if (!m_writer) return nullptr;
    m_ended = true;
    int closed = zipClose(m_writer, nullptr);
    m_writer = nullptr;
    MemoryFile* file = findFile(m_name);
    if (closed != ZIP_OK || !file) {
        logMessage(OF_ERROR, "MemoryZip: closing the archive failed");
        return nullptr;
    }
    size = file->size;
    file->capacity = file->size = 0;
    file->position = 0;
    return std::move(file->bytes);
}
