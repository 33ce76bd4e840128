#pragma once
// The video advertisements and the layouts that show them. Part of the
// application, which lives as long as it does.

class VideoAdManager {
public:
    VideoAdManager();
    ~VideoAdManager();
    VideoAdManager(const VideoAdManager&) = delete;
    VideoAdManager& operator=(const VideoAdManager&) = delete;
};
