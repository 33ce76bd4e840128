#pragma once
// An image that flips through a list of pictures, each shown for its own
// time, once or in a loop (layout key "Animation"). The frames are named in
// the layout file; their pictures are held through the image cache from the
// screen's preload or enter until it is left, like the image's own picture.
// A frame whose picture could not be loaded stays in the list and draws
// nothing while it is shown. Code starts and stops an animation through the
// public loop and playing flags.

#include <string>
#include <vector>

#include "ui/YImage.h"

class ScalingImage;

// A frame duration in milliseconds: no text, or no number, gives 100; a leading number
// followed by nothing or "s" is seconds, followed by "ms" milliseconds; any
// other text after the number gives 100.
double parseDuration(const char* text);

class AnimatedImage : public YImage {
public:
    // The shortest frame the advance accepts: a frame of 0 ms or less would
    // never let time pass beyond it.
    static constexpr double kMinFrameMs = 1.0;
    static constexpr double kDefaultFrameMs = 100.0;

    struct Frame {
        std::string path;
        double duration = kDefaultFrameMs;
    };
    struct LoadedFrame {
        ScalingImage* picture = nullptr;
        double duration = kDefaultFrameMs;
    };

    AnimatedImage() = default;
    ~AnimatedImage() override = default;

    // The image's attributes, then "duration", "fps" (which wins over
    // "duration"), "loop", "stopped" and the "Frame" children with their
    // "image" and own "duration".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Shows the first frame, when there are frames.
    void enter() override;
    // The widget's update, then the frames advance by the elapsed time while
    // playing; a long update may skip frames and carries the rest over.
    void update(double& elapsedMs) override;
    // The image's own picture, then every frame's: acquired, or only queued
    // on the image cache's loader when async.
    void loadResources(bool async) override;
    // Releases every frame's picture by path, then the image's own.
    void unloadResources() override;

    // From the first frame with no time spent in it, playing.
    void restart();
    // Shows the frame at the index (from 0) when there is one; the time and
    // the playing flag stay.
    void setFrame(int index);
    // Widget::setFrame stays reachable beside the frame index.
    using Widget::setFrame;

    const std::vector<Frame>& getFrames() const { return m_frames; }
    const std::vector<LoadedFrame>& getLoadedFrames() const { return m_loaded; }
    // The index of the frame shown; -1 for none.
    int getCurrentFrame() const { return m_current; }
    double getFrameTime() const { return m_frameTime; }

    bool loop = true;
    bool playing = true;

protected:
    void showFrame(int index);
    // Gives back the frames' pictures and forgets them.
    void releaseFrames();

    std::vector<Frame> m_frames;
    std::vector<LoadedFrame> m_loaded;
    int m_current = -1;
    double m_frameTime = 0.0;
};
