#pragma once
// The one cache of every picture the game shows. Widgets name a picture by a
// path inside the image folder; the cache resolves it in the chosen
// resolution set (falling back to the next set when the file is missing
// there), loads it once and hands the same ScalingImage to every holder,
// counting references. Pictures named by a full path (downloads) share the
// cache without resolution or fallback and are read through the device.
//
// The application owns the one instance. Acquire, release and purge run on
// the main thread, which owns the graphics context; the loader thread it
// starts only decodes files ahead of need. One recursive cache lock guards
// the tables; the loader's request list has a lock of its own, and the two
// are never held together.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/EventListener.h"

class ImageLoaderThread;
class ScalingImage;

// An image folder under "resolution/" and how many content pixels one pixel
// of its pictures covers.
struct ResolutionSet {
    std::string folder;
    float scale = 1.0f;
};

class ImageManager : public EventListener {
public:
    enum EntryState { kLoading = 1, kDecoded = 2, kReady = 3, kFailed = 4 };

    // What a cache entry holds, for tests and tools.
    struct EntryStatus {
        int32_t state = 0;
        int32_t references = 0;
        bool keepPixels = false;
        const ScalingImage* image = nullptr;
    };

    // Joins a relative path onto the resource root (Application::resourcePath).
    using ResourcePathFunction = std::function<std::string(const std::string& relative)>;

    // Starts the loader thread at once.
    explicit ImageManager(ResourcePathFunction resourcePath);
    // Stops and joins the loader, then deletes every cached picture.
    ~ImageManager() override;
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // The picture of the path, loaded when absent, with one more reference;
    // null when no set has it. Every picture acquired is released once with
    // the same path and flag. keepPixels keeps the pixel rows after the
    // upload. Main thread only.
    ScalingImage* acquireImage(const std::string& path, bool keepPixels = false, bool isFullPath = false,
                               int setIndex = 0);
    // Null for an empty path, else acquireImage of it.
    ScalingImage* acquireIfNamed(const std::string& path, bool keepPixels = false);
    // Gives up one reference; the picture stays cached until a purge.
    void releaseImage(const std::string& path, bool isFullPath = false);
    // Deletes every decoded or ready picture nobody holds; true when one went.
    // Failed entries stay, so a missing file is not looked for again.
    bool purgeUnused();
    // The same for the one picture an acquire of the path gave.
    bool purgeUnused(const std::string& path, bool isFullPath = false);
    // Deletes the pictures that were shown and that nobody holds any more;
    // those the loader decoded ahead of a screen stay for it.
    bool purgeReleased();
    // Pictures of this path (as callers name it) are loaded shrunk by the
    // factor, or read from the set of scale 2.0 for a factor of 2.
    void setScaleOverride(const std::string& path, float factor);

    // The resolution sets, filled by the application before the first
    // acquire: 0 is the chosen image folder, then its fallbacks in order.
    void setResolutionSet(int index, const ResolutionSet& set);
    // The set under the index; an empty one (scale 1) for an unknown index.
    ResolutionSet resolutionSet(int index) const;
    int resolutionSetCount() const;
    // "resolution/<folder of the set>/<path>" on the resource root, with no
    // doubled "/".
    std::string imagePath(const std::string& path, int setIndex) const;
    // "resolution/<folder>/<path>" without doubled "/".
    static std::string relativeImagePath(const std::string& folder, const std::string& path);
    // The key of a resolved or full path: itself, with a leading "/".
    static std::string cacheKey(const std::string& resolvedPath);

    // The loader's background decode of a relative path into a picture
    // without texture; true when it decoded a new one. Full paths are ignored.
    bool load(const std::string& path, bool keepPixels, bool isFullPath, int setIndex);
    // The calls of uploadDecodedBand with maxBytes that the picture load
    // decoded for the relative path (from the first set that has it) takes
    // to fill its texture; 0 when no such picture waits for one.
    int decodedBandCount(const std::string& path, size_t maxBytes) const;
    // Main thread. Fills the texture of a picture decoded by load and not
    // yet acquired by one band of rows, about maxBytes of pixels (at least
    // a row), so that a large picture is uploaded over several frames; the
    // acquire that follows uploads only the rows still missing. Answers
    // whether rows are still missing; false when there is nothing to do.
    bool uploadDecodedBand(const std::string& path, size_t maxBytes);
    // The loader thread, where screens queue the pictures they will need.
    ImageLoaderThread* getLoader() const { return m_loader.get(); }

    std::optional<EntryStatus> entryStatus(const std::string& key) const;
    size_t entryCount() const;
    // Bytes of the pictures in state kReady.
    int64_t byteTotal() const;

    // No event is subscribed.
    bool onEvent(Event* event) override;

private:
    struct CacheEntry {
        int32_t state = kLoading;
        int32_t references = 0;
        bool keepPixels = false;
        std::unique_ptr<ScalingImage> image;
    };

    // Loads the picture of an entry the way its shrink factor asks; code is
    // the kit load's result.
    std::unique_ptr<ScalingImage> loadEntry(const std::string& path, const std::string& resolved,
                                            const std::string& alternative, bool keepPixels, bool isFullPath,
                                            int& code);
    std::unique_ptr<ScalingImage> loadFile(const std::string& name, float loadFactor, float resolutionFactor,
                                           bool keepPixels, bool isFullPath, int& code);
    // Acquire of an absent entry: loads it with its retries and records it.
    ScalingImage* loadNewEntry(const std::string& path, const std::string& resolved, const std::string& key,
                               bool keepPixels, bool isFullPath, int setIndex);
    // Acquire of an entry being decoded: waits for the loader, or gives the
    // decoded picture its texture.
    ScalingImage* waitForEntry(const std::string& resolved, const std::string& key, bool keepPixels);
    // Uploads a decoded entry's picture under the cache lock; the entry
    // itself is spared by the purges that make room for it.
    ScalingImage* finishDecodedEntry(std::map<std::string, CacheEntry>::iterator entry, const std::string& resolved,
                                     bool keepPixels);
    // The path in the first set of scale 2.0, for a set of scale at most 1.
    std::string alternativePath(const std::string& path, bool isFullPath, int setIndex) const;
    // Sets the picture's scale from the set it came from; caller holds the lock.
    void applyScale(ScalingImage& image, int setIndex) const;
    bool purge(const CacheEntry* spared, bool decodedToo = true);
    // The decoded entry of the first set that did not fail, or null when
    // that one is not waiting for its texture. The cache lock is held.
    CacheEntry* decodedEntryLocked(const std::string& path) const;
    // The entry an acquire of the path gave (the first set that did not
    // fail), else the entry of the path as it is, else the end.
    std::map<std::string, CacheEntry>::iterator acquiredEntryLocked(const std::string& path, bool isFullPath);

    ResourcePathFunction m_resourcePath;
    std::map<int, ResolutionSet> m_resolutionSets;
    std::map<std::string, CacheEntry> m_entries;
    mutable std::recursive_mutex m_cacheLock;
    int64_t m_byteTotal = 0;
    std::map<std::string, float> m_shrinkFactors;
    // Last: it runs while everything above exists.
    std::unique_ptr<ImageLoaderThread> m_loader;
};
