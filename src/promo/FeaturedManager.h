#pragma once
// The featured banners of the series' other games, kept in a cache file and
// refreshed from the start-game reply. Part of the application, which lives
// as long as it does. Start-up reads the cache on the loader thread before
// anything else can reach the list; afterwards the list is read and changed
// on the main thread, and picture answers are handed over to it.

#include "core/LivenessToken.h"
#include "core/ofxHttpTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class HttpListenerGate;
class ofxHttpUtils;

struct FeaturedBanner {
    std::string id;
    // Kept and written back to the cache; nothing else reads it.
    std::string target;
    std::string url;
    int32_t priority = 10000;
    std::string image;
    int32_t reward = 0;
    // The application's clock (Unix seconds) of the last click; only a cached
    // list carries it.
    uint32_t click = 0;
    // Set when the widget could not load the picture; cleared when its
    // download lands. Not saved.
    bool imageMissing = false;
};

class FeaturedManager : public ofxHttpEventListener {
public:
    // How long a clicked banner rests, in seconds.
    static constexpr int64_t kRestSeconds = 86400;

    FeaturedManager();
    ~FeaturedManager() override;
    FeaturedManager(const FeaturedManager&) = delete;
    FeaturedManager& operator=(const FeaturedManager&) = delete;

    // The file the list is read from and written to.
    void setCachePath(const std::string& path);
    std::string cachePath() const;
    // Reads the cache file through the device; a missing or empty file
    // changes nothing, a broken one is set aside as "<name>.broken" and
    // replaced by the list held.
    void loadCachedBanners();
    // Reads the shipped list (a resource, never a player's file). The cache
    // path stays where it was, so a click on a shipped banner is saved to the
    // player's folder.
    void loadShippedBanners(const std::string& resourcePath);
    // "banner" elements inside a top-level "Banners", else at the top level,
    // else inside a top-level "result". Without any, the list and the records
    // are emptied. Otherwise the rotation order is replaced by the banners
    // with an id, by ascending priority (document order among equals); the
    // records of earlier banners stay, and "click" is read only when cached.
    // A text that does not parse changes nothing and gives false.
    bool parseBanners(const std::string& text, bool cached);
    // The cache text: one "banner" element a line, in rotation order, with
    // its attributes escaped; the priority is not kept.
    std::string cacheText() const;
    // Hands the cache text to the background writer.
    void saveBanners();

    // The next banner whose rest is over and whose picture is not missing,
    // its image turned into a local path; an empty record when none is.
    FeaturedBanner nextBanner();
    // Records a click on the banner last handed out, and saves.
    void registerClick();
    // Marks the banner last chosen by nextBanner as having no loadable picture.
    void markImageMissing();

    // Requests every remote picture, the scaled name first.
    void downloadImages();
    void newResponse(ofxHttpResponse& response) override;
    // A transport failure, whose address and cause the HTTP client has
    // logged (its record carries no address to find the picture by); the
    // picture stays missing until it is asked for again.
    void newError(ofxHttpResponse& response) override { (void)response; }

    // Where downloaded pictures are kept (their own folder).
    void setPictureFolder(const std::string& folder);
    // The file a downloaded picture of this address is kept in; empty when its
    // name is refused.
    std::string localImagePath(const std::string& address) const;
    std::string scaledImageName(const std::string& path) const;
    void setContentScale(double scale) { m_contentScale = scale; }
    // Turns a shipped picture name into its path in the image set.
    void setImagePathResolver(std::function<std::string(const std::string&)> resolver);
    // The client picture requests go through; the process-wide one otherwise.
    void setHttpClient(ofxHttpUtils* client) { m_http = client; }

    // The ids in rotation order.
    std::vector<std::string> order() const;
    bool hasBanners() const;
    // A copy of the record of the id; false when there is none.
    bool findBanner(const std::string& id, FeaturedBanner& out) const;
    // Requests still waiting, by address asked.
    size_t pendingDownloads() const;

private:
    FeaturedBanner* lastBeforePosition();
    void request(const std::string& address);
    void pictureStored(const std::string& plain);

    mutable std::mutex m_lock;  // everything below
    std::string m_cachePath;
    std::map<std::string, FeaturedBanner> m_banners;
    std::vector<std::string> m_order;
    // Index into m_order of the next banner to consider.
    size_t m_position = 0;
    std::string m_lastChosen;
    bool m_hasLastChosen = false;
    // Address asked → the banner's image address.
    std::map<std::string, std::string> m_pending;
    std::string m_pictureFolder;
    double m_contentScale = 1.0;
    std::function<std::string(const std::string&)> m_imagePath;
    ofxHttpUtils* m_http = nullptr;

    HttpListenerGate* m_gate;
    LivenessFlag m_liveness;
    LivenessToken m_alive;
};
