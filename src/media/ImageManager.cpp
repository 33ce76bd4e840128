/*
 * Implements the reference-counted picture cache. An acquire turns a path into a cache key per
 * resolution set. A ready entry is reused. An absent one is loaded outside the lock through
 * loadNewEntry, loadEntry and loadFile. For one the loader thread is decoding, the acquire waits,
 * then gives it its texture. The loader's load records entries as kLoading and then kDecoded or
 * kFailed. Releases only lower counts, and the purges erase unheld entries while keeping
 * m_byteTotal equal to the bytes of kReady pictures. The lock is recursive because helpers such as
 * resolutionSet relock while a caller already holds it.
 */
#include "media/ImageManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/Device.h"
#include "utils/ofLog.h"
#include "media/ImageLoaderThread.h"
#include "media/ScalingImage.h"
#include "utils/StringUtils.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// How often an acquire looks again at a picture the loader is decoding.
constexpr std::chrono::milliseconds kPollInterval(5);
// A load that keeps finding no graphics context on its thread would be tried
// for ever; it only happens when the cache is used off the main thread.
constexpr int kNoContextAttempts = 3;

}  // namespace

ImageManager::ImageManager(ResourcePathFunction resourcePath)
    : m_resourcePath(std::move(resourcePath)), m_loader(new ImageLoaderThread(this)) {
    // m_loader is declared last, so it is constructed last and the thread starts only once every
    // table it reaches exists.
    m_loader->startThread();
}

ImageManager::~ImageManager() {
    // The loader is stopped and joined before the entries go, so no decode can store into
    // m_entries after they are cleared.
    m_loader->stopThread();
    m_loader->waitForThread();
    m_loader.reset();
    Lock lock(m_cacheLock);
    m_entries.clear();
    m_byteTotal = 0;
}

bool ImageManager::onEvent(Event*) { return false; }

// --- Resolution sets and paths ---

void ImageManager::setResolutionSet(int index, const ResolutionSet& set) {
    Lock lock(m_cacheLock);
    m_resolutionSets[index] = set;
}

ResolutionSet ImageManager::resolutionSet(int index) const {
    Lock lock(m_cacheLock);
    auto found = m_resolutionSets.find(index);
    return found == m_resolutionSets.end() ? ResolutionSet() : found->second;
}

int ImageManager::resolutionSetCount() const {
    Lock lock(m_cacheLock);
    return static_cast<int>(m_resolutionSets.size());
}

std::string ImageManager::relativeImagePath(const std::string& folder, const std::string& path) {
    // For example, folder "hd" and path "ui/a.png" give "resolution/hd/ui/a.png".
    return joinPath(joinPath("resolution", folder), path);
}

std::string ImageManager::imagePath(const std::string& path, int setIndex) const {
    const std::string relative = relativeImagePath(resolutionSet(setIndex).folder, path);
    // Without a resource function the relative path is used as the resolved path.
    return m_resourcePath ? m_resourcePath(relative) : relative;
}

std::string ImageManager::cacheKey(const std::string& resolvedPath) {
    // "img/a.png" becomes "/img/a.png" and "/abs/b.png" stays as it is, so a path spelt with or
    // without its leading slash maps to one entry.
    if (!resolvedPath.empty() && resolvedPath[0] == '/') return resolvedPath;
    return "/" + resolvedPath;
}

std::string ImageManager::alternativePath(const std::string& path, bool isFullPath, int setIndex) const {
    if (isFullPath) return std::string();
    Lock lock(m_cacheLock);
    // Only a set of scale at most 1 has a half-size alternative. The first set in index order
    // whose scale is exactly 2.0 supplies it.
    if (resolutionSet(setIndex).scale > 1.0f) return std::string();
    for (const auto& set : m_resolutionSets) {
        if (set.second.scale == 2.0f) return imagePath(path, set.first);
    }
    return std::string();
}

void ImageManager::applyScale(ScalingImage& image, int setIndex) const {
    // For example, set scale 1, loadFactor 2 from a shrink override and resolutionFactor 1 give 2.
    // A reduced "_2" file read from a set of scale 2 gives 2 × 1 × 2 = 4.
    const float scale = resolutionSet(setIndex).scale * image.loadFactor * image.resolutionFactor;
    // Written only when it changes: holders on the main thread read it freely.
    if (image.scale != scale) image.scale = scale;
}

void ImageManager::setScaleOverride(const std::string& path, float factor) {
    // The negated comparison also rejects NaN, and isfinite rejects infinity, so only positive
    // finite factors are stored.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        logMessage(OF_ERROR, "ImageManager: shrink factor %g of %s ignored", static_cast<double>(factor),
                   path.c_str());
        return;
    }
    Lock lock(m_cacheLock);
    m_shrinkFactors[path] = factor;
}

// --- Loading ---

std::unique_ptr<ScalingImage> ImageManager::loadFile(const std::string& name, float loadFactor,
                                                     float resolutionFactor, bool keepPixels, bool isFullPath,
                                                     int& code) {
    auto image = std::make_unique<ScalingImage>();
    // The image's loadFactor and scale change only for a shrunk load, so an ordinary load keeps
    // the image's own defaults.
    if (loadFactor != 1.0f) {
        image->loadFactor = loadFactor;
        image->scale = loadFactor;
    }
    // A file found only as "<name>_2" or "<name>_4" holds pixels reduced by
    // that factor.
    int reduction = 1;
    for (;;) {
        // The names tried are name, then name_2, then name_4. For example, when only "a.png_2"
        // decodes, reduction ends at 2.
        const std::string tried = reduction == 1 ? name : name + "_" + std::to_string(reduction);
        if (isFullPath) {
            Device* device = getDevice();
            // A missing device or a nonzero device result both count as not decodable, so a full
            // path also tries its "_2" and "_4" names.
            code = device && device->loadImage(tried, keepPixels, image.get()) == 0 ? ofImage::kLoaded
                                                                                    : ofImage::kNotDecodable;
        } else {
            code = image->loadImage(tried, !keepPixels);
        }
        if (code != ofImage::kNotDecodable || reduction >= 4) break;
        reduction *= 2;
    }
    // A kNoTexture image is still returned; loadNewEntry decides on the code and discards anything
    // not kLoaded.
    if (code != ofImage::kLoaded && code != ofImage::kNoTexture) return nullptr;
    // For example, reduction 2 combined with the alternative set's resolutionFactor 2 multiplies
    // the scale by 4.
    const float factor = static_cast<float>(reduction) * resolutionFactor;
    if (factor > 1.0f) {
        image->resolutionFactor = factor;
        image->scale *= factor;
    }
    return image;
}

std::unique_ptr<ScalingImage> ImageManager::loadEntry(const std::string& path, const std::string& resolved,
                                                      const std::string& alternative, bool keepPixels,
                                                      bool isFullPath, int& code) {
    float factor = 1.0f;
    bool shrunk = false;
    {
        // Only the override lookup holds the lock; the file reads that follow run without it.
        Lock lock(m_cacheLock);
        auto found = m_shrinkFactors.find(path);
        if (found != m_shrinkFactors.end()) {
            factor = found->second;
            shrunk = true;
        }
    }
    if (!shrunk) return loadFile(resolved, 1.0f, 1.0f, keepPixels, isFullPath, code);
    if (factor == 2.0f && !alternative.empty()) {
        // The half-size set already holds the picture at half size: reading it
        // costs a quarter of the decode and no resampling.
        if (auto image = loadFile(alternative, 1.0f, 2.0f, keepPixels, isFullPath, code)) return image;
        // When the half-size set lacks the picture, the chosen set's file is loaded shrunk by 2
        // instead; code then holds this last attempt's result.
        return loadFile(resolved, 2.0f, 1.0f, keepPixels, isFullPath, code);
    }
    return loadFile(resolved, factor, 1.0f, keepPixels, isFullPath, code);
}

ScalingImage* ImageManager::loadNewEntry(const std::string& path, const std::string& resolved,
                                         const std::string& key, bool keepPixels, bool isFullPath, int setIndex) {
    // The alternative is worked out once, before the retries.
    const std::string alternative = alternativePath(path, isFullPath, setIndex);
    std::unique_ptr<ScalingImage> image;
    int code = ofImage::kNotDecodable;
    int noContext = 0;
    for (;;) {
        image = loadEntry(path, resolved, alternative, keepPixels, isFullPath, code);
        // After a purge frees something the load is tried again. The loop ends once nothing more
        // can be freed. This entry holds a reference, so the purge never takes it.
        if (code == ofImage::kOutOfTextureMemory && purgeUnused()) continue;
        if (code == ofImage::kNoTexture) {
            // Three attempts in all, the first included, before the failure is logged.
            if (++noContext < kNoContextAttempts) continue;
            logMessage(OF_ERROR, "ImageManager: %s not loaded: no graphics context on this thread", resolved.c_str());
        }
        break;
    }
    if (code != ofImage::kLoaded) image.reset();

    Lock lock(m_cacheLock);
    // Out of texture memory too, the entry stays as a failure: erasing it
    // would let a later acquire and a stray release by path meet a fresh
    // entry, and a purge free a picture that is still drawn.
    CacheEntry& entry = m_entries[key];
    if (!image) {
        // A failed entry holds no reference, so releaseImage skips it, and acquires move straight
        // to the next set.
        entry.references = 0;
        entry.state = kFailed;
        return nullptr;
    }
    m_byteTotal += image->getByteSize();
    entry.state = kReady;
    // This is the single reference of the acquire that created the entry.
    entry.references = 1;
    entry.image = std::move(image);
    return entry.image.get();
}

ScalingImage* ImageManager::finishDecodedEntry(std::map<std::string, CacheEntry>::iterator found,
                                               const std::string& resolved, bool keepPixels) {
    Lock lock(m_cacheLock);
    CacheEntry& entry = found->second;
    ScalingImage* image = entry.image.get();
    // The acquirer's choice replaces the one the loader recorded.
    entry.keepPixels = keepPixels;
    int code;
    // The entry has no holder yet, so a plain purge would delete the very
    // picture being finished; it is spared.
    do {
        code = image->loadImage(resolved, !keepPixels);
    } while (code == ofImage::kOutOfTextureMemory && purge(&entry));
    if (code != ofImage::kLoaded) {
        // The iterator stays valid because the lock is held throughout. Erasing the entry lets a
        // later acquire or load try the file again, and this acquire falls back to the next set.
        m_entries.erase(found);
        return nullptr;
    }
    m_byteTotal += image->getByteSize();
    entry.state = kReady;
    entry.references += 1;
    return image;
}

ScalingImage* ImageManager::waitForEntry(const std::string& resolved, const std::string& key, bool keepPixels) {
    for (;;) {
        {
            // The lock is held only for each look and let go before the sleep, so the loader can
            // store its result.
            Lock lock(m_cacheLock);
            auto found = m_entries.find(key);
            if (found == m_entries.end()) return nullptr;
            CacheEntry& entry = found->second;
            switch (entry.state) {
            case kReady:
                entry.references += 1;
                return entry.image.get();
            case kDecoded:
                return finishDecodedEntry(found, resolved, keepPixels);
            case kLoading:
                break;
            // kFailed ends the wait with null, so acquireImage tries the next set.
            default:
                return nullptr;
            }
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

ScalingImage* ImageManager::acquireImage(const std::string& path, bool keepPixels, bool isFullPath, int setIndex) {
    // Full paths are keyed as given, without a resolution set.
    const std::string resolved = isFullPath ? path : imagePath(path, setIndex);
    const std::string key = cacheKey(resolved);
    ScalingImage* image = nullptr;
    bool absent = false;
    bool busy = false;
    {
        Lock lock(m_cacheLock);
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            CacheEntry& entry = m_entries[key];
            // The placeholder stays kLoading and already carries this acquire's reference. load
            // finds it and does not decode the file twice, and the purges leave it alone.
            entry.references = 1;
            entry.keepPixels = keepPixels;
            absent = true;
        } else if (found->second.state == kReady) {
            found->second.references += 1;
            image = found->second.image.get();
        } else {
            // Busy covers kLoading and kDecoded. A failed entry leads to neither a load nor a
            // wait, only to the fallback below.
            busy = found->second.state != kFailed;
        }
    }
    // Decoding runs outside the cache lock, so the loader is never held up.
    if (absent) image = loadNewEntry(path, resolved, key, keepPixels, isFullPath, setIndex);
    if (busy) image = waitForEntry(resolved, key, keepPixels);

    if (image) {
        Lock lock(m_cacheLock);
        // The scale depends on the set this acquire asked for, so it is applied on every acquire
        // and not only on the first.
        applyScale(*image, setIndex);
        return image;
    }
    // For example, when set 0 has failed and set 1 has the file, the picture comes from set 1's
    // key. The failed set-0 entry stays, so later acquires skip it without reading the disk.
    if (!isFullPath && setIndex < resolutionSetCount() - 1)
        return acquireImage(path, keepPixels, false, setIndex + 1);
    return nullptr;
}

ScalingImage* ImageManager::acquireIfNamed(const std::string& path, bool keepPixels) {
    if (path.empty()) return nullptr;
    return acquireImage(path, keepPixels, false, 0);
}

std::map<std::string, ImageManager::CacheEntry>::iterator ImageManager::acquiredEntryLocked(const std::string& path,
                                                                                          bool isFullPath) {
    // The picture was acquired from the first set that did not fail.
    const int setCount = resolutionSetCount();
    for (int i = 0;; ++i) {
        auto entry = m_entries.find(cacheKey(isFullPath ? path : imagePath(path, i)));
        // Sets are scanned in the same order acquireImage falls back, so a release finds the entry
        // it acquired.
        if (entry != m_entries.end() && entry->second.state != kFailed) return entry;
        if (isFullPath || i + 1 >= setCount) break;
    }
    // As a last resort the path itself is tried as a key.
    return m_entries.find(path);
}

void ImageManager::releaseImage(const std::string& path, bool isFullPath) {
    Lock lock(m_cacheLock);
    auto found = acquiredEntryLocked(path, isFullPath);
    if (found == m_entries.end()) return;
    CacheEntry& entry = found->second;
    // The count never drops below zero, and entries not yet ready are left untouched.
    if (entry.state == kReady && entry.references > 0) entry.references -= 1;
}

bool ImageManager::purgeUnused(const std::string& path, bool isFullPath) {
    Lock lock(m_cacheLock);
    auto found = acquiredEntryLocked(path, isFullPath);
    if (found == m_entries.end()) return false;
    const CacheEntry& e = found->second;
    // Held entries, kLoading placeholders and failed entries are never deleted.
    if (e.references != 0 || (e.state != kDecoded && e.state != kReady)) return false;
    // Decoded entries were never added to m_byteTotal, so only ready ones subtract.
    if (e.state == kReady && e.image) m_byteTotal -= e.image->getByteSize();
    m_entries.erase(found);
    return true;
}

bool ImageManager::purgeUnused() { return purge(nullptr); }

bool ImageManager::purgeReleased() { return purge(nullptr, false); }

bool ImageManager::purge(const CacheEntry* spared, bool decodedToo) {
    Lock lock(m_cacheLock);
    bool freed = false;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const CacheEntry& e = entry->second;
        // The spared entry and held entries are always kept, and so are kLoading and kFailed ones.
        // kDecoded entries go only when decodedToo is true, as for purgeUnused(); purgeReleased
        // keeps them.
        if (&e == spared || e.references != 0 || (e.state != kReady && !(decodedToo && e.state == kDecoded))) {
            ++entry;
            continue;
        }
        // Only ready pictures were counted.
        if (e.state == kReady && e.image) m_byteTotal -= e.image->getByteSize();
        // erase returns the next iterator, which keeps the loop valid while deleting.
        entry = m_entries.erase(entry);
        freed = true;
    }
    return freed;
}

// --- The loader's side ---

bool ImageManager::load(const std::string& path, bool keepPixels, bool isFullPath, int setIndex) {
    if (isFullPath) return false;
    const std::string resolved = imagePath(path, setIndex);
    const std::string key = cacheKey(resolved);
    bool decodeHere = false;
    {
        Lock lock(m_cacheLock);
        auto found = m_entries.find(key);
        // The new entry has no reference and stays kLoading until the decode ends.
        if (found == m_entries.end()) {
            CacheEntry& entry = m_entries[key];
            entry.keepPixels = keepPixels;
            decodeHere = true;
        } else if (found->second.image) {
            // A decoded or ready picture is only rescaled for this set. An entry without an image,
            // whether kLoading or failed, falls through to the next set.
            applyScale(*found->second.image, setIndex);
            return false;
        }
    }
    if (decodeHere) {
        auto image = std::make_unique<ScalingImage>();
        // decode reads the pixels without making a texture, which only the main thread can do.
        const bool decoded = image->decode(resolved) == ofImage::kLoaded;
        // Scaled before anyone else can see it.
        if (decoded) applyScale(*image, setIndex);
        Lock lock(m_cacheLock);
        auto found = m_entries.find(key);
        // The entry is looked up again because the lock was let go. If it has gone, the decoded
        // picture is dropped with the unique_ptr.
        if (found != m_entries.end()) {
            if (decoded) {
                found->second.state = kDecoded;
                found->second.image = std::move(image);
            } else {
                found->second.state = kFailed;
            }
        }
        if (decoded) return true;
    }
    // As in acquireImage, a set that fails or is already taken passes the request on to the next
    // set.
    if (setIndex < resolutionSetCount() - 1) return load(path, keepPixels, false, setIndex + 1);
    return false;
}

ImageManager::CacheEntry* ImageManager::decodedEntryLocked(const std::string& path) const {
    for (int i = 0; i < resolutionSetCount(); ++i) {
        auto found = m_entries.find(cacheKey(imagePath(path, i)));
        if (found == m_entries.end() || found->second.state == kFailed) continue;
        // Only the first set that did not fail is considered. If its entry is kLoading or ready,
        // later sets are not searched.
        if (found->second.state != kDecoded || !found->second.image) return nullptr;
        return const_cast<CacheEntry*>(&found->second);
    }
    return nullptr;
}

namespace {

// Rows of a band of about maxBytes, at least one.
int rowsPerCacheBand(const ScalingImage& image, size_t maxBytes) {
    // Bytes per row are the bits per pixel over 8 times the width, the width counted as at least
    // 1. For example, 32 bits and width 1024 give 4096 bytes.
    const size_t rowBytes = size_t(image.getBitsPerPixel() / 8) * size_t(std::max(image.getPixelWidth(), 1));
    // With maxBytes 1048576 and 4096-byte rows a band is 256 rows; a row wider than maxBytes still
    // gives 1.
    return static_cast<int>(std::max<size_t>(1, maxBytes / std::max<size_t>(rowBytes, 1)));
}

}  // namespace

int ImageManager::decodedBandCount(const std::string& path, size_t maxBytes) const {
    Lock lock(m_cacheLock);
    const CacheEntry* entry = decodedEntryLocked(path);
    if (!entry) return 0;
    const int rows = rowsPerCacheBand(*entry->image, maxBytes);
    // This is a ceiling division: a height of 1000 with 256-row bands needs 4 calls.
    return std::max(1, (entry->image->getPixelHeight() + rows - 1) / rows);
}

bool ImageManager::uploadDecodedBand(const std::string& path, size_t maxBytes) {
    Lock lock(m_cacheLock);
    CacheEntry* entry = decodedEntryLocked(path);
    if (!entry) return false;
    return entry->image->uploadRows(rowsPerCacheBand(*entry->image, maxBytes)) > 0;
}

// --- Inspection ---

std::optional<ImageManager::EntryStatus> ImageManager::entryStatus(const std::string& key) const {
    Lock lock(m_cacheLock);
    // The argument is a cache key as cacheKey makes it, not a path as callers name it.
    auto found = m_entries.find(key);
    if (found == m_entries.end()) return std::nullopt;
    EntryStatus status;
    status.state = found->second.state;
    status.references = found->second.references;
    status.keepPixels = found->second.keepPixels;
    status.image = found->second.image.get();
    return status;
}

size_t ImageManager::entryCount() const {
    Lock lock(m_cacheLock);
    return m_entries.size();
}

int64_t ImageManager::byteTotal() const {
    Lock lock(m_cacheLock);
    return m_byteTotal;
}
