/*
 * Plays a frame animation read from a separate "ani" file. loadFromXml gathers settings across
 * included files, and only the outermost call builds the frames: one hidden widget per Frame, each
 * holding a tree of image nodes placed by 2D matrices. update advances the time, shows the frame
 * the time falls in, and sends the configured events as the shown frame's share of the whole
 * passes their percent. Textures are looked up once per path and given back in the destructor.
 */
#include "ui/SWFAnim.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "core/AppServices.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "utils/ofLog.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "ui/WidgetXml.h"
#include "ui/YImage.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr float kDefaultFps = 30.0f;

// Wraps into 0 to 360: -90 gives 270. A float that rounds up to 360 becomes 0, and a non-finite
// value becomes 0.
float degreesIn0To360(double degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

SWFAnim::EventInfo::EventInfo() = default;
SWFAnim::EventInfo::~EventInfo() = default;

SWFAnim::~SWFAnim() {
    // Only paths whose lookup returned an image are given back.
    if (ImageManager* images = mediaImages())
        for (const auto& entry : m_textures)
            if (entry.second) images->releaseImage(entry.first);
}

SWFAnim::NodePlacement SWFAnim::placementOf(const std::vector<float>& matrix) {
    NodePlacement placement;
    // With fewer than six numbers the node sits at the origin, and rotation and scale keep their
    // defaults.
    if (matrix.size() < 6) {
        placement.position = ofPoint(0.0f, 0.0f, 0.0f);
        return placement;
    }
    const double a = matrix[0], b = matrix[1], c = matrix[2], d = matrix[3];
    placement.position = ofPoint(matrix[4], matrix[5], 0.0f);
    // The matrix is a rotation after a scale: its first column is the x axis
    // turned and stretched, and the determinant carries the y scale with
    // its sign, so a mirror comes out as a negative y scale instead of an
    // upside-down node.
    const double sx = std::hypot(a, b);
    double theta = 0.0;
    double sy = 0.0;
    if (sx > 0.0) {
        theta = std::atan2(b, a);
        // The matrix [0,1,-1,0,...] gives sx 1, a turn of 90 degrees and sy 1; the mirror
        // [1,0,0,-1,...] gives sx 1, no turn and sy -1.
        sy = (a * d - b * c) / sx;
    } else {
        // The x axis collapsed: turn by the y axis instead.
        sy = std::hypot(c, d);
        // With both axes collapsed, the node gets no rotation and zero scale.
        theta = sy > 0.0 ? std::atan2(-c, d) : 0.0;
    }
    placement.rotation = degreesIn0To360(theta * kRadiansToDegrees);
    placement.scale = ofPoint(static_cast<float>(sx), static_cast<float>(sy), 0.0f);
    return placement;
}

void SWFAnim::readEvents(const TiXmlElement* element) {
    for (const TiXmlElement* entry = element->FirstChildElement("Event"); entry;
         entry = entry->NextSiblingElement("Event")) {
        auto event = std::make_unique<EventInfo>();
        event->id = xmlGetString(entry, "id", std::string());
        if (event->id.empty()) {
            logMessage(OF_WARNING, "SWFAnim %s: an event without an id is left out", getPath().c_str());
            continue;
        }
        // A missing percent is read as -1, which clamps to 0; any value is kept within 0 to 1.
        event->percent = std::min(1.0f, std::max(0.0f, xmlGetFloat(entry, "percent", -1.0f)));
        event->once = xmlGetInt(entry, "once", 0) != 0;
        const std::string text = trim(xmlGetText(entry, std::string()));
        if (!text.empty()) {
            event->params = std::make_unique<JsonDocument>(text);
            // An event with bad parameters is still kept and sent without them.
            if (!event->params->root().isValid()) {
                logMessage(OF_ERROR, "SWFAnim %s: the parameters of event %s are not JSON (%s); sent without them",
                           getPath().c_str(), event->id.c_str(), event->params->errorMessage());
                event->params.reset();
            }
        }
        m_events.push_back(std::move(event));
    }
}

ScalingImage* SWFAnim::texture(const std::string& path) {
    auto found = m_textures.find(path);
    // A failed lookup is cached as null too, so a path is tried only once.
    if (found != m_textures.end()) return found->second;
    ImageManager* images = mediaImages();
    ScalingImage* image = images ? images->acquireImage(path) : nullptr;
    m_textures.emplace(path, image);
    return image;
}

void SWFAnim::buildNodes(const std::string& basePath, const TiXmlElement* parentElement, Widget* parent) {
    for (const TiXmlElement* element = parentElement->FirstChildElement("Node"); element;
         element = element->NextSiblingElement("Node")) {
        auto* node = new YImage();
        node->setOwned(true);
        node->setName(xmlGetString(element, "name", std::string()));
        node->setColor(static_cast<uint32_t>(xmlGetInt(element, "color", -1)));
        const std::string picture = xmlGetString(element, "texture", std::string());
        if (!picture.empty())
            if (ScalingImage* image = texture(resolveRelativePath(basePath, picture))) node->setTexture(image);

        std::vector<float> numbers;
        parseFloatList(xmlGetString(element, "matrix", std::string()), numbers);
        const NodePlacement placement = placementOf(numbers);
        node->setPositionPoint(placement.position);
        WidgetTransform& transform = node->getTransform();
        transform.setRotation(placement.rotation);
        transform.setScale(placement.scale);
        // A zero anchor makes rotation and scale pivot on the node's origin, as the matrix does.
        transform.setAnchor(ofPoint(0.0f, 0.0f, 0.0f));

        parent->addChild(node, 0, true);
        // Nested Node elements become children of this node, to any depth.
        buildNodes(basePath, element, node);
    }
}

void SWFAnim::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    // A file included through "xml" comes back here first, one level down;
    // its settings are gathered, this element's win where it gives them,
    // and the frames are built once, when the outermost element is read.
    ++m_loadDepth;
    Widget::loadFromXml(basePath, element);
    --m_loadDepth;
    if (element->Attribute("ani")) {
        m_aniPath = resolveRelativePath(basePath, xmlGetString(element, "ani", std::string()));
        m_aniBasePath = basePath;
    }
    if (element->Attribute("autoPlay")) m_autoPlay = xmlGetInt(element, "autoPlay", 1) != 0;
    // Set again on every load: with autoPlay off, the animation holds until play is called.
    m_held = !m_autoPlay;
    if (element->FirstChildElement("Event")) {
        // Events are replaced only when this element gives some, so an outer element overrides an
        // included one's list.
        m_events.clear();
        readEvents(element);
    }
    if (m_loadDepth == 0) buildFrames();
}

void SWFAnim::buildFrames() {
    // Rebuilding drops the frames built before.
    for (Widget* frame : m_frameWidgets) removeChild(frame);
    m_frameWidgets.clear();
    const std::string& ani = m_aniPath;
    const std::string& basePath = m_aniBasePath;

    AppServices* app = appServices();
    const TiXmlElement* root = app && !ani.empty() ? getXmlDocument(app->aspectPath(ani))->RootElement() : nullptr;
    const TiXmlElement* frames = root ? root->FirstChildElement("Frames") : nullptr;
    for (const TiXmlElement* frameElement = frames ? frames->FirstChildElement("Frame") : nullptr; frameElement;
         frameElement = frameElement->NextSiblingElement("Frame")) {
        auto* frame = new Widget(xmlGetString(frameElement, "id", std::string()));
        frame->setOwned(true);
        buildNodes(basePath, frameElement, frame);
        // Frames start hidden; only the first is shown, at the end.
        frame->setVisible(false);
        addChild(frame, 0, true);
        m_frameWidgets.push_back(frame);
    }
    if (m_frameWidgets.empty())
        logMessage(OF_ERROR, "SWFAnim %s: the animation %s is missing or has no frames", getPath().c_str(),
                   ani.c_str());

    m_fps = root ? xmlGetTextFloat(root->FirstChildElement("FPS"), kDefaultFps) : kDefaultFps;
    if (!(m_fps > 0.0f) || !std::isfinite(m_fps)) {
        // A rate of zero or less would never move, or run backwards.
        logMessage(OF_ERROR, "SWFAnim %s: %s plays at %g frames a second; 30 taken", getPath().c_str(), ani.c_str(),
                   static_cast<double>(m_fps));
        m_fps = kDefaultFps;
    }
    m_currentIndex = 0;
    // In seconds: 45 frames at 30 frames a second last 1.5 s.
    m_duration = static_cast<float>(m_frameWidgets.size()) / m_fps;
    if (!m_frameWidgets.empty()) m_frameWidgets[0]->setVisible(true);
}

void SWFAnim::enter() {
    Widget::enter();
    // A finished animation that does not loop stays stopped when its screen is entered again.
    if (m_autoPlay && m_stopped && (m_loop || m_time < m_duration * 1000.0)) m_stopped = false;
}

void SWFAnim::play() {
    m_held = false;
    if (m_stopped && (m_loop || m_time < m_duration * 1000.0)) m_stopped = false;
}

void SWFAnim::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // Nothing moves with no frames or while held.
    if (m_frameWidgets.empty() || m_held) return;
    const double end = m_duration * 1000.0;
    // A finished animation that does not loop keeps its time and its last frame.
    if (!m_loop && m_time >= end) return;
    m_time += elapsedMs;

    const uint32_t count = static_cast<uint32_t>(m_frameWidgets.size());
    // Frames passed, with a margin for the rounding of summed frame times
    // (100 ms at 30 frames a second is three frames, not 2.999...).
    const double passed = std::floor(m_time / 1000.0 * m_fps + 1e-9);
    // At 30 frames a second, 1050 ms is 31 frames passed; with 20 frames that shows index 11.
    uint32_t index = static_cast<uint32_t>(std::fmod(passed, static_cast<double>(count)));
    // At the end of an animation that does not loop, the last frame stays, whatever the modulo
    // gave.
    if (!m_loop && m_time >= end) {
        m_stopped = true;
        index = count - 1;
    }
    if (index != m_currentIndex) {
        m_frameWidgets[m_currentIndex]->setVisible(false);
        m_frameWidgets[index]->setVisible(true);
        m_currentIndex = index;
    }

    // The start of the shown frame as a part of the whole.
    const float fraction = static_cast<float>(index) / static_cast<float>(count);
    // Events are checked only when the fraction rises above the highest reached so far. At index
    // 11 of 20 the fraction is 0.55, so events with percent above the last fraction, up to 0.55,
    // are sent in list order.
    if (fraction > m_lastFraction) {
        const float after = m_lastFraction;
        m_lastFraction = fraction;
        // A listener may close the screen and this player with it.
        const LivenessToken alive = livenessToken();
        for (size_t i = 0; i < m_events.size() && alive.isAlive(); ++i)
            if (m_events[i]->percent > after && m_events[i]->percent <= fraction) send(*m_events[i]);
    }
}

void SWFAnim::send(EventInfo& event) {
    // An event marked once is sent the first time only; the count still rises for the others.
    if (event.once && event.fired > 0) return;
    ++event.fired;
    // The event names this player as its sender and carries the parsed JSON when there is any.
    Event message(event.id, this, event.params ? EventParameter::fromJson(*event.params) : EventParameter());
    EventManager::instance()->sendEvent(&message);
}
