/*
 * Default bodies of the Device base class, its query table and the process-wide device slot. Most
 * defaults answer empty, false or zero, and the cache calls route to the document calls, so a
 * platform overrides only what differs. query asks the platform's own table first, then the shared
 * DeviceQueries table with the device's tags. installDevice flushes queued saves, points resource
 * reading at the device, then swaps the global and deletes the old device.
 */
#include "core/Device.h"

#include "core/BackgroundWriter.h"
#include "core/DeviceQueries.h"
#include "core/PlistReader.h"
#include "utils/ResourceReader.h"

#include <atomic>

namespace {

const char* const kLinksFile = "data/links.plist";

// Atomic so that getDevice may be read on threads other than the installer's; the release on
// install and the acquire on read make the new device's construction visible before its pointer.
std::atomic<Device*> g_device{nullptr};

// Installed as the resource reader, so a resource read while no device is installed returns false.
bool readThroughDevice(const std::string& path, std::string& text) {
    Device* device = getDevice();
    return device && device->readResource(path, text);
}

} // namespace

Device::Device() = default;

Device::~Device() = default;

std::string Device::getGameIDSuffix() { return std::string(); }

std::string Device::getShortGameIDSuffix() { return std::string(); }

bool Device::hasVideoAvail() { return true; }

bool Device::hasNeededAdsAvail() { return true; }

bool Device::skipWaitScreens() { return hasNativeWaitIndicator(); }

bool Device::hasAnySocialNetworkSupport() {
    return hasTwitterSupport() || hasFacebookSupport() || hasGooglePlusSupport() ||
           hasFourthSocialNetworkSupport();
}

bool Device::cacheFileExists(const std::string& path) { return fileExists(path); }

bool Device::readCacheFile(const std::string& path, std::string& text) { return readDocument(path, text); }

bool Device::writeCacheFile(const std::string& path, const std::string& text) {
    return writeDocument(path, text);
}

bool Device::deleteCacheFile(const std::string& path) { return deleteFile(path); }

size_t Device::removeStaleTemporaryFiles(const std::string&) { return 0; }

bool Device::spareQueryA(const std::string&, const std::string&) { return false; }

ProductInfo& Device::getProductInfo(ProductInfo& info, const std::string&) {
    // Resets the caller's struct so that no stale bonus or end time survives; a null bonus means
    // no extra reward.
    info = ProductInfo();
    return info;
}

void Device::purchaseDelivered(const InAppPurchase&, const std::string&) {}

bool Device::hasCompletedOrder(const std::string&, const std::string&) { return false; }

int Device::getAppearanceVersionType() { return getGameType(); }

std::string Device::readLinks(const std::string& key) {
    PlistReader reader;
    return reader.getValue(kLinksFile, key);
}

std::string Device::spareText() { return std::string(); }

bool Device::hasVibrationSupport() { return false; }

bool Device::playVideoAd(const std::string& path, VideoPlaybackDelegate* delegate, int flag) {
    if (!m_videoPlayer) return false;
    return m_videoPlayer->playVideo(path, delegate, flag);
}

void Device::trackPurchase(const std::string&, const std::string&, double, const std::string&) {}

bool Device::hasNativeExit() { return false; }

void Device::nativeExit() {}

std::string Device::getOSVersion() { return std::string(); }

std::string Device::query(const std::string& name) {
    // A platform's own answers come first, so that it may replace one of the
    // shared table's.
    auto it = m_queries.find(name);
    // A registered name with an empty function answers empty and does not fall through to the
    // shared table, so a platform can hide a shared answer.
    if (it != m_queries.end()) return it->second ? it->second(*this) : std::string();
    std::string answer;
    DeviceQueries::answer(*this, m_tags, name, answer);
    return answer;
}

void Device::addQuery(const std::string& name, QueryFunction function) { m_queries[name] = std::move(function); }

void Device::addTag(const std::string& tag) { m_tags.insert(tag); }

void Device::setVideoPlayer(std::unique_ptr<VideoPlayer> player) { m_videoPlayer = std::move(player); }

Device* getDevice() { return g_device.load(std::memory_order_acquire); }

void installDevice(std::unique_ptr<Device> device) {
    // Queued saves are written through the device they were handed to.
    flushSavedDocuments();
    setResourceReader(&readThroughDevice);
    // The old device is deleted only after the new one is in the slot; installDevice(nullptr)
    // empties the slot and deletes the current device.
    Device* previous = g_device.exchange(device.release(), std::memory_order_acq_rel);
    delete previous;
}
