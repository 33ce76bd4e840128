#pragma once
// Told when a video the platform plays starts and ends. As a bus listener it
// maps "event_video_playback_started", "_closed" and "_ended" onto the two
// calls; a class that handles bus events itself receives them only from the
// video player directly.

#include "core/EventListener.h"

class VideoPlaybackDelegate : public EventListener {
public:
    virtual void onVideoPlaybackStarted() = 0;
    // closed: the player stopped the video before its end.
    virtual void onVideoPlaybackFinished(bool closed) = 0;

    // Never consumes the event.
    bool onEvent(Event* event) override;
};
