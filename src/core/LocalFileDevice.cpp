/*
 * Implements the file half with POSIX calls. Every read goes through one open that takes only a
 * plain file and appends its whole content. Every write goes to a dot-named temporary file beside
 * the target; that file is flushed and renamed over the target, and then the folder is flushed.
 * Folder removal descends through descriptors and never follows a link. kTemporarySuffix ties
 * writeFileAtomically to isTemporaryName, so removeStaleTemporaryFiles recognises exactly the
 * names a killed write leaves behind.
 */
#include "core/LocalFileDevice.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "utils/ofLog.h"

namespace {

// What writeDocument appends to "." + the target's name for its temporary file.
const char kTemporarySuffix[] = ".XXXXXX";

// Appends to text rather than replacing it. A read error after some chunks leaves those bytes
// appended and still returns false.
bool readWholeFile(const std::string& path, std::string& text) {
    if (path.empty()) return false;
    // Not blocking: a FIFO or a device in the player's folder would otherwise
    // hold the game at that read for good. Only a plain file is read.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A missing or unreadable file fails here without a log line; only a file that is not a plain
    // file is logged.
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        logMessage(OF_ERROR, "LocalFileDevice: %s is no plain file; it is not read", path.c_str());
        close(fd);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    while (true) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            logMessage(OF_ERROR, "LocalFileDevice: reading %s failed: %s", path.c_str(), std::strerror(errno));
            ok = false;
            break;
        }
    }
    close(fd);
    return ok;
}

// Loops because write may take fewer bytes than asked. For 100 bytes, if write takes 60, the next
// call writes the remaining 40 starting at offset 60.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

// For example "a/b/c" gives "a/b", "file" gives "." and "/file" gives "/".
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable; a failure here is logged but the new
// content is already in place.
void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (fsync(fd) != 0) logMessage(OF_WARNING, "LocalFileDevice: cannot flush folder %s", folder.c_str());
    close(fd);
}

// stat follows links, so a link to a folder counts as a folder here.
bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Removes the entry `name` of the open folder `parentFd`, descending into
// folders through descriptors so that a symbolic link is removed itself and
// never followed. True when nothing is left.
bool removeEntry(int parentFd, const char* name) {
    struct stat info;
    // A missing entry counts as removed.
    if (fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;

    // O_NOFOLLOW makes the open fail if the entry became a link after fstatat, instead of
    // descending into the link's target.
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* folder = fdopendir(fd);
    if (!folder) {
        close(fd);
        return false;
    }
    bool ok = true;
    // All names are gathered before anything is removed, so the folder is not changed while
    // readdir is still walking it.
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.push_back(entry->d_name);
    }
    // removeEntry comes first in the expression, so every child is tried even after an earlier one
    // failed.
    for (const std::string& child : names) ok = removeEntry(dirfd(folder), child.c_str()) && ok;
    closedir(folder);
    if (unlinkat(parentFd, name, AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
    return ok;
}

// A folder that already exists counts as made. A file at the path sets ENOTDIR so that the
// caller's strerror text names the cause.
bool makeFolder(const std::string& path, mode_t mode) {
    if (mkdir(path.c_str(), mode) == 0) return true;
    if (errno != EEXIST) return false;
    if (isFolder(path)) return true;
    errno = ENOTDIR;
    return false;
}

// Creates every missing folder of the path, parents first.
bool makeFolders(const std::string& path, mode_t mode) {
    // Starting at 1 keeps a leading "/" from creating "", and a slash after a slash is skipped.
    // For "a/b/c" this makes "a", then "a/b", then "a/b/c" below.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (path[slash - 1] == '/') continue;
        if (!makeFolder(path.substr(0, slash), mode)) return false;
    }
    return makeFolder(path, mode);
}

}  // namespace

// Any kind of entry counts, folders included; a link whose target is missing does not.
bool LocalFileDevice::fileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool LocalFileDevice::resourceExists(const std::string& path) { return fileExists(path); }


bool LocalFileDevice::readResource(const std::string& path, std::string& text) { return readWholeFile(path, text); }


bool LocalFileDevice::readDocument(const std::string& path, std::string& text) { return readWholeFile(path, text); }


bool LocalFileDevice::readFile(const std::string& path, std::string& text) { return readWholeFile(path, text); }


bool LocalFileDevice::writeDocument(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, text);
}

bool LocalFileDevice::writeFileAtomically(const std::string& path, const std::string& text) {
    // A trailing slash leaves no file name to write.
    if (path.empty() || path.back() == '/') {
        logMessage(OF_ERROR, "LocalFileDevice: cannot write a file named \"%s\"", path.c_str());
        return false;
    }
    // A dot name keeps the half-written file out of folder listings.
    size_t slash = path.find_last_of('/');
    // For example "saves/game.xml" gives "saves/.game.xml.XXXXXX". Being in the same folder keeps
    // the later rename on one file system.
    std::string temporary = slash == std::string::npos
                                ? "." + path + kTemporarySuffix
                                : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + kTemporarySuffix;
    // mkostemp replaces the six X in temporary itself and creates the file for this process alone.
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        logMessage(OF_ERROR, "LocalFileDevice: cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat old;
    // Gives the new file the old file's permission bits, so replacing the file does not change its
    // mode.
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, text) && fsync(fd) == 0;
    // close is checked too, because it can report a write error; it runs even when ok is already
    // false.
    ok = (close(fd) == 0) && ok;
    // rename replaces the target in one step, so a reader sees either the old file or the whole
    // new one.
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logMessage(OF_ERROR, "LocalFileDevice: writing %s failed: %s", path.c_str(), std::strerror(errno));
        // Removes the temporary file so a failed write leaves nothing behind.
        unlink(temporary.c_str());
        return false;
    }
    syncFolder(parentOf(path));
    return true;
}

// unlink removes no folder, so a folder path gives false.
bool LocalFileDevice::deleteFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }


bool LocalFileDevice::listFiles(const std::string& folder, std::vector<FolderEntry>& entries) {
    if (folder.empty()) return false;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::string prefix = folder;
    if (prefix.back() != '/') prefix += '/';
    std::vector<FolderEntry> found;
    while (dirent* entry = readdir(dir)) {
        // Drops ".", "..", hidden names and the temporary files of writes still in progress.
        if (entry->d_name[0] == '.') continue;
        FolderEntry item;
        item.folder = folder;
        item.name = entry->d_name;
        // Some file systems report DT_UNKNOWN. That case and links are resolved with stat, so a
        // link to a folder lists as a folder.
        if (entry->d_type == DT_DIR) {
            item.isFolder = true;
        } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            item.isFolder = isFolder(prefix + item.name);
        }
        found.push_back(std::move(item));
    }
    closedir(dir);
    // The directory's own order depends on the file system; a fixed order
    // keeps loading the same from one machine to the next.
    std::sort(found.begin(), found.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    // Appends to what the caller already holds; only this folder's entries are sorted.
    entries.insert(entries.end(), found.begin(), found.end());
    return true;
}

bool LocalFileDevice::createDirectory(const std::string& path) {
    // An existing path, even a folder, gives false here; createFolders accepts one.
    if (path.empty() || fileExists(path)) return false;
    if (!makeFolders(path, 0700)) {
        logMessage(OF_ERROR, "LocalFileDevice: cannot create folder %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// For example ".game.xml.a1B2c3" passes: it starts with ".", has "." seven characters from the
// end, and its last six are letters or digits. The shortest name that can pass is nine characters
// long.
bool LocalFileDevice::isTemporaryName(const std::string& name) {
    // "." + the target's name + "." + the six characters mkostemp fills in.
    const size_t suffix = sizeof(kTemporarySuffix) - 1;
    if (name.size() < suffix + 2 || name[0] != '.' || name[name.size() - suffix] != '.') return false;
    return std::all_of(name.end() - static_cast<long>(suffix) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The first iteration error ends the walk. Links to folders are not entered, and the is_symlink
// test skips links to files.
size_t LocalFileDevice::removeStaleTemporaryFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) return 0;
    size_t removed = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        if (!isTemporaryName(it->path().filename().string())) continue;
        if (unlink(it->path().c_str()) == 0) {
            ++removed;
        } else {
            logMessage(OF_WARNING, "LocalFileDevice: could not remove the stale file %s: %s", it->path().c_str(),
                       std::strerror(errno));
        }
    }
    // Nothing is logged when nothing was removed.
    if (removed > 0)
        logMessage(OF_NOTICE, "LocalFileDevice: removed %zu temporary files of interrupted writes under %s", removed,
                   folder.c_str());
    return removed;
}

bool LocalFileDevice::removeDirectory(const std::string& path) {
    std::string target = path;
    while (!target.empty() && target.back() == '/') target.pop_back();
    size_t slash = target.find_last_of('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Refuses "", "." and "..", so "/" and "a/.." are refused; an empty path is refused without a
    // log line.
    if (name.empty() || name == "." || name == "..") {
        if (!path.empty()) logMessage(OF_ERROR, "LocalFileDevice: refusing to remove the folder \"%s\"", path.c_str());
        return false;
    }
    struct stat info;
    // lstat does not follow a link, so a link at the path is refused as not a folder. A path that
    // is absent already counts as removed.
    if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) {
        logMessage(OF_ERROR, "LocalFileDevice: %s is not a folder; not removed", path.c_str());
        return false;
    }
    // The removal works relative to the opened parent folder, starting from the entry's own name.
    int parentFd = open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    bool ok = removeEntry(parentFd, name.c_str());
    close(parentFd);
    if (!ok) logMessage(OF_ERROR, "LocalFileDevice: could not remove all of %s", path.c_str());
    return ok;
}

// Unlike createDirectory, this succeeds when the folder already exists.
bool LocalFileDevice::createFolders(const std::string& path) { return !path.empty() && makeFolders(path, 0700); }

