#pragma once
// The desktop device: plain file access under the complete paths the
// Application hands it, folder listing, creation and removal, and opening
// addresses in the system browser. The platform application owns the one
// instance through installDevice. Every operation here may run on any thread.

#include "core/Device.h"

#include <string>
#include <vector>

class WinDevice : public Device {
public:
    WinDevice();
    ~WinDevice() override;

    // "linux": the word the content's "platform" filters and the game
    // server's "platform=" parameter carry for this build.
    std::string getPlatform() override;

    void openURL(const std::string& url) override;
    // Opens a mailto address whose parts are percent-encoded.
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override;
    void openLink(const std::string& link) override;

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
    // Whether a file name is one writeDocument gives its temporary files.
    static bool isTemporaryName(const std::string& name);

    bool createDirectory(const std::string& path) override;
    // Loads pictures the program downloaded or wrote itself, so it trusts
    // nothing in them: only PNG and JPEG files, recognised by their content,
    // whose header declares at most kMaxPictureSide pixels a side are decoded.
    // 1 for anything refused (with a log line) and for no image.
    int loadImage(const std::string& path, bool keepPixels, ScalingImage* image) override;
    static constexpr int kMaxPictureSide = 4096;
    // A new OGLVertexBuffer of that capacity; null for 0.
    VertexBuffer* createVertexBuffer(unsigned vertexCount) override;
    // Removes the tree without following symbolic links; true when nothing
    // is left at the path.
    bool removeDirectory(const std::string& path) override;

    // The player's writable folder: $PK_DATA_HOME when set, else
    // $XDG_DATA_HOME/PellixKavrin (~/.local/share/PellixKavrin by default),
    // created with mode 0700 when missing. Empty when it cannot be made.
    static std::string playerDataFolder();
};
