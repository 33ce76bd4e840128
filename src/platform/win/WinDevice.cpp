#include "platform/win/WinDevice.h"

#include "kit/ofImage.h"
#include "kit/ofLog.h"
#include "media/OGLVertexBuffer.h"
#include "media/ScalingImage.h"
#include "platform/win/UrlOpener.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const char* const kGameFolder = "PellixKavrin";
// What writeDocument appends to "." + the target's name for its temporary file.
const char kTemporarySuffix[] = ".XXXXXX";

bool readWholeFile(const std::string& path, std::string& text) {
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    while (true) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            logMessage(OF_ERROR, "WinDevice: reading %s failed: %s", path.c_str(), std::strerror(errno));
            ok = false;
            break;
        }
    }
    close(fd);
    return ok;
}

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
    if (fsync(fd) != 0) logMessage(OF_WARNING, "WinDevice: cannot flush folder %s", folder.c_str());
    close(fd);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Removes the entry `name` of the open folder `parentFd`, descending into
// folders through descriptors so that a symbolic link is removed itself and
// never followed. True when nothing is left.
bool removeEntry(int parentFd, const char* name) {
    struct stat info;
    if (fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;

    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* folder = fdopendir(fd);
    if (!folder) {
        close(fd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.push_back(entry->d_name);
    }
    for (const std::string& child : names) ok = removeEntry(dirfd(folder), child.c_str()) && ok;
    closedir(folder);
    if (unlinkat(parentFd, name, AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
    return ok;
}

bool makeFolder(const std::string& path, mode_t mode) {
    if (mkdir(path.c_str(), mode) == 0) return true;
    if (errno != EEXIST) return false;
    if (isFolder(path)) return true;
    errno = ENOTDIR;
    return false;
}

// Creates every missing folder of the path, parents first.
bool makeFolders(const std::string& path, mode_t mode) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (path[slash - 1] == '/') continue;
        if (!makeFolder(path.substr(0, slash), mode)) return false;
    }
    return makeFolder(path, mode);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return std::string();
}

} // namespace

WinDevice::WinDevice() = default;

WinDevice::~WinDevice() = default;

int WinDevice::loadImage(const std::string& path, bool keepPixels, ScalingImage* image) {
    if (!image) return 1;
    ofImageHeader header;
    // A missing file is not worth a line: the cache also tries "_2" and "_4".
    if (!ofReadImageHeader(path, header)) {
        if (fileExists(path)) logMessage(OF_ERROR, "WinDevice: %s is not a picture; not loaded", path.c_str());
        return 1;
    }
    if (header.format != ofImageHeader::kPNG && header.format != ofImageHeader::kJPEG) {
        logMessage(OF_ERROR, "WinDevice: %s is neither PNG nor JPEG; not loaded", path.c_str());
        return 1;
    }
    if (header.width > kMaxPictureSide || header.height > kMaxPictureSide) {
        logMessage(OF_ERROR, "WinDevice: %s declares %dx%d pixels, more than %dx%d; not loaded", path.c_str(),
                   header.width, header.height, kMaxPictureSide, kMaxPictureSide);
        return 1;
    }
    return image->loadImage(path, !keepPixels);
}

VertexBuffer* WinDevice::createVertexBuffer(unsigned vertexCount) {
    if (vertexCount == 0) return nullptr;
    return new OGLVertexBuffer(vertexCount);
}

std::string WinDevice::getPlatform() { return "linux"; }

void WinDevice::openURL(const std::string& url) { UrlOpener::openURL(url); }

void WinDevice::sendMail(const std::string& to, const std::string& subject, const std::string& body) {
    openURL(UrlOpener::mailtoURL(to, subject, body));
}

void WinDevice::openLink(const std::string& link) { openURL(link); }

bool WinDevice::fileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool WinDevice::resourceExists(const std::string& path) { return fileExists(path); }

bool WinDevice::readResource(const std::string& path, std::string& text) { return readWholeFile(path, text); }

bool WinDevice::readDocument(const std::string& path, std::string& text) { return readWholeFile(path, text); }

bool WinDevice::writeDocument(const std::string& path, const std::string& text) {
    if (path.empty() || path.back() == '/') {
        logMessage(OF_ERROR, "WinDevice: cannot write a file named \"%s\"", path.c_str());
        return false;
    }
    // A dot name keeps the half-written file out of folder listings.
    size_t slash = path.find_last_of('/');
    std::string temporary = slash == std::string::npos
                                ? "." + path + kTemporarySuffix
                                : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + kTemporarySuffix;
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        logMessage(OF_ERROR, "WinDevice: cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat old;
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, text) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logMessage(OF_ERROR, "WinDevice: writing %s failed: %s", path.c_str(), std::strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    syncFolder(parentOf(path));
    return true;
}

bool WinDevice::deleteFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

bool WinDevice::listFiles(const std::string& folder, std::vector<FolderEntry>& entries) {
    if (folder.empty()) return false;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::string prefix = folder;
    if (prefix.back() != '/') prefix += '/';
    std::vector<FolderEntry> found;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        FolderEntry item;
        item.folder = folder;
        item.name = entry->d_name;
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
    entries.insert(entries.end(), found.begin(), found.end());
    return true;
}

bool WinDevice::createDirectory(const std::string& path) {
    if (path.empty() || fileExists(path)) return false;
    if (!makeFolders(path, 0700)) {
        logMessage(OF_ERROR, "WinDevice: cannot create folder %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool WinDevice::isTemporaryName(const std::string& name) {
    // "." + the target's name + "." + the six characters mkostemp fills in.
    const size_t suffix = sizeof(kTemporarySuffix) - 1;
    if (name.size() < suffix + 2 || name[0] != '.' || name[name.size() - suffix] != '.') return false;
    return std::all_of(name.end() - static_cast<long>(suffix) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

size_t WinDevice::removeStaleTemporaryFiles(const std::string& folder) {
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
            logMessage(OF_WARNING, "WinDevice: could not remove the stale file %s: %s", it->path().c_str(),
                       std::strerror(errno));
        }
    }
    if (removed > 0)
        logMessage(OF_NOTICE, "WinDevice: removed %zu temporary files of interrupted writes under %s", removed,
                   folder.c_str());
    return removed;
}

bool WinDevice::removeDirectory(const std::string& path) {
    std::string target = path;
    while (!target.empty() && target.back() == '/') target.pop_back();
    size_t slash = target.find_last_of('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        if (!path.empty()) logMessage(OF_ERROR, "WinDevice: refusing to remove the folder \"%s\"", path.c_str());
        return false;
    }
    struct stat info;
    if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) {
        logMessage(OF_ERROR, "WinDevice: %s is not a folder; not removed", path.c_str());
        return false;
    }
    int parentFd = open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    bool ok = removeEntry(parentFd, name.c_str());
    close(parentFd);
    if (!ok) logMessage(OF_ERROR, "WinDevice: could not remove all of %s", path.c_str());
    return ok;
}

std::string WinDevice::playerDataFolder() {
    std::string folder;
    const char* overridden = std::getenv("PK_DATA_HOME");
    if (overridden && *overridden) {
        folder = overridden;
    } else {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // The base directory rules ignore a relative value.
        std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : std::string();
        if (base.empty()) {
            std::string home = homeFolder();
            if (home.empty()) {
                logMessage(OF_ERROR, "WinDevice: no home folder for the player's files");
                return std::string();
            }
            base = home + "/.local/share";
        }
        folder = base + "/" + kGameFolder;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!makeFolders(folder, 0700)) {
        logMessage(OF_ERROR, "WinDevice: cannot create %s: %s", folder.c_str(), std::strerror(errno));
        return std::string();
    }
    return folder;
}
