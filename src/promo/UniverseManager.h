#pragma once
// The universe of the series' games: for each game its banner, logos, icon,
// descriptions, screenshots and buttons, from the settings or from the
// language folder's "universe/universe.json". Pictures named by web
// addresses are downloaded once into a folder of their own. Part of the
// application, which lives as long as it does. Loading runs on the loader
// thread; answers arrive on the HTTP worker, store their file there and reach
// the records and the listeners on the main thread.

#include "core/LivenessToken.h"
#include "core/ofxHttpTypes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class HttpListenerGate;
class ofxHttpUtils;

struct UniversePicture {
    std::string text;
    // The text was a web address and now names a downloaded file.
    bool remote = false;
    // The picture is on disk or needs no download.
    bool present = false;
};

struct UniverseButton {
    // 0 and 2 are link buttons (2 the main one); 1 is a platform badge.
    int type = 0;
    std::string id;
    std::string link;
    UniversePicture image;
    UniversePicture image2;
};

struct UniverseGame {
    std::string id;
    UniversePicture banner;
    std::vector<UniverseButton> buttons;
    std::vector<std::string> bannerOrder;
    UniversePicture logo;
    UniversePicture logo2;
    UniversePicture icon;
    std::string desc1, desc2, desc3, desc4;
    std::vector<UniversePicture> screenshots;
    bool enabled = true;
};

// Told on the main thread when a picture has arrived.
class UniverseManagerListener {
public:
    virtual ~UniverseManagerListener() = default;
    virtual void onBannerDownloaded() = 0;
};

class UniverseManager : public ofxHttpEventListener {
public:
    UniverseManager();
    ~UniverseManager() override;
    UniverseManager(const UniverseManager&) = delete;
    UniverseManager& operator=(const UniverseManager&) = delete;

    // (Re)reads everything: the setting "universe_baners" with one setting
    // per id, else the language folder's "universe/universe.json".
    void load();
    // Requests every remote picture not downloaded yet.
    void downloadBanners();
    // A copy of the game (an empty enabled one for an unknown id), its remote
    // pictures turned into the paths of their downloaded files.
    UniverseGame getGame(const std::string& id);

    void addListener(UniverseManagerListener* listener);
    void removeListener(UniverseManagerListener* listener);

    void newResponse(ofxHttpResponse& response) override;
    // A transport failure, whose address and cause the HTTP client has
    // logged (its record carries no address to find the picture by); the
    // picture stays missing until it is asked for again.
    void newError(ofxHttpResponse& response) override { (void)response; }

    // Where downloaded pictures are kept (their own folder).
    void setPictureFolder(const std::string& folder);
    std::string scaledImageName(const std::string& address) const;
    void setContentScale(double scale) { m_contentScale = scale; }
    // Turns a path under the current language's folder into a resource path.
    void setLocalizedPathResolver(std::function<std::string(const std::string&)> resolver);
    // The client picture requests go through; the process-wide one otherwise.
    void setHttpClient(ofxHttpUtils* client) { m_http = client; }

    std::vector<std::string> ids() const;
    size_t pendingDownloads() const;

private:
    void readLines(const std::string& text);
    void parseGame(size_t index);
    bool isCached(const std::string& address) const;
    void collectPicture(UniversePicture& picture, std::vector<std::string>& refused);
    void localisePicture(UniversePicture& picture) const;
    void request(const std::string& address);
    void pictureStored(const std::string& key);

    mutable std::mutex m_lock;  // everything below but the listeners
    std::vector<std::string> m_ids;
    std::vector<std::string> m_gameTexts;
    std::vector<std::string> m_orderTexts;
    std::map<std::string, UniverseGame> m_games;
    // Plain address → the address asked for it now.
    std::map<std::string, std::string> m_pending;
    std::string m_pictureFolder;
    double m_contentScale = 1.0;
    std::function<std::string(const std::string&)> m_localizedPath;
    ofxHttpUtils* m_http = nullptr;

    // Main thread only.
    std::vector<UniverseManagerListener*> m_listeners;

    HttpListenerGate* m_gate;
    LivenessFlag m_liveness;
    LivenessToken m_alive;
};
