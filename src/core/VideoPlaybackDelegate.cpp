/*
 * Maps the three video playback event names onto the delegate's two calls. It ignores null and
 * other events, and returns false for every event.
 */
#include "core/VideoPlaybackDelegate.h"

#include "core/Event.h"
#include "core/EventNames.h"

bool VideoPlaybackDelegate::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == event_video_playback_started)
        onVideoPlaybackStarted();
    else if (event->name == event_video_playback_closed)
        onVideoPlaybackFinished(true);
    else if (event->name == event_video_playback_ended)
        onVideoPlaybackFinished(false);
    return false;
}
