/*
 * Picks the resource root and returns it as an absolute, lexically normalised path without a
 * trailing "/". chooseResourceRoot holds the order of preference so tests can give its inputs;
 * findResourceRoot only gathers them from the environment, /proc/self/exe and the build-time
 * folder.
 */
#include "kit/ResourceRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "utils/ofLog.h"

namespace fs = std::filesystem;

namespace {

std::string absoluteFolder(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    // When the absolute path cannot be formed, the path is used as given rather than failing.
    if (error) absolute = path;
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

std::string chooseResourceRoot(const std::string& override, const std::string& executablePath,
                               const std::string& sourceDataFolder) {
    if (!override.empty()) {
        // Asked for by name: used even when missing, so the log says what went wrong.
        if (!isFolder(override))
            logMessage(OF_ERROR, "PK_RESOURCE_DIR names no folder: %s", override.c_str());
        return absoluteFolder(override);
    }
    if (!executablePath.empty()) {
        fs::path beside = fs::path(executablePath).parent_path() / "data";
        if (isFolder(beside)) return absoluteFolder(beside);
    }
    return absoluteFolder(sourceDataFolder);
}

std::string findResourceRoot() {
    const char* override = std::getenv("PK_RESOURCE_DIR");
    std::error_code error;
    // An unreadable link gives an empty executable path, which skips the folder beside the
    // executable.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return chooseResourceRoot(override ? override : "", error ? std::string() : executable.string(),
                              PK_DATA_DIR);
}
