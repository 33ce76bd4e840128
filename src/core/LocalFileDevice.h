#pragma once
// The file half of a desktop device: plain file access under the complete
// paths the program hands it, atomic writes, folder listing, creation and
// removal. The platform's devices build on it, and so do the tests of the
// layers below the platform, so that both use the same files. Every other
// question of the device is left to the one that derives from it. File
// operations may run on any thread.

#include <string>
#include <vector>

#include "core/Device.h"

class LocalFileDevice : public Device {
public:
    bool fileExists(const std::string& path) override;
    bool resourceExists(const std::string& path) override;
    bool readResource(const std::string& path, std::string& text) override;
    bool readDocument(const std::string& path, std::string& text) override;
    // Writes a temporary file beside the target, flushes it to disk and
    // renames it over the target; a failed write keeps the old file.
    bool writeDocument(const std::string& path, const std::string& text) override;
    bool deleteFile(const std::string& path) override;
    // Entries come sorted by name; names starting with "." are left out.
    bool listFiles(const std::string& folder, std::vector<FolderEntry>& entries) override;
    // Removes the temporary files of writeDocument (".<name>.XXXXXX") that a
    // killed process left, in the folder and below it; links are not followed.
    size_t removeStaleTemporaryFiles(const std::string& folder) override;
    bool createDirectory(const std::string& path) override;
    // Removes the tree without following symbolic links; true when nothing
    // is left at the path.
    bool removeDirectory(const std::string& path) override;

    // Whether a file name is one writeDocument gives its temporary files.
    static bool isTemporaryName(const std::string& name);
    // Appends the whole file; false (text unchanged) when it cannot be opened.
    static bool readFile(const std::string& path, std::string& text);
    // The atomic write of writeDocument.
    static bool writeFileAtomically(const std::string& path, const std::string& text);
    // Creates the folder and its missing parents with mode 0700; true when
    // the folder exists afterwards.
    static bool createFolders(const std::string& path);
};
