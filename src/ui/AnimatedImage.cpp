/*
 * Plays a layout-defined sequence of pictures on top of the image widget. loadFromXml turns the
 * element into a list of frame paths and durations, loadResources acquires one cached picture per
 * frame into a parallel list, and update walks that list by elapsed time, setting the widget's
 * texture. releaseFrames relies on both lists lining up by index, and unloadResources gives the
 * pictures back before the image's own.
 */
#include "ui/AnimatedImage.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

double atLeastOneMs(double ms) { return ms < AnimatedImage::kMinFrameMs ? AnimatedImage::kMinFrameMs : ms; }

}  // namespace

// For example, "1.5s" stops strtod at 's' and gives 1500, "250ms" gives 250, and "3 ms" leaves "
// ms" and falls back to 100.
double parseDuration(const char* text) {
    if (!text) return AnimatedImage::kDefaultFrameMs;
    char* end = nullptr;
    const auto value = static_cast<float>(std::strtod(text, &end));
    // No number at all is as unreadable as a wrong unit.
    if (end == text) return AnimatedImage::kDefaultFrameMs;
    if (*end == '\0' || std::strcmp(end, "s") == 0) return static_cast<double>(value * 1000.0f);
    if (std::strcmp(end, "ms") == 0) return static_cast<double>(value);
    return AnimatedImage::kDefaultFrameMs;
}

void AnimatedImage::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    YImage::loadFromXml(basePath, element);
    // fps overrides duration, and the clamp runs after both, so a duration of "0" becomes 1 ms.
    double defaultMs = parseDuration(element->Attribute("duration"));
    if (element->Attribute("fps")) {
        // An fps of 0 gives an endless frame: the animation holds its frame.
        const float fps = xmlGetFloat(element, "fps", 0.0f);
        defaultMs = static_cast<double>(1.0f / fps * 1000.0f);
    }
    defaultMs = atLeastOneMs(defaultMs);
    // loop and stopped change only when present, so earlier values otherwise stay.
    if (element->Attribute("loop")) loop = xmlGetInt(element, "loop", 1) != 0;
    if (element->Attribute("stopped")) playing = xmlGetInt(element, "stopped", 0) == 0;
    // A Frame child without an image is dropped, so frame indices count only frames that have one.
    m_frames.clear();
    for (const TiXmlElement* child = element->FirstChildElement("Frame"); child;
         child = child->NextSiblingElement("Frame")) {
        const char* image = child->Attribute("image");
        if (!image) continue;
        Frame frame;
        frame.path = resolveRelativePath(basePath, image);
        frame.duration = child->Attribute("duration") ? atLeastOneMs(parseDuration(child->Attribute("duration")))
                                                      : defaultMs;
        m_frames.push_back(frame);
    }
}

void AnimatedImage::loadResources(bool async) {
    YImage::loadResources(async);
    // Releasing first keeps a repeated load from holding a second reference to each picture.
    releaseFrames();
    m_current = -1;
    // A widget without frames is a plain image and keeps its own picture.
    if (!m_frames.empty()) setTexture(nullptr);
    ImageManager* images = mediaImages();
    for (const Frame& frame : m_frames) {
        if (async) {
            // This path adds no loaded entries, so m_loaded stays empty after an asynchronous
            // load.
            if (images && !frame.path.empty()) images->getLoader()->enqueue(frame.path, m_prior);
            continue;
        }
        // Without a cache every frame is one that failed to load.
        LoadedFrame loaded;
        loaded.picture = images ? images->acquireIfNamed(frame.path) : nullptr;
        loaded.duration = frame.duration;
        m_loaded.push_back(loaded);
    }
    m_frameTime = 0.0;
}

void AnimatedImage::unloadResources() {
    releaseFrames();
    m_current = -1;
    if (!m_frames.empty()) setTexture(nullptr);
    YImage::unloadResources();
}

void AnimatedImage::releaseFrames() {
    // Only a synchronous load acquires, one entry per frame in order; a frame
    // whose picture failed holds no reference.
    ImageManager* images = mediaImages();
    // Frames and loaded entries pair by position, and the loop stops at the shorter list.
    for (size_t i = 0; images && i < m_loaded.size() && i < m_frames.size(); ++i)
        if (m_loaded[i].picture) images->releaseImage(m_frames[i].path);
    m_loaded.clear();
}

void AnimatedImage::enter() {
    YImage::enter();
    if (!m_loaded.empty()) showFrame(0);
}

void AnimatedImage::showFrame(int index) {
    m_current = index;
    // No bounds check; callers keep the index inside m_loaded.
    setTexture(m_loaded[static_cast<size_t>(index)].picture);
}

void AnimatedImage::restart() {
    m_frameTime = 0.0;
    if (!m_loaded.empty()) showFrame(0);
    playing = true;
}

void AnimatedImage::setFrame(int index) {
    if (index >= 0 && static_cast<size_t>(index) < m_loaded.size()) showFrame(index);
}

void AnimatedImage::update(double& elapsedMs) {
    YImage::update(elapsedMs);
    if (m_loaded.empty()) {
        // Any picture left on the image is cleared, so the widget draws nothing while frames are
        // listed but none is loaded.
        if (!m_frames.empty() && m_region.image) setTexture(nullptr);
        return;
    }
    if (!playing) return;
    // After a load without enter, nothing is shown yet.
    if (m_current < 0) showFrame(0);
    m_frameTime += elapsedMs;
    const int last = static_cast<int>(m_loaded.size()) - 1;
    // Durations are at least 1 ms, so the walk ends; an endless frame holds.
    while (m_loaded[static_cast<size_t>(m_current)].duration < m_frameTime) {
        m_frameTime -= m_loaded[static_cast<size_t>(m_current)].duration;
        if (m_current < last) {
            showFrame(m_current + 1);
        } else if (loop) {
            showFrame(0);
        } else {
            // The leftover time is kept, and the last frame stays shown.
            playing = false;
            showFrame(last);
            break;
        }
    }
}
