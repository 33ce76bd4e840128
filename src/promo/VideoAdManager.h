#pragma once
// The video advertisements: registers the screens of the ads the current
// language's list names and hands the device the video a layout asks for
// with "play_video_ad". Only where the device has a video ad ready; elsewhere
// it registers nothing and hears nothing. Part of the application, which
// lives as long as it does and tells it how to find the list and register a
// screen.
//
// The element table is rebuilt where downloaded settings are applied (the
// HTTP worker) and at load, under the manager's own lock.

#include "core/EventListener.h"
#include "utils/Mutex.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class VideoAdManager : public EventListener {
public:
    struct VideoAdRecord {
        std::string name;
        // Resolved against the list's folder; empty when the ad has no screen.
        std::string layout;
        std::vector<std::string> files;
    };
    // The list path under the current language's folder.
    using PathLocalizer = std::function<std::string(const std::string& path)>;
    // Registers a screen of class "Layout" with that layout file.
    using LayoutRegistrar = std::function<void(const std::string& screen, const std::string& layoutFile)>;

    VideoAdManager();
    ~VideoAdManager() override;
    VideoAdManager(const VideoAdManager&) = delete;
    VideoAdManager& operator=(const VideoAdManager&) = delete;

    void setHooks(PathLocalizer localizer, LayoutRegistrar registrar);
    // Once while loading; nothing when no ad is ready.
    void loadLayouts(const std::string& listPath);

    bool onEvent(Event* event) override;

    const std::map<std::string, VideoAdRecord>& ads() const { return m_ads; }
    // Element name to ad name, from "video_ad_show_elements".
    std::map<std::string, std::string> elementTable();

private:
    void rebuildElementTable();

    PathLocalizer m_localizer;
    LayoutRegistrar m_registrar;
    std::map<std::string, VideoAdRecord> m_ads;
    Mutex m_lock;
    std::map<std::string, std::string> m_elementAds;
};
