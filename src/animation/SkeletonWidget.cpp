/*
 * Loads a skeletal animation from an atlas and a JSON skeleton file, poses it each frame and draws
 * its attachments through one vertex buffer. loadFromXml only records paths, scale, event name and
 * script. enter loads the skeleton and then runs the script, because play and add need the loaded
 * data. update advances the skeleton's clock and the single track, then applies the pose. drawSelf
 * turns each slot's region or mesh into coloured, textured quads or triangles, flushing whenever a
 * slot changes blending. Keyed track events reach the event bus through onTrackEvent, which uses
 * the widget set as the state's owner.
 */
#include "animation/SkeletonWidget.h"

#include <tinyxml.h>

#include "animation/SpineTexture.h"
#include "core/AppServices.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "kit/ofGraphics.h"
#include "utils/ofLog.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonJson.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

// Start, end and completion are of no interest to the program; keyed events
// go out on the bus with the widget as sender and their text as parameter.
void onTrackEvent(AnimationState& state, int, AnimationState::EventType type, const SkeletonEvent* event, int) {
    if (type != AnimationState::KeyEvent || !event || !event->data) return;
    const std::string& text = event->stringValue;
    // The owner is the widget set in loadSkeleton; it is cast to this class first and then to its
    // Widget base, which is sent as the event's sender.
    Event engineEvent(event->data->name, static_cast<Widget*>(static_cast<SkeletonWidget*>(state.getOwner())),
                      EventParameter::fromText(text));
    EventManager::instance()->sendEvent(&engineEvent);
}

// Rounded, so that a colour byte read from the skeleton file comes back as
// written (255 x (240 / 255) is a hair under 240 in floats).
uint8_t colorByte(float unit) {
    const float value = 255.0f * unit + 0.5f;
    // The negated test also turns NaN into 0. As examples, 1.0 gives 255.5 and so 255, and 0.5
    // gives 128.0 and so 128.
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? uint8_t{255} : static_cast<uint8_t>(value);
}

struct PageTexture {
    ofImage* image = nullptr;
    float width = 1.0f;
    float height = 1.0f;
};

// A page without picture draws untextured, with texture coordinates scaled by 1.
PageTexture pageTexture(const AtlasPage& page) {
    PageTexture texture;
    const SpineTexture* spine = static_cast<const SpineTexture*>(page.rendererObject);
    if (!spine || !spine->getImage()) return texture;
    texture.image = spine->getImage();
    // UVs are fractions of the page, so scaling by its pixel size gives pixel texture coordinates:
    // u 0.5 on a 512-wide page becomes 256.
    texture.width = static_cast<float>(page.width);
    texture.height = static_cast<float>(page.height);
    return texture;
}

void setVertex(VertexBuffer::Vertex& vertex, float x, float y, float k, const uint8_t* rgba, float u, float v,
               const PageTexture& texture) {
    // k scales skeleton units to screen content; depth is always 0.
    vertex.x = x * k;
    vertex.y = y * k;
    vertex.z = 0.0f;
    vertex.r = rgba[0];
    vertex.g = rgba[1];
    vertex.b = rgba[2];
    vertex.a = rgba[3];
    vertex.u = u * texture.width;
    vertex.v = v * texture.height;
}

}  // namespace

SkeletonWidget::SkeletonWidget() { Bone::setYDown(true); }

SkeletonWidget::~SkeletonWidget() {
    disposeSkeleton();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void SkeletonWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    // Once a skeleton is loaded, later readings change only the Widget attributes.
    if (m_skeleton) return;
    const std::string atlas = xmlGetString(element, "atlas", "");
    const std::string data = xmlGetString(element, "data", "");
    if (MediaServices* media = mediaServices()) {
        // Atlas names resolve against the layout's folder like every picture
        // path, so a leading "/" is the image folder's root.
        m_atlasPath = atlas.empty() ? std::string() : media->imagePath(resolveRelativePath(basePath, atlas));
    }
    if (AppServices* app = appServices()) m_dataPath = data.empty() ? std::string() : app->resourcePath(data);
    m_baseScale = xmlGetFloat(element, "base_scale", 1.0f);
    m_eventName = xmlGetString(element, "event", "");
    if (const TiXmlElement* scenario = element->FirstChildElement("Scenario")) {
        const std::string text = xmlGetText(scenario, "");
        // A whitespace-only Scenario keeps whatever script was already held.
        if (!trim(text).empty()) m_scenario = std::make_unique<JsonDocument>(text);
    }
}

void SkeletonWidget::enter() {
    Widget::enter();
    // Listening starts before loading, so a script sent by event during the load finds the widget
    // registered.
    if (!m_eventName.empty()) EventManager::instance()->addListener(m_eventName, this);
    loadSkeleton();
    runScenario(m_scenario.get());
}

void SkeletonWidget::willDisappear() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

void SkeletonWidget::leave() {
    disposeSkeleton();
    Widget::leave();
}

void SkeletonWidget::loadSkeleton() {
    if (m_atlasPath.empty() || m_dataPath.empty()) return;
    // Dropping first means a failed load leaves nothing half-built from before.
    disposeSkeleton();
    installSpineHooks();
    m_atlas = SkeletonAtlas::createFromFile(m_atlasPath);
    if (!m_atlas) return;
    SkeletonJson reader(*m_atlas);
    m_data = reader.readSkeletonDataFile(m_dataPath);
    if (!m_data) {
        // Without data the atlas is released too, so isLoaded and drawing see nothing.
        m_atlas.reset();
        return;
    }
    m_skeleton = std::make_unique<Skeleton>(*m_data);
    m_state = std::make_unique<AnimationState>();
    m_state->setOwner(this);
    m_state->setListener(&onTrackEvent);
    applyFlip();
    // The root is pinned at 0,0, so the skeleton sits at the widget's origin whatever the file
    // says.
    if (Bone* root = m_skeleton->getRootBone()) {
        root->x = 0.0f;
        root->y = 0.0f;
    }
    m_skeleton->updateWorldTransform();
    Device* device = getDevice();
    // Sized from the bone count: 20 bones give a capacity of 160. Without a device there is no
    // buffer, and drawSelf draws nothing.
    const unsigned capacity = static_cast<unsigned>(8 * m_data->getBones().size());
    if (device) m_vertexBuffer.reset(device->createVertexBuffer(capacity));
}

void SkeletonWidget::disposeSkeleton() {
    // The state and the skeleton point into the data, and the data into the
    // atlas, so they go in that order.
    m_state.reset();
    m_skeleton.reset();
    m_data.reset();
    m_atlas.reset();
    m_vertexBuffer.reset();
}

void SkeletonWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (!m_skeleton || !m_state) return;
    const float seconds = static_cast<float>(elapsedMs / 1000.0);
    m_skeleton->update(seconds);
    // The time scale slows or speeds only the track; the skeleton's own clock runs at real time.
    // At 16 ms and a scale of 2, the track advances 0.032 seconds.
    m_state->update(seconds * m_timeScale);
    // A listener of a keyed event may have dropped the skeleton (a scenario
    // that the event brought back to this widget cannot, but a leave can).
    if (!m_skeleton || !m_state) return;
    m_state->apply(*m_skeleton);
    m_skeleton->updateWorldTransform();
}

void SkeletonWidget::setFlip(bool x, bool y) {
    Flip::setFlip(x, y);
    applyFlip();
}

void SkeletonWidget::setFlipX(bool x) {
    Flip::setFlipX(x);
    applyFlip();
}

void SkeletonWidget::setFlipY(bool y) {
    Flip::setFlipY(y);
    applyFlip();
}

void SkeletonWidget::applyFlip() {
    if (!m_skeleton) return;
    m_skeleton->flipX = isFlippedX();
    m_skeleton->flipY = isFlippedY();
    // Going back to the setup pose discards the current pose; the next update applies the track
    // again.
    m_skeleton->setToSetupPose();
}

void SkeletonWidget::playAnimation(const std::string& name, bool loop) {
    if (name.empty() || !m_state || !m_data) return;
    // Always on track m_track; an unknown name is silently ignored.
    if (const Animation* animation = m_data->findAnimation(name)) m_state->setAnimation(m_track, *animation, loop);
}

void SkeletonWidget::addAnimation(const std::string& name, bool loop, float delay) {
    if (name.empty() || !m_state || !m_data) return;
    if (const Animation* animation = m_data->findAnimation(name))
        m_state->addAnimation(m_track, *animation, loop, delay);
}

void SkeletonWidget::runScenario(JsonDocument* scenario) {
    if (!scenario) return;
    JsonValue commands = scenario->root();
    // A script that is not an array is ignored as a whole.
    if (commands.type() != JSON_ARRAY) return;
    for (JsonValue command = commands.firstChild(); command.isValid(); command = command.nextSibling()) {
        const std::string id = command.child("id").asString();
        // Only the boolean true loops; 1 or "true" play once.
        const JsonValue loopValue = command.child("loop");
        const bool loop = loopValue.type() == JSON_BOOL && loopValue.asBool();
        if (id == "play") {
            playAnimation(command.child("ani").asString(), loop);
        } else if (id == "add") {
            addAnimation(command.child("ani").asString(), loop, command.child("delay").asFloatOr(0.0f));
        } else if (id == "clear") {
            if (m_state) m_state->clearTrack(m_track);
        } else if (id == "flip") {
            // A missing or non-boolean x or y keeps the current flag.
            setFlip(command.child("x").asBoolOr(isFlippedX()), command.child("y").asBoolOr(isFlippedY()));
        } else if (id == "timeScale") {
            // An absent scale keeps the current one.
            m_timeScale = command.child("scale").asFloatOr(m_timeScale);
        }
    }
}

bool SkeletonWidget::onEvent(Event* event) {
    if (!event || m_eventName.empty() || event->name != m_eventName) return false;
    if (JsonDocument* document = event->parameter.asJson()) runScenario(document);
    return false;
}

void SkeletonWidget::setBlending(bool additive) {
    const int mode = additive ? 1 : 0;
    if (mode == m_blendMode) return;
    // Queued geometry is drawn under the old mode before the switch; this is reached only from
    // drawSelf, after it checked that the buffer exists.
    m_vertexBuffer->flush();
    m_blendMode = mode;
    if (additive)
        ofEnableAdditiveBlending();
    else
        ofEnableAlphaBlending();
}

void SkeletonWidget::drawSelf() {
    if (!m_vertexBuffer || !m_skeleton) return;
    const ofStyle style = ofGetStyle();
    const float contentScale = ScreenScaler::instance().contentScale;
    // With contentScale 2 and base_scale 1, positions are doubled; a base_scale of 0 falls back to
    // 1.
    const float k = m_baseScale == 0.0f ? 1.0f : contentScale / m_baseScale;
    // Drawing starts by counting alpha blending as in force, and ends by enabling it again.
    m_blendMode = 0;
    const Skeleton& skeleton = *m_skeleton;
    for (const Slot* slot : skeleton.getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        // Colour is the product of the skeleton's, the slot's and the current style's tint, per
        // channel.
        const uint8_t rgba[4] = {
            colorByte(skeleton.r * slot->r * style.tint.r),
            colorByte(skeleton.g * slot->g * style.tint.g),
            colorByte(skeleton.b * slot->b * style.tint.b),
            colorByte(skeleton.a * slot->a * style.tint.a),
        };
        const AtlasPage* page = nullptr;
        switch (attachment->getType()) {
        case AttachmentType::Region:
            page = &static_cast<const RegionAttachment*>(attachment)->getPage();
            break;
        case AttachmentType::Mesh:
        case AttachmentType::WeightedMesh:
            page = &static_cast<const MeshAttachment*>(attachment)->getPage();
            break;
        default:
            // Other attachment types draw nothing and go on with the next slot.
            continue;
        }
        const PageTexture texture = pageTexture(*page);
        // An image whose texture is no longer valid is reloaded before use.
        if (texture.image && !texture.image->getTextureReference().isValid()) texture.image->reload();
        setBlending(slot->getData().additiveBlending);
        if (attachment->getType() == AttachmentType::Region) {
            const auto* region = static_cast<const RegionAttachment*>(attachment);
            float world[8];
            region->computeWorldVertices(*slot, world);
            const float* uvs = region->getUVs();
            for (int i = 0; i < 4; ++i)
                setVertex(m_quad.vertices[i], world[2 * i], world[2 * i + 1], k, rgba, uvs[2 * i], uvs[2 * i + 1],
                          texture);
            m_quad.texture = texture.image;
            m_quad.stateKey = 0;
            // The four region corners go in as one quad, in the order computeWorldVertices returns
            // them.
            m_vertexBuffer->addQuad(m_quad);
        } else {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            const size_t floats = static_cast<size_t>(2 * mesh->getVertexCount());
            // The scratch buffer only grows, so after the largest mesh a frame allocates nothing.
            if (m_worldVertices.size() < floats) m_worldVertices.resize(floats);
            mesh->computeWorldVertices(*slot, m_worldVertices.data());
            const std::vector<float>& uvs = mesh->getUVs();
            const std::vector<unsigned short>& triangles = mesh->getTriangles();
            m_triangle.texture = texture.image;
            m_triangle.stateKey = 0;
            // Indices are read in threes; a trailing one or two are ignored.
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                // Indices were checked against the vertex count when read.
                for (int corner = 0; corner < 3; ++corner) {
                    const size_t index = triangles[t + static_cast<size_t>(corner)];
                    setVertex(m_triangle.vertices[corner], m_worldVertices[2 * index], m_worldVertices[2 * index + 1],
                              k, rgba, uvs[2 * index], uvs[2 * index + 1], texture);
                }
                m_vertexBuffer->addTriangle(m_triangle);
            }
        }
    }
    // One final flush draws what the last slots queued.
    m_vertexBuffer->flush();
    ofEnableAlphaBlending();
}
